#include "crashlog/testing/ChildProcess.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

// Without a display the window cannot open, and the run ends with the reason: the game has not started,
// so its tutorial is still owed and its first launch still to come.
TEST_F(FirstLaunch, AWindowThatCannotOpenLeavesTheFirstLaunchToCome) {
    std::error_code error;
    for (const auto& device : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (device.path().filename().string().starts_with("card"))
            GTEST_SKIP() << "a console display (" << device.path() << ") may show the window";
    }
    for (const char* display : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        unsetenv(display);
    const testing::ChildResult ran = testing::runChild({ZEMBRIX_PROGRAM, "--device", "phone"});
    EXPECT_TRUE(ran.exitedWith(1)) << ran.status << "\n" << ran.err;
    EXPECT_NE(ran.err.find("zembrix: cannot start the video system: no display"), std::string::npos)
        << ran.err;
    const core::FileLocations locations = core::FileLocations::underRoot(m_home.path(), ZEMBRIX_RESOURCE_DIR);
    EXPECT_FALSE(std::filesystem::exists(locations.userDefaults)) << "settings written by a game never shown";
}

} // namespace
} // namespace zm
