#include "platform/core/FileLocations.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

namespace core {

namespace {

constexpr const char* kProgramFolder = "zembrix";

std::filesystem::path variable(const FileLocations::Environment& environment, const char* name) {
    const char* value = environment(name);
    // An empty or relative XDG value is to be ignored, by the XDG rules.
    if (!value || !*value || value[0] != '/')
        return {};
    return value;
}

// A folder named by one of the game's own variables: a relative one is taken from the working folder,
// as the player typing it means.
std::filesystem::path ownFolder(const FileLocations::Environment& environment, const char* name) {
    const char* value = environment(name);
    if (!value || !*value)
        return {};
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::absolute(value, code);
    // With no working folder to be found the path stays relative, naming the same folder: the program
    // never changes its working folder.
    return code ? std::filesystem::path(value) : folder;
}

struct SharedLocations {
    std::mutex lock;
    std::unique_ptr<FileLocations> locations;
};

SharedLocations& sharedLocations() {
    // Never destroyed: a thread left running at the program's end may use it while exit() runs.
    static SharedLocations* instance = new SharedLocations;
    return *instance;
}

} // namespace

FileLocations FileLocations::underRoot(const std::filesystem::path& root,
                                       const std::filesystem::path& resources) {
    FileLocations locations;
    locations.documents = root / "Documents";
    locations.caches = root / "Library" / "Caches";
    locations.applicationSupport = root / "Library" / "Application Support";
    locations.temporary = root / "tmp";
    locations.pasteboards = root / "Library" / "Pasteboards";
    locations.userDefaults = root / "Library" / "Preferences" / "defaults.plist";
    locations.resources = resources;
    return locations;
}

FileLocations FileLocations::fromEnvironment(const Environment& environment) {
    FileLocations locations = localFromEnvironment(environment);
    locations.cloudContainer = ownFolder(environment, "ZEMBRIX_CLOUD_DIR");
    return locations;
}

FileLocations FileLocations::localFromEnvironment(const Environment& environment) {
    std::filesystem::path resources = ownFolder(environment, "ZEMBRIX_RESOURCE_DIR");
    if (resources.empty())
        resources = ZEMBRIX_BUILT_RESOURCE_DIR;

    if (const std::filesystem::path root = ownFolder(environment, "ZEMBRIX_HOME"); !root.empty())
        return underRoot(root, resources);

    std::filesystem::path home = variable(environment, "HOME");
    if (home.empty())
        home = "/";
    auto xdg = [&](const char* name, const char* fallback) {
        std::filesystem::path folder = variable(environment, name);
        return (folder.empty() ? home / fallback : folder) / kProgramFolder;
    };
    const std::filesystem::path data = xdg("XDG_DATA_HOME", ".local/share");
    std::filesystem::path temporary = variable(environment, "TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";

    FileLocations locations;
    locations.documents = data / "Documents";
    locations.applicationSupport = data / "Application Support";
    locations.pasteboards = data / "Pasteboards";
    locations.caches = xdg("XDG_CACHE_HOME", ".cache");
    locations.userDefaults = xdg("XDG_CONFIG_HOME", ".config") / "defaults.plist";
    locations.temporary = temporary / (std::string(kProgramFolder) + "-" + std::to_string(::getuid()));
    locations.resources = resources;
    return locations;
}

FileLocations FileLocations::shared() {
    SharedLocations& shared = sharedLocations();
    const std::lock_guard guard(shared.lock);
    if (!shared.locations)
        shared.locations = std::make_unique<FileLocations>(fromEnvironment(&std::getenv));
    return *shared.locations;
}

void FileLocations::setShared(FileLocations locations) {
    SharedLocations& shared = sharedLocations();
    const std::lock_guard guard(shared.lock);
    shared.locations = std::make_unique<FileLocations>(std::move(locations));
}

std::optional<std::filesystem::path> FileLocations::availableCloudContainer() const {
    // The first entry there on the way up decides: a folder is the cloud, or one it can be made in.
    for (std::filesystem::path at = cloudContainer; !at.empty(); at = at.parent_path()) {
        std::error_code code;
        const std::filesystem::file_status there = std::filesystem::status(at, code);
        if (there.type() != std::filesystem::file_type::not_found)
            return std::filesystem::is_directory(there) ? std::optional(cloudContainer) : std::nullopt;
        if (at == at.parent_path())
            break;
    }
    return std::nullopt;
}

} // namespace core
