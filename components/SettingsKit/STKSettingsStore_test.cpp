/*
 * Checks the two settings stores. The file store keeps values in memory until synchronize writes
 * them to its path as a property list. The user-defaults store passes values straight to a
 * core::UserDefaults. The FileStore fixture gives each test a fresh temporary folder, and stored()
 * reads back what reached the disk. The cases cover missing, unwritable and unparseable files,
 * conversions between integer, float and double reads, and two stores on one path keeping apart.
 */
#include "components/SettingsKit/STKSettingsStoreFile.h"
#include "components/SettingsKit/STKSettingsStoreUserDefaults.h"
#include "platform/core/testsupport/TestFiles.h"

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testsupport/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

class FileStore : public ::testing::Test {
protected:
    // Parses the file at path as the last successful synchronize left it.
    core::Value stored() const {
        return *core::parsePropertyList(*core::readTestFile(path));
    }

    core::TemporaryFolder folder;
    // Declared after folder, so the folder already exists when this path is built from it.
    std::filesystem::path path = folder.path() / "settings.plist";
};

// Reads of a missing key give nullopt, false and zero. The file appears only on synchronize, and
// it then holds exactly the three keys set.
TEST_F(FileStore, AMissingFileWritesExactlyTheKeysSet) {
    STKSettingsStoreFile store(path);
    EXPECT_EQ(store.objectForKey("anything"), std::nullopt);
    EXPECT_FALSE(store.boolForKey("anything"));
    EXPECT_EQ(store.integerForKey("anything"), 0);
    store.setBool(true, "sound");
    store.setInteger(7, "level");
    store.setObject("Ann", "name");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing reaches the file before synchronize";
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(stored(), core::Value(core::Dictionary{{"sound", true}, {"level", 7}, {"name", "Ann"}}));
    // A fresh store on the same path reads what the first one wrote.
    EXPECT_EQ(STKSettingsStoreFile(path).objectForKey("name"), core::Value("Ann"));
}

// An integer read as a float gives 3.0, and 2.5 read as an integer gives 2.
TEST_F(FileStore, AnIntegerReadsBackAsAFloat) {
    STKSettingsStoreFile store(path);
    store.setInteger(3, "level");
    EXPECT_EQ(store.floatForKey("level"), 3.0f);
    store.setDouble(2.5, "ratio");
    EXPECT_EQ(store.integerForKey("ratio"), 2);
}

// Unsynchronised values stay in the store that set them.
TEST_F(FileStore, TwoStoresOnOnePathStayApart) {
    STKSettingsStoreFile first(path);
    STKSettingsStoreFile second(path);
    first.setObject("one", "key");
    EXPECT_EQ(second.objectForKey("key"), std::nullopt);
}

TEST_F(FileStore, AFailedWriteKeepsTheFileAndAnswersNo) {
    STKSettingsStoreFile store(path);
    store.setObject("kept", "key");
    ASSERT_TRUE(store.synchronize());
    // The disk fills up half-way through the next write.
    store.setObject(std::string(4096, 'x'), "key");
    {
        // The limit lasts only for this block, so the 4096-character value cannot be written in
        // full.
        const core::FileSizeLimit full(1024);
        EXPECT_FALSE(store.synchronize());
    }
    // The contents from the earlier write remain after the failure.
    EXPECT_EQ(stored(), core::Value(core::Dictionary{{"key", "kept"}}));

    // Nor can anything be written under a file.
    ASSERT_TRUE(core::writeFileAtomically(folder.path() / "blocked", "a file, not a folder"));
    // The parent path is a regular file, so the store has no folder to write into.
    STKSettingsStoreFile nowhere(folder.path() / "blocked" / "settings.plist");
    nowhere.setObject("lost", "key");
    EXPECT_FALSE(nowhere.synchronize());
}

// A file that doesn't parse reads as empty. On the first successful write it is kept beside the
// new file, at path plus .unreadable.
TEST_F(FileStore, AnUnreadableFileSurvivesItsFirstOverwrite) {
    ASSERT_TRUE(core::writeFileAtomically(path, "not a property list"));
    STKSettingsStoreFile store(path);
    EXPECT_EQ(store.objectForKey("key"), std::nullopt);
    store.setObject("new", "key");
    ASSERT_TRUE(store.synchronize());
    std::filesystem::path aside = path;
    aside += ".unreadable";
    EXPECT_EQ(*core::readTestFile(aside), "not a property list");
    EXPECT_EQ(stored(), core::Value(core::Dictionary{{"key", "new"}}));
}

TEST(UserDefaultsStore, GoesToItsDatabase) {
    core::TemporaryFolder folder;
    auto defaults = std::make_shared<core::UserDefaults>(folder.path() / "defaults.plist");
    STKSettingsStoreUserDefaults store(defaults);
    EXPECT_FALSE(store.boolForKey("missing"));
    EXPECT_EQ(store.floatForKey("missing"), 0);
    store.setInteger(4, "level");
    store.setBool(true, "sound");
    EXPECT_EQ(defaults->integerForKey("level"), 4);
    EXPECT_EQ(store.doubleForKey("level"), 4.0);
    EXPECT_TRUE(store.synchronize());
    EXPECT_TRUE(core::UserDefaults(folder.path() / "defaults.plist").boolForKey("sound"));
}

} // namespace
} // namespace zm
