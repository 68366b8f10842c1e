// A game killed (kill -9) again and again while it saves a set: the file is always one whole version
// of the set, and the temporaries the killed saves left are gone once the store has opened. A game
// that quits while a large set is still being read ends cleanly.

#include "JTMathParser/ExprTextReader.h"
#include "JTMathParser/ProblemSetText.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/documents/testing/DocumentTesting.h"
#include "problemsets/documents/ProblemListDocument.h"
#include "problemsets/store/QVDocumentDataController.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr int kKills = 70;

// The bytes the game writes for a set of `problems` equations in `name`.
std::string setOf(int problems, const std::string& name) {
    std::string typed;
    for (int i = 1; i <= problems; ++i)
        typed += std::to_string(i + 1) + name + " + " + std::to_string(i) + " = " + std::to_string(2 * i) + "\n";
    return ProblemSetText::write(ProblemSetText::read(typed)->problems);
}

size_t threadsOfThisProcess() {
    std::error_code code;
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task", code),
                                std::filesystem::directory_iterator()));
}

size_t hiddenFilesIn(const std::filesystem::path& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with('.') && entry.is_regular_file();
    return count;
}

// In the child: the game's saves of the set, the two lists in turn, with a byte down `saved` after
// each, until it is killed.
[[noreturn]] void saveUntilKilled(const std::filesystem::path& url, const std::shared_ptr<ProblemList> lists[2],
                                  int saved) {
    core::MainLoop loop{std::make_shared<core::ManualClock>()};
    auto document = ProblemListDocument::create(url);
    document->open({});
    documents::testing::settle(loop);
    for (int round = 0;; ++round) {
        document->setProblems(lists[round % 2]);
        document->updateChangeCount(documents::ChangeKind::Done);
        document->save(documents::SaveOperation::ForOverwriting, {});
        documents::testing::settle(loop);
        (void)!::write(saved, "s", 1);
    }
}

TEST(SaveKills, ASetKilledMidSaveStaysWholeAndItsTemporariesGoAtTheNextLaunch) {
    // A child forked while other threads run could wait forever on a lock one of them held.
    if (threadsOfThisProcess() != 1)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test so)";
    core::TemporaryFolder root;
    const core::FileLocations previous = core::FileLocations::shared();
    core::FileLocations::setShared(core::FileLocations::underRoot(root.path(), previous.resources));
    const std::filesystem::path folder = core::FileLocations::shared().documents / "ProblemLists";
    std::filesystem::create_directories(folder);
    const std::filesystem::path url = folder / "Algebra.problemlist";
    const std::string texts[2] = {setOf(50, "x"), setOf(40, "y")};
    // Read once here: the children have them without reading them again. Not through the document,
    // which would start the file queue's thread here, and the children would have its queue without it.
    const std::shared_ptr<ProblemList> lists[2] = {
        std::make_shared<ProblemList>(ProblemSetText::read(texts[0])->problems),
        std::make_shared<ProblemList>(ProblemSetText::read(texts[1])->problems)};
    ASSERT_TRUE(core::writeFileAtomically(url, texts[0]).ok());

    std::mt19937 random(90);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    for (int kill = 0; kill < kKills; ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            saveUntilKilled(url, lists, pipe[1]);
        }
        ::close(pipe[1]);
        char byte = 0;
        ASSERT_EQ(::read(pipe[0], &byte, 1), 1) << "the child saved nothing";
        ::usleep(useconds_t(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipe[0]);
        const core::Result<std::string> file = core::readTestFile(url);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(*file == texts[0] || *file == texts[1]) << "kill " << kill << " left " << file->size() << " bytes";
    }
    ::testing::Test::RecordProperty("temporariesLeftByTheKills", int(hiddenFilesIn(folder)));

    // The next launch.
    {
        core::MainLoop loop{std::make_shared<core::ManualClock>()};
        const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::create();
        documents::testing::settle(loop);
        EXPECT_EQ(hiddenFilesIn(folder), 0u);
        EXPECT_EQ(store->documentURLs(), std::vector<std::filesystem::path>{url});
    }
    core::FileLocations::setShared(previous);
}

// Mend: quitting while a large set was still being read ended the program under the reading, which went
// on among the program's torn-down parts and crashed it. The reading is stopped first.
TEST(SaveKills, QuittingWhileALargeSetIsReadEndsCleanly) {
    constexpr int kStillReading = 3;
    if (threadsOfThisProcess() != 1)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test so)";
    core::TemporaryFolder folder;
    const std::filesystem::path url = folder.path() / "Large.problemlist";
    // As many problems as the largest set holds of the longest read: seconds of reading.
    std::string line = "1234567x";
    while (line.size() + 9 <= ExprTextReader::kLongestText)
        line += "+1234567x";
    std::string text;
    while (text.size() + line.size() < ProblemListDocument::kLargestSet)
        text += line + "\n";
    ASSERT_TRUE(core::writeFileAtomically(url, text).ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        core::MainLoop loop{std::make_shared<core::ManualClock>()};
        auto document = ProblemListDocument::create(url);
        document->open({});
        // The file read: its problems are being read now.
        documents::FileQueue::shared().sync([] {});
        core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
        // Nothing reads on once the termination is announced; then, as the game's main returns, the
        // program's static parts are torn down.
        std::exit(documents::FileQueue::shared().isIdle() ? 0 : kStillReading);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == kStillReading ? "still reading at the end" : "");
}

} // namespace
} // namespace zm
