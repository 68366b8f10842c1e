#include "platform/core/FileLocations.h"
#include "platform/core/TemporaryFolder.h"

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace core {
namespace {

FileLocations::Environment environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(FileLocations, ZembrixHomeHoldsEveryLocation) {
    const FileLocations l =
        FileLocations::fromEnvironment(environment({{"ZEMBRIX_HOME", "/data"}, {"HOME", "/home/p"}}));
    EXPECT_EQ(l.documents, "/data/Documents");
    EXPECT_EQ(l.caches, "/data/Library/Caches");
    EXPECT_EQ(l.applicationSupport, "/data/Library/Application Support");
    EXPECT_TRUE(l.cloudContainer.empty());
    EXPECT_EQ(l.temporary, "/data/tmp");
    EXPECT_EQ(l.pasteboards, "/data/Library/Pasteboards");
    EXPECT_EQ(l.userDefaults, "/data/Library/Preferences/defaults.plist");
}

TEST(FileLocations, XdgFoldersWithTheirDefaults) {
    const FileLocations defaults = FileLocations::fromEnvironment(environment({{"HOME", "/home/p"}}));
    EXPECT_EQ(defaults.documents, "/home/p/.local/share/zembrix/Documents");
    EXPECT_EQ(defaults.caches, "/home/p/.cache/zembrix");
    EXPECT_EQ(defaults.userDefaults, "/home/p/.config/zembrix/defaults.plist");
    EXPECT_TRUE(defaults.cloudContainer.empty());
    EXPECT_EQ(defaults.temporary.parent_path(), "/tmp");

    const FileLocations set =
        FileLocations::fromEnvironment(environment({{"HOME", "/home/p"},
                                                    {"XDG_DATA_HOME", "/d"},
                                                    {"XDG_CACHE_HOME", "/c"},
                                                    {"XDG_CONFIG_HOME", "relative/ignored"},
                                                    {"TMPDIR", "/t"},
                                                    {"ZEMBRIX_RESOURCE_DIR", "/r"}}));
    EXPECT_EQ(set.applicationSupport, "/d/zembrix/Application Support");
    EXPECT_EQ(set.pasteboards, "/d/zembrix/Pasteboards");
    EXPECT_EQ(set.caches, "/c/zembrix");
    EXPECT_EQ(set.userDefaults, "/home/p/.config/zembrix/defaults.plist");
    EXPECT_EQ(set.temporary.parent_path(), "/t");
    EXPECT_EQ(set.resources, "/r");
}

// Mend: the cloud folder was made whenever the game looked for it, so a shared folder moved away came
// back empty, and the folder moved back landed inside it. Missing, it is the cloud still, and looking
// for it makes nothing.
TEST(FileLocations, TheCloudIsTheFolderNamedByTheEnvironmentThereOrNot) {
    TemporaryFolder root;
    const std::filesystem::path shared = root.path() / "shared" / "cloud";
    for (const char* home : {"/data", static_cast<const char*>(nullptr)}) {
        std::map<std::string, std::string> variables = {{"HOME", "/home/p"}, {"ZEMBRIX_CLOUD_DIR", shared}};
        if (home)
            variables["ZEMBRIX_HOME"] = home;
        const FileLocations l = FileLocations::fromEnvironment(environment(variables));
        EXPECT_EQ(l.cloudContainer, shared);
    }
    const FileLocations l =
        FileLocations::fromEnvironment(environment({{"ZEMBRIX_HOME", "/data"}, {"ZEMBRIX_CLOUD_DIR", shared}}));
    EXPECT_EQ(l.availableCloudContainer(), shared);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "shared"));
    std::filesystem::create_directories(shared);
    EXPECT_EQ(l.availableCloudContainer(), shared);

    // Unset, or no folder can be there (a file in its place, or above it): no cloud.
    EXPECT_FALSE(FileLocations::underRoot(root.path(), "/r").availableCloudContainer());
    std::ofstream(root.path() / "file") << "x";
    for (const std::filesystem::path& blocked : {root.path() / "file", root.path() / "file" / "cloud"}) {
        SCOPED_TRACE(blocked);
        FileLocations locations = FileLocations::underRoot(root.path(), "/r");
        locations.cloudContainer = blocked;
        EXPECT_FALSE(locations.availableCloudContainer());
    }
}

// Mend: a relative ZEMBRIX_HOME was ignored without a word, and the player's own data root used in its
// place (so a second copy of the game shared the first's progress and sets). The game's own variables
// name folders from the working folder; the XDG ones keep their rule (above).
TEST(FileLocations, TheGamesOwnVariablesNameFoldersFromTheWorkingFolder) {
    const std::filesystem::path here = std::filesystem::current_path();
    const FileLocations l = FileLocations::fromEnvironment(environment({{"HOME", "/home/p"},
                                                                        {"ZEMBRIX_HOME", "second"},
                                                                        {"ZEMBRIX_CLOUD_DIR", "shared/sets"},
                                                                        {"ZEMBRIX_RESOURCE_DIR", "../r"}}));
    EXPECT_EQ(l.documents, here / "second" / "Documents");
    EXPECT_EQ(l.userDefaults, here / "second" / "Library" / "Preferences" / "defaults.plist");
    EXPECT_EQ(l.caches, here / "second" / "Library" / "Caches");
    EXPECT_EQ(l.cloudContainer, here / "shared" / "sets");
    EXPECT_EQ(l.resources, here / "../r");
}

TEST(FileLocations, SharedLocationsCanBeReplaced) {
    TemporaryFolder root;
    // What a caller holds stays valid across a replacement (the address sanitizer would see a violation).
    const FileLocations& held = FileLocations::shared();
    const std::filesystem::path documents = held.documents;
    FileLocations::setShared(FileLocations::underRoot(root.path(), "/r"));
    EXPECT_EQ(FileLocations::shared().documents, root.path() / "Documents");
    EXPECT_EQ(held.documents, documents);
}

} // namespace
} // namespace core
