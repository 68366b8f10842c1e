/*
 * Walks one item through the store. It has no current version before it exists, then two conflict
 * copies are kept oldest first and unresolved. One copy is written over the item and one is marked
 * resolved. The versions follow a rename and are gone after removal, along with their shared
 * folder.
 */
#include "platform/core/testsupport/TestFiles.h"
#include "platform/documents/FileVersionStore.h"

#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace documents {
namespace {

std::string contents(const std::filesystem::path& path) {
    // An unreadable file gives "(none)", so a missing copy fails the comparison instead of
    // stopping the test.
    core::Result<std::string> read = core::readTestFile(path);
    return read ? *read : "(none)";
}

TEST(LocalFileVersionStore, KeepsVersionsBesideTheFileUntilTheyAreRemoved) {
    core::TemporaryFolder folder;
    const std::filesystem::path item = folder.path() / "Set.problemlist";
    LocalFileVersionStore store;
    // Before the item is written, stat fails and no current version exists.
    EXPECT_FALSE(store.currentVersionOfItem(item));
    ASSERT_TRUE(core::writeFileAtomically(item, "theirs\n").ok());

    ASSERT_TRUE(store.addConflictVersionOfItem(item, "mine\n").ok());
    ASSERT_TRUE(store.addConflictVersionOfItem(item, "mine, later\n").ok());
    const std::optional<FileVersion> current = store.currentVersionOfItem(item);
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isCurrent);
    std::vector<FileVersion> others = store.otherVersionsOfItem(item);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(contents(others[0].url), "mine\n");
    EXPECT_EQ(contents(others[1].url), "mine, later\n");
    // The item was written before either copy, so its date is no later than theirs.
    EXPECT_LE(current->modificationDate, others[0].modificationDate);
    EXPECT_LE(others[0].modificationDate, others[1].modificationDate);
    EXPECT_EQ(store.unresolvedConflictVersionsOfItem(item).size(), 2u);
    // Kept in a hidden folder, out of the sets' way.
    EXPECT_TRUE(others[0].url.string().starts_with((folder.path() / ".versions/Set.problemlist/").string()));

    // Replacing copies the bytes, but the kept copy stays, which is why two versions still follow
    // the move below.
    ASSERT_TRUE(store.replaceItem(item, others[1]).ok());
    EXPECT_EQ(contents(item), "mine, later\n");
    ASSERT_TRUE(store.setResolved(others[0], true).ok());
    // Only the copy not marked resolved remains unresolved.
    EXPECT_EQ(store.unresolvedConflictVersionsOfItem(item).size(), 1u);

    // They follow the file when it moves, and go when they are removed.
    const std::filesystem::path moved = folder.path() / "Renamed.problemlist";
    // The store does not move the item itself; the test renames it first, then moves the versions
    // after it.
    std::filesystem::rename(item, moved);
    ASSERT_TRUE(store.moveVersionsOfItem(item, moved).ok());
    EXPECT_TRUE(store.otherVersionsOfItem(item).empty());
    EXPECT_EQ(store.otherVersionsOfItem(moved).size(), 2u);
    ASSERT_TRUE(store.removeOtherVersionsOfItem(moved).ok());
    EXPECT_TRUE(store.otherVersionsOfItem(moved).empty());
    // Removing the last item's versions also removes the shared versions folder, now empty.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ".versions"));
}

} // namespace
} // namespace documents
