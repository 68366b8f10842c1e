#pragma once

#include "platform/documents/FileOperations.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace documents {

// What a folder holds, as far as a change to it shows: the folder itself, and each entry by its name
// with the stamp of what it names (nothing when that could not be looked at). Two snapshots of one
// folder differ when anything in it was made, removed, moved, replaced or written between them.
struct FolderSnapshot {
    FileStamp folder;
    std::vector<std::pair<std::string, std::optional<FileStamp>>> entries; // by name

    friend bool operator==(const FolderSnapshot&, const FolderSnapshot&) = default;
};

// Nothing when no folder is at `path`.
std::optional<FolderSnapshot> snapshotOf(const std::filesystem::path& path);

} // namespace documents
