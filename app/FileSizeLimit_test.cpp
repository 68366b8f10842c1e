#include "crashlog/testing/ChildProcess.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zm {
namespace {

// The game under a limit on the size of the files it may write (`ulimit -f`, in blocks of 512
// bytes), with analytics on: its store cannot grow past the first pages.
TEST(FileSizeLimit, AWritePastTheLimitFailsAsOnAFullDiskAndTheGameGoesOn) {
    core::TemporaryFolder home;
    setenv("ZEMBRIX_HOME", home.path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZEMBRIX_TELEMETRY_ACCOUNT", "zembrixgames", 1);
    setenv("ZEMBRIX_TELEMETRY_SECRET", "Ab3dE6gH", 1);
    const std::string picture = (home.path() / "picture.png").string();
    const testing::ChildResult ran = testing::runChild(
        {"/bin/sh", "-c", std::string("ulimit -f 16 && exec ") + ZEMBRIX_PROGRAM + " --headless --screenshot " + picture});
    unsetenv("ZEMBRIX_TELEMETRY_ACCOUNT");
    unsetenv("ZEMBRIX_TELEMETRY_SECRET");
    // The picture is larger than the limit too: the run says it could not write it.
    EXPECT_TRUE(ran.exitedWith(1)) << ran.status << "\n" << ran.err;
    EXPECT_NE(ran.err.find("zembrix: "), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("analytics: the store"), std::string::npos) << "said in the log:\n" << ran.err;
}

} // namespace
} // namespace zm
