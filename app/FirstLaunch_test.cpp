#include "crashlog/testing/ChildProcess.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zm {
namespace {

// The game on a fresh data root, in English (the tutorial's language), without sound.
class FirstLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEMBRIX_HOME", m_home.path().c_str(), 1);
        setenv("LANGUAGE", "en", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    // Runs the game to a picture of its settled screen, which must be a PNG.
    void takePicture(const std::vector<std::string>& options) {
        const std::filesystem::path picture = m_home.path() / "picture.png";
        std::vector<std::string> arguments{ZEMBRIX_PROGRAM, "--device", "phone", "--screenshot", picture.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const testing::ChildResult ran = testing::runChild(arguments);
        ASSERT_TRUE(ran.exitedWith(0)) << ran.status << "\n" << ran.err;
        const core::Result<std::string> bytes = core::readTestFile(picture);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(gfx::decodePng({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}));
    }

    bool tutorialSeen() const {
        const core::FileLocations locations = core::FileLocations::underRoot(m_home.path(), ZEMBRIX_RESOURCE_DIR);
        return core::UserDefaults(locations.userDefaults).boolForKey("seenIntro");
    }

private:
    core::TemporaryFolder m_home;
};

TEST_F(FirstLaunch, AHeadlessPictureLeavesTheTutorialToTheFirstLaunchInAWindow) {
    takePicture({"--headless"});
    EXPECT_FALSE(tutorialSeen());
    takePicture({"--headless"});
    EXPECT_FALSE(tutorialSeen());
    takePicture({});
    EXPECT_TRUE(tutorialSeen());
}

} // namespace
} // namespace zm
