#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/documents/FolderWatch.h"
#include "platform/documents/testing/WithoutInotify.h"

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace documents {
namespace {

class FolderWatchTest : public ::testing::Test {
protected:
    // Lets the watch's timer look at it once; answers what was heard.
    std::set<std::filesystem::path> look() {
        heard.clear();
        loop.advanceBy(core::fromSeconds(FolderWatch::kPollInterval));
        loop.runUntilIdle();
        return heard;
    }

    static void makeFile(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

    core::MainLoop loop{std::make_shared<core::ManualClock>()};
    core::TemporaryFolder root;
    const std::filesystem::path above = root.path() / "cloud";
    const std::filesystem::path folder = above / "ProblemLists";
    std::set<std::filesystem::path> heard;

    // A watch that follows the folder, whose handler adds to what is heard.
    std::unique_ptr<FolderWatch> watchFolder() {
        auto watch = std::make_unique<FolderWatch>([this](const std::set<std::filesystem::path>& changed) {
            heard.insert(changed.begin(), changed.end());
        });
        EXPECT_TRUE(watch->add(folder));
        return watch;
    }
};

// Mend: a folder that went (removed, moved away, or a folder above it) was heard of no more, even once a
// folder was there again under its name. Whatever becomes of it, the folder at its path is heard of at
// the next look, and what is made in it afterwards too; the one moved away is not.
TEST_F(FolderWatchTest, TheFolderAtItsPathIsWatchedWhateverBecomesOfIt) {
    const std::filesystem::path aside = root.path() / "aside";
    const auto removeIt = [&] { std::filesystem::remove_all(folder); };
    const auto moveIt = [&] { std::filesystem::rename(folder, aside); };
    const auto removeAbove = [&] { std::filesystem::remove_all(above); };
    const auto moveAbove = [&] { std::filesystem::rename(above, aside); };
    const auto makeAgain = [&] { std::filesystem::create_directories(folder); };
    const auto copyBack = [&] {
        const std::filesystem::path backup = root.path() / "backup";
        std::filesystem::create_directories(backup);
        makeFile(backup / "a.problemlist");
        std::filesystem::copy(backup, folder, std::filesystem::copy_options::recursive);
    };
    const auto moveAnotherIn = [&] {
        const std::filesystem::path other = root.path() / "other";
        std::filesystem::create_directories(other);
        std::filesystem::rename(other, folder);
    };
    struct Case {
        const char* name;
        std::function<void()> away, back; // a look between the two
        std::filesystem::path elsewhere;  // where what was watched is now, or nothing
    };
    const Case cases[] = {
        {"removed, then made again", removeIt, makeAgain, {}},
        {"removed, then a copy put back", removeIt, copyBack, {}},
        {"moved away, then made again", moveIt, makeAgain, aside},
        {"moved away, then another moved in", moveIt, moveAnotherIn, aside},
        {"moved away and another moved in at once", [&] { moveIt(), moveAnotherIn(); }, {}, aside},
        {"the folder above removed, then made again", removeAbove, makeAgain, {}},
        {"the folder above moved away, then made again", moveAbove, makeAgain, aside / "ProblemLists"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(aside);
        std::filesystem::create_directories(folder);
        const std::unique_ptr<FolderWatch> watch = watchFolder();
        test.away();
        EXPECT_TRUE(look().contains(folder));
        if (test.back) {
            test.back();
            EXPECT_TRUE(look().contains(folder));
        }
        makeFile(folder / "b.problemlist");
        EXPECT_TRUE(look().contains(folder / "b.problemlist"));
        if (!test.elsewhere.empty()) {
            makeFile(test.elsewhere / "c.problemlist");
            EXPECT_FALSE(look().contains(folder / "c.problemlist"));
        }
    }
}

// Mend: a folder the kernel would not watch was heard of never. It is read at each look instead: a set
// made in it, or the folder going and coming back, is heard of at the next.
TEST(FolderWatchWithoutInotify, AFolderTheKernelWillNotWatchIsReadAtEachLook) {
    for (const char* limit : {"max_inotify_watches", "max_inotify_instances"}) {
        SCOPED_TRACE(limit);
        const testing::RunWithout run = testing::runWithoutInotify(
            "FolderWatchTest.DISABLED_AFolderTheKernelWillNotWatchIsReadAtEachLook", limit);
        if (run == testing::RunWithout::NotRun)
            GTEST_SKIP() << "no user namespace of its own here";
        EXPECT_EQ(run, testing::RunWithout::Passed);
    }
}

TEST_F(FolderWatchTest, DISABLED_AFolderTheKernelWillNotWatchIsReadAtEachLook) {
    std::filesystem::create_directories(folder);
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    ASSERT_TRUE(inotify < 0 || ::inotify_add_watch(inotify, folder.c_str(), IN_CREATE) < 0)
        << "the kernel still watches folders";
    if (inotify >= 0)
        ::close(inotify);

    const std::unique_ptr<FolderWatch> watch = watchFolder();
    EXPECT_TRUE(look().empty());
    makeFile(folder / "a.problemlist");
    EXPECT_TRUE(look().contains(folder));
    EXPECT_TRUE(look().empty());
    std::filesystem::remove_all(above);
    EXPECT_TRUE(look().contains(folder));
    EXPECT_TRUE(look().empty());
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(look().contains(folder));
}

} // namespace
} // namespace documents
