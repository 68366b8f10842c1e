#include "platform/documents/FolderSnapshot.h"

#include "platform/core/Files.h"

namespace documents {

std::optional<FolderSnapshot> snapshotOf(const std::filesystem::path& path) {
    std::error_code code;
    const core::Result<FileStamp> folder = stampOf(path);
    if (!folder || !std::filesystem::is_directory(path, code))
        return std::nullopt;
    FolderSnapshot snapshot{*folder, {}};
    // A folder that cannot be read shows as empty: it changes when it can be read again.
    if (const core::Result<std::vector<core::DirectoryEntry>> entries = core::listDirectory(path)) {
        for (const core::DirectoryEntry& entry : *entries) {
            const core::Result<FileStamp> stamp = stampOf(path / entry.name);
            snapshot.entries.emplace_back(entry.name,
                                          stamp ? std::optional<FileStamp>(*stamp) : std::nullopt);
        }
    }
    return snapshot;
}

} // namespace documents
