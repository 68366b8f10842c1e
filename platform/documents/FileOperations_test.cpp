/*
 * Tests the documents file operations inside temporary folders: creates and moves that refuse to
 * replace, stamps that change with each version, and a move across file systems.
 */
#include "platform/core/testsupport/TestFiles.h"
#include "platform/documents/FileOperations.h"

#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace documents {
namespace {

// Gives "(none)" for an unreadable file, so a failed read shows up as a mismatch rather than
// stopping the test.
std::string contents(const std::filesystem::path& path) {
    core::Result<std::string> read = core::readTestFile(path);
    return read ? *read : "(none)";
}

TEST(FileOperations, NewFilesAndMovesNeverReplaceWhatIsThere) {
    core::TemporaryFolder folder;
    const std::filesystem::path a = folder.path() / "a.problemlist";
    const std::filesystem::path b = folder.path() / "b.problemlist";

    ASSERT_TRUE(createFileAtomically(a, "first").ok());
    const core::Result<FileStamp> again = createFileAtomically(a, "second");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, kDocumentsErrorFileExists);
    EXPECT_EQ(contents(a), "first");

    ASSERT_TRUE(createFileAtomically(b, "other").ok());
    const core::Status moved = moveItemWithoutReplacing(a, b);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, kDocumentsErrorFileExists);
    EXPECT_EQ(contents(a), "first");
    EXPECT_EQ(contents(b), "other");

    // Folders too.
    std::filesystem::create_directories(folder.path() / "x" / "inside");
    std::filesystem::create_directories(folder.path() / "y");
    // x and y are both folders; y exists, so the move fails and x keeps its contents.
    EXPECT_FALSE(moveItemWithoutReplacing(folder.path() / "x", folder.path() / "y"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "x" / "inside"));

    const std::filesystem::path c = folder.path() / "c.problemlist";
    ASSERT_TRUE(moveItemWithoutReplacing(a, c).ok());
    EXPECT_EQ(contents(c), "first");
    EXPECT_FALSE(std::filesystem::exists(a));

    // Nothing is left over beside them.
    const auto entries = core::listDirectory(folder.path());
    ASSERT_TRUE(entries);
    // a was moved to c, so the folder holds b, c, x and y: four entries, with no temporary files
    // left by the atomic writes.
    EXPECT_EQ(entries->size(), 4u);
}

TEST(FileOperations, AStampTellsAnotherVersionOfTheFile) {
    core::TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "a";
    const core::Result<FileStamp> created = createFileAtomically(path, "one");
    ASSERT_TRUE(created);
    const core::Result<StampedContents> read = readFileWithStamp(path, kAnySize);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, "one");
    // The read's stamp equals the create's, as nothing touched the file in between.
    EXPECT_EQ(read->stamp, *created);
    const core::Result<FileStamp> replaced = replaceFileAtomically(path, "two");
    ASSERT_TRUE(replaced);
    // Replacing yields a stamp unlike the first, and stampOf then agrees with the one returned.
    EXPECT_NE(*replaced, *created);
    EXPECT_EQ(stampOf(path).value(), *replaced);
    EXPECT_FALSE(readFileWithStamp(folder.path() / "missing", kAnySize));
}

TEST(FileOperations, AFileMovedToAnotherFileSystemIsCopiedThenRemoved) {
    core::TemporaryFolder folder;
    char otherTemplate[] = "/dev/shm/zembrix-XXXXXX";
    const char* other = ::mkdtemp(otherTemplate);
    // Skipped unless /dev/shm is on another device than the temporary folder, since only then does
    // the rename fail with EXDEV and the copy path run.
    if (!other || stampOf(other).value().device == stampOf(folder.path()).value().device)
        GTEST_SKIP() << "no second file system to move to";
    const std::filesystem::path from = folder.path() / "a.problemlist";
    const std::filesystem::path to = std::filesystem::path(other) / "a.problemlist";
    ASSERT_TRUE(createFileAtomically(from, "x + 1\n").ok());
    const core::Status moved = moveItemWithoutReplacing(from, to);
    EXPECT_TRUE(moved.ok()) << moved.error().text();
    EXPECT_EQ(contents(to), "x + 1\n");
    EXPECT_FALSE(std::filesystem::exists(from));
    ASSERT_TRUE(createFileAtomically(from, "y").ok());
    // The copy path refuses to replace as well: to keeps its first contents and from stays.
    EXPECT_FALSE(moveItemWithoutReplacing(from, to));
    EXPECT_EQ(contents(to), "x + 1\n");
    EXPECT_EQ(contents(from), "y");
    // The folder under /dev/shm is not a TemporaryFolder, so it is removed by hand.
    std::filesystem::remove_all(other);
}

} // namespace
} // namespace documents
