/*
 * Tests the file functions of Files against real folders: atomic replacement and creation, cleanup
 * of abandoned temporaries, writes through symbolic links, refusal of what is not a writable
 * regular file, bounded reads and sorted listings. Each test works in its own TemporaryFolder and
 * checks both what a call answers and what it leaves on the disk. Counting a folder's entries
 * shows that no temporary file was left behind, since a temporary is a hidden name beside its
 * file.
 */
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/FileSizeLimit.h"
#include "platform/core/testsupport/ProcessThreads.h"
#include "platform/core/testsupport/TestFiles.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace core {
namespace {

namespace fs = std::filesystem;

// Counts every entry, hidden ones included, so a leftover temporary such as ".stats.plist.k3Xz9q"
// raises the count above the files the test made.
size_t entryCount(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(Files, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "stats.plist";
    ASSERT_TRUE(writeFileAtomically(file, "first"));
    ASSERT_TRUE(writeFileAtomically(file, "second, longer"));
    EXPECT_EQ(*readTestFile(file), "second, longer");
    // One entry shows that the second write's temporary was renamed over the file and not left
    // beside it.
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(Files, AWriteThatFailsHalfWayLeavesThePreviousFileIntact) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "defaults.plist";
    ASSERT_TRUE(writeFileAtomically(file, "previous content"));

    Status status;
    {
        // The limit lasts only for this block, so the read and the count below are not affected.
        // The 4096 bytes are expected to fail at the writing step, where writeTemporaryThen's
        // abandon unlinks the temporary.
        const FileSizeLimit limit(64);
        status = writeFileAtomically(file, std::string(4096, 'x'));
    }
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().domain, kFileErrorDomain);
    EXPECT_NE(status.error().description.find("cannot write"), std::string::npos)
        << status.error().description;
    EXPECT_EQ(*readTestFile(file), "previous content");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(Files, CreatingNeverReplacesAFile) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "set.problemlist";
    ASSERT_TRUE(createFileAtomically(file, "first"));
    // The link to the taken name fails with EEXIST; the temporary is unlinked in both outcomes,
    // and abandon words the error "cannot create".
    const Status again = createFileAtomically(file, "second");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, EEXIST);
    EXPECT_EQ(*readTestFile(file), "first");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

// Temporaries of killed writers go; one that a live writer holds, and other hidden files, stay.
TEST(Files, AbandonedTemporariesAreRemovedButNotThoseBeingWritten) {
    TemporaryFolder folder;
    const auto make = [&](const std::string& name) {
        std::ofstream(folder.path() / name) << "part";
        return folder.path() / name;
    };
    // Of these names, only ".A.problemlist.k3Xz9q" and ".Gone.problemlist.Q1w2E3" are removed.
    // Each is a dot, a name ending in ".problemlist", a dot and six alphanumerics, and the second
    // goes although its file does not exist.
    make("A.problemlist");
    make(".A.problemlist.k3Xz9q");
    make(".Gone.problemlist.Q1w2E3");
    // Not a temporary: its last six characters are "adable", and the character before them is "e",
    // not a dot.
    make(".A.problemlist.unreadable");
    // Only seven characters, under the eight that a dot and six random characters already take.
    make(".hidden");
    make(".A.plist.aB3dE5");
    const fs::path live = make(".B.problemlist.LiVe42");
    // flock locks belong to an open description, so the cleanup's own open and non-blocking lock
    // fail here, and this temporary stays although this process holds it.
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    removeAbandonedTemporariesIn(folder.path(), "problemlist");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".A.plist.aB3dE5", ".A.problemlist.unreadable", ".B.problemlist.LiVe42",
                                              ".hidden", "A.problemlist"}));
    ::close(held);
    // A.plist does not exist, so its path is used as it is, and only temporaries of exactly that
    // name are matched; ".A.plist.aB3dE5" is now taken.
    removeAbandonedTemporaries(folder.path() / "A.plist");
    EXPECT_FALSE(fs::exists(folder.path() / ".A.plist.aB3dE5"));
}

TEST(Files, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "private";
    ASSERT_TRUE(writeFileAtomically(file, "a"));
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(file, "b"));
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A link stays a link: the write replaces the file it leads to, with the temporary beside that file, and
// the abandoned temporaries are looked for there. A link that leads nowhere yet makes its file.
TEST(Files, AtomicWriteThroughALinkReplacesTheFileItLeadsTo) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "sets");
    fs::create_directories(folder.path() / "elsewhere");
    const fs::path target = folder.path() / "elsewhere" / "real.txt";
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    const fs::path link = folder.path() / "sets" / "link.txt";
    // A relative target is taken from the link's own folder, giving "sets/../elsewhere/real.txt".
    fs::create_symlink("../elsewhere/real.txt", link);
    const fs::path chain = folder.path() / "sets" / "chain.txt";
    fs::create_symlink(link, chain);

    // fileLedTo joins paths without normalizing them, so the comparison goes through canonical.
    EXPECT_EQ(fs::canonical(*fileLedTo(chain)), target);
    EXPECT_EQ(*fileLedTo(target), target);
    ASSERT_TRUE(writeFileAtomically(link, "through the link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(*readTestFile(target), "through the link");
    ASSERT_TRUE(writeFileAtomically(chain, "through two links"));
    EXPECT_TRUE(fs::is_symlink(chain) && fs::is_symlink(link));
    EXPECT_EQ(*readTestFile(target), "through two links");
    // Only the two links stay in "sets", and "elsewhere" holds only real.txt: each temporary was
    // made beside the file the links lead to.
    EXPECT_EQ(entryCount(folder.path() / "sets"), 2u);
    EXPECT_EQ(entryCount(folder.path() / "elsewhere"), 1u);

    std::ofstream(folder.path() / "elsewhere" / ".real.txt.Ab3dE5") << "part";
    // The link is followed to "elsewhere", where the temporary of real.txt is found and removed.
    removeAbandonedTemporaries(link);
    EXPECT_EQ(entryCount(folder.path() / "elsewhere"), 1u);

    const fs::path dangling = folder.path() / "sets" / "dangling.txt";
    fs::create_symlink("../elsewhere/new.txt", dangling);
    // lstat of the target fails with ENOENT, so the joined path is answered as a new file, still
    // not normalized.
    EXPECT_EQ(*fileLedTo(dangling), folder.path() / "sets" / "../elsewhere/new.txt");
    ASSERT_TRUE(writeFileAtomically(dangling, "new"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(*readTestFile(folder.path() / "elsewhere" / "new.txt"), "new");
}

// What is no regular file is refused for what it is and left as it was, also through a link; so is a
// loop of links.
TEST(Files, AtomicWriteReplacesOnlyARegularFile) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, folder.path() / "to-fifo");
    fs::create_directories(folder.path() / "folder");
    // A link to itself stays a link at every step, so the follow gives up after 40 of them with
    // ELOOP, worded "cannot replace".
    fs::create_symlink(folder.path() / "loop", folder.path() / "loop");
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "it is a FIFO, not a regular file"},
        {"to-fifo", "it is a FIFO, not a regular file"},
        {"folder", "it is a folder, not a regular file"},
        {"loop", "cannot replace"},
    };
    for (const auto& [name, saying] : cases) {
        const Status written = writeFileAtomically(folder.path() / name, "x");
        ASSERT_FALSE(written) << name;
        EXPECT_NE(written.error().description.find(saying), std::string::npos) << written.error().description;
        EXPECT_FALSE(fileToReplace(folder.path() / name)) << name;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "to-fifo"));
    // fifo, to-fifo, folder and loop: each refusal came before any temporary was made.
    EXPECT_EQ(entryCount(folder.path()), 4u) << "no temporary left";
}

// As an editor has it, a file the user may not write is not replaced, though its folder would let a
// rename put a new file in its place: here one that grants no one a write (so even for root), named or
// reached through a link.
TEST(Files, AtomicWriteRefusesAFileTheUserMayNotWrite) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "set.problemlist";
    ASSERT_TRUE(writeFileAtomically(file, "theirs"));
    // mayWrite looks at the mode bits before asking faccessat, so 0444 is refused even for root,
    // for whom faccessat alone would allow the write.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const fs::path link = folder.path() / "out.png";
    fs::create_symlink(file, link);
    for (const fs::path& path : {file, link}) {
        const Status written = writeFileAtomically(path, "mine");
        ASSERT_FALSE(written) << path;
        EXPECT_EQ(written.error().code, EACCES);
        EXPECT_EQ(written.error().description, "cannot replace " + path.string() + ": Permission denied");
        EXPECT_FALSE(fileToReplace(path)) << path;
    }
    EXPECT_EQ(*readTestFile(file), "theirs");
    EXPECT_EQ(entryCount(folder.path()), 2u) << "no temporary left";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Once the file is writable again, the same link is followed and the write succeeds.
    EXPECT_TRUE(writeFileAtomically(link, "mine"));
}

// Run as another user, the write replaces that user's own file in a folder both may write to, but not
// a file only its owner may write: tried in a child that gives up root for another user.
TEST(Files, AnotherUsersFileIsNotReplacedThroughASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a file of another user's";
    // The test forks and changes user in the child; it runs only when this process has a single
    // thread.
    if (threadsOfThisProcess() != 1)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test so)";
    constexpr uid_t kOther = 65534; // nobody
    TemporaryFolder folder;
    // A folder everyone may write to, so the other user can create temporaries beside both files.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const fs::path roots = folder.path() / "root.plist";
    const fs::path others = folder.path() / "nobody.plist";
    ASSERT_TRUE(writeFileAtomically(roots, "root's"));
    ASSERT_TRUE(writeFileAtomically(others, "nobody's"));
    ASSERT_EQ(::chown(others.c_str(), kOther, kOther), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Exit bits: 1 means root's file was replaced, 2 means the child's own file was refused, and
    // both can be set together; 4 means the change of user failed.
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
            ::setresuid(kOther, kOther, kOther) != 0)
            ::_exit(4);
        const Status taken = writeFileAtomically(roots, "taken");
        const bool refused = !taken && taken.error().code == EACCES;
        ::_exit((refused ? 0 : 1) | (writeFileAtomically(others, "nobody's, again") ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: root's file replaced; 2: its own refused; 4: still root";
    EXPECT_EQ(*readTestFile(roots), "root's");
    struct stat info {};
    ASSERT_EQ(::stat(roots.c_str(), &info), 0);
    // Owner 0 shows the file was not swapped for one made by the other user.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(*readTestFile(others), "nobody's, again");
}

TEST(Files, MissingFoldersAndFilesAreErrorsNamingThePath) {
    TemporaryFolder folder;
    // The missing folder does not fail the link check, since a name that leads nowhere is a new
    // file; creating the temporary fails, and the error names the path.
    const Status write = writeFileAtomically(folder.path() / "absent" / "f", "x");
    ASSERT_FALSE(write);
    EXPECT_NE(write.error().description.find("absent"), std::string::npos);
    const Result<std::string> read = readRegularFile(folder.path() / "nothing", 100);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().userInfo.at("path"), (folder.path() / "nothing").string());
    EXPECT_FALSE(listDirectory(folder.path() / "nothing"));
}

TEST(Files, ReadingAUsersFileTakesOnlyARegularFileWithinItsSize) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = folder.path() / "zero";
    // open follows the link, so fstat sees the device itself and refuses it without reading.
    fs::create_symlink("/dev/zero", zero);
    const fs::path big = folder.path() / "big";
    std::ofstream(big) << std::string(101, 'x');
    const fs::path exact = folder.path() / "exact";
    // Exactly at the limit: the read asks for up to 101 bytes, gets 100, and passes.
    std::ofstream(exact) << std::string(100, 'y');
    fs::create_symlink(exact, folder.path() / "link");

    struct Case {
        fs::path path;
        int code; // 0: read whole
        const char* said;
    };
    for (const Case& c : {Case{fifo, EINVAL, "a FIFO"},
                          Case{zero, EINVAL, "a character device"},
                          Case{folder.path(), EINVAL, "a folder"},
                          Case{big, EFBIG, "larger than 100 bytes"},
                          Case{folder.path() / "absent", ENOENT, "cannot open"},
                          Case{exact, 0, ""},
                          Case{folder.path() / "link", 0, ""}}) {
        SCOPED_TRACE(c.path);
        const Result<std::string> read = readRegularFile(c.path, 100);
        if (c.code == 0) {
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, std::string(100, 'y'));
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.code);
        EXPECT_NE(read.error().description.find(c.said), std::string::npos) << read.error().description;
    }
    // Said in one short line, a long path quoted by its ends; the error keeps it whole.
    const fs::path longName = folder.path() / (std::string(200, 'n') + ".fifo");
    ASSERT_EQ(::mkfifo(longName.c_str(), 0600), 0);
    const Result<std::string> read = readRegularFile(longName, 100);
    ASSERT_FALSE(read);
    // pathText shortens the 206-character name by its ends in the description, while userInfo
    // keeps the whole path.
    EXPECT_LT(read.error().description.size(), 200u) << read.error().description;
    EXPECT_NE(read.error().description.find("…"), std::string::npos) << read.error().description;
    EXPECT_EQ(read.error().userInfo.at("path"), longName.string());
}

TEST(Files, ListingIsSortedAndMarksHiddenEntries) {
    TemporaryFolder folder;
    ASSERT_TRUE(createDirectories(folder.path() / "ProblemLists"));
    std::ofstream(folder.path() / "b.problemlist") << "x";
    std::ofstream(folder.path() / ".hidden") << "x";
    const Result<std::vector<DirectoryEntry>> entries = listDirectory(folder.path());
    ASSERT_TRUE(entries);
    // Names are compared byte by byte: "." comes before uppercase, and uppercase before lowercase.
    EXPECT_EQ(*entries,
              (std::vector<DirectoryEntry>{
                  {".hidden", false, true}, {"ProblemLists", true, false}, {"b.problemlist", false, false}}));
}

} // namespace
} // namespace core
