/*
 * Keeps other copies of a file in versionsFolder(item), beside it, each copy named by a uuid with
 * a .unresolved or .resolved suffix. The suffix carries the resolved flag, and the copy's
 * modification time is its date. Every public operation does its filesystem work synchronously on
 * the shared file queue, through onFileQueue, so it is ordered with the documents' reads and
 * saves. setResolved renames between the two suffixes, and replaceItem copies a kept version's
 * bytes over the item. moveVersionsOfItem and removeOtherVersionsOfItem make the versions follow
 * the item's own rename and removal.
 */
#include "platform/documents/FileVersionStore.h"

#include "platform/core/Digest.h"
#include "platform/core/Files.h"
#include "platform/documents/FileOperations.h"
#include "platform/documents/FileQueue.h"

#include <algorithm>

#include <sys/stat.h>

namespace documents {

namespace {

constexpr std::string_view kUnresolved = ".unresolved";
constexpr std::string_view kResolved = ".resolved";

// Anything that fails stat or is not a regular file, such as a folder, gives no date. For example,
// tv_sec 100 with tv_nsec 500000000 gives 100.5.
std::optional<core::Date> modificationDateOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return core::Date{double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9};
}

// The versions kept for `item`, oldest first; on the file queue.
std::vector<FileVersion> keptVersions(const std::filesystem::path& item) {
    std::vector<FileVersion> versions;
    const std::filesystem::path folder = LocalFileVersionStore::versionsFolder(item);
    const core::Result<std::vector<core::DirectoryEntry>> entries = core::listDirectory(folder);
    // A missing or unreadable versions folder reads as no versions.
    if (!entries)
        return versions;
    for (const core::DirectoryEntry& entry : *entries) {
        const bool unresolved = entry.name.ends_with(kUnresolved);
        // Hidden entries, and names with neither suffix, are not versions.
        if (entry.isHidden || (!unresolved && !entry.name.ends_with(kResolved)))
            continue;
        const std::filesystem::path url = folder / entry.name;
        // An entry that cannot be stat'ed, for example one removed since the listing, is left out.
        // Each kept copy is not current, and is resolved unless its name ends in .unresolved.
        if (const std::optional<core::Date> date = modificationDateOf(url))
            versions.push_back({url, *date, false, !unresolved});
    }
    // Ties on date fall back to the path, so copies saved within the same clock tick still come
    // out in a repeatable order.
    std::sort(versions.begin(), versions.end(), [](const FileVersion& a, const FileVersion& b) {
        return a.modificationDate != b.modificationDate ? a.modificationDate < b.modificationDate : a.url < b.url;
    });
    return versions;
}

template <class Work> auto onFileQueue(Work work) {
    // The result is default-constructed and then assigned inside the sync, so the work's return
    // type must allow both.
    decltype(work()) result{};
    FileQueue::shared().sync([&] { result = work(); });
    return result;
}

} // namespace

FileVersionStore& FileVersionStore::shared() {
    static LocalFileVersionStore store;
    return store;
}

std::filesystem::path LocalFileVersionStore::versionsFolder(const std::filesystem::path& item) {
    // For example, /a/Set.problemlist maps to /a/<kFolderName>/Set.problemlist, so items in one
    // folder share one kFolderName folder.
    return item.parent_path() / kFolderName / item.filename();
}

std::optional<FileVersion> LocalFileVersionStore::currentVersionOfItem(const std::filesystem::path& item) {
    return onFileQueue([&]() -> std::optional<FileVersion> {
        const std::optional<core::Date> date = modificationDateOf(item);
        if (!date)
            return std::nullopt;
        // The item itself is the current version, always marked resolved; there is nothing when no
        // regular file is at its path.
        return FileVersion{item, *date, true, true};
    });
}

std::vector<FileVersion> LocalFileVersionStore::otherVersionsOfItem(const std::filesystem::path& item) {
    return onFileQueue([&] { return keptVersions(item); });
}

std::vector<FileVersion> LocalFileVersionStore::unresolvedConflictVersionsOfItem(const std::filesystem::path& item) {
    return onFileQueue([&] {
        std::vector<FileVersion> versions = keptVersions(item);
        // Only copies still named .unresolved are kept.
        std::erase_if(versions, [](const FileVersion& version) { return version.resolved; });
        return versions;
    });
}

core::Status LocalFileVersionStore::addConflictVersionOfItem(const std::filesystem::path& item,
                                                             std::string_view bytes) {
    return onFileQueue([&]() -> core::Status {
        const std::filesystem::path folder = versionsFolder(item);
        // The versions folder may not exist yet for an item's first conflict.
        if (core::Status made = core::createDirectories(folder); !made)
            return made;
        const core::Result<FileStamp> kept =
            createFileAtomically(folder / (core::uuidString() + std::string(kUnresolved)), bytes);
        return kept ? core::Status() : core::Status(kept.error());
    });
}

core::Status LocalFileVersionStore::replaceItem(const std::filesystem::path& item, const FileVersion& version) {
    // Replacing the item with its own current version does nothing and succeeds.
    if (version.isCurrent)
        return {};
    return onFileQueue([&]() -> core::Status {
        const core::Result<StampedContents> kept = readFileWithStamp(version.url, kAnySize);
        if (!kept)
            return kept.error();
        // The kept copy is read and its bytes replace the item atomically; the copy itself stays
        // among the versions.
        const core::Result<FileStamp> replaced = replaceFileAtomically(item, kept->bytes);
        return replaced ? core::Status() : core::Status(replaced.error());
    });
}

core::Status LocalFileVersionStore::removeOtherVersionsOfItem(const std::filesystem::path& item) {
    return onFileQueue([&]() -> core::Status {
        const std::filesystem::path folder = versionsFolder(item);
        std::error_code code;
        // Without a versions folder there is nothing to remove, which counts as success.
        if (!std::filesystem::exists(folder, code))
            return {};
        // Only this item's folder decides the result. Removing the shared parent fails while other
        // items still keep versions there, and that error is dropped into code.
        core::Status removed = removeItem(folder);
        // The folder of all versions goes with the last of them.
        std::filesystem::remove(folder.parent_path(), code);
        return removed;
    });
}

core::Status LocalFileVersionStore::setResolved(const FileVersion& version, bool resolved) {
    if (version.isCurrent)
        return {};
    return onFileQueue([&]() -> core::Status {
        std::filesystem::path renamed = version.url;
        // replace_extension swaps only the last suffix, so <uuid>.unresolved becomes
        // <uuid>.resolved.
        renamed.replace_extension(resolved ? kResolved : kUnresolved);
        if (renamed == version.url)
            return {};
        return moveItemWithoutReplacing(version.url, renamed);
    });
}

core::Status LocalFileVersionStore::moveVersionsOfItem(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) {
    return onFileQueue([&]() -> core::Status {
        const std::filesystem::path source = versionsFolder(from);
        std::error_code code;
        // An item without versions has nothing to move.
        if (!std::filesystem::exists(source, code))
            return {};
        const std::filesystem::path target = versionsFolder(to);
        // The kFolderName folder beside `to` may not exist yet, since `to` may sit in another
        // folder.
        if (core::Status made = core::createDirectories(target.parent_path()); !made)
            return made;
        return moveItemWithoutReplacing(source, target);
    });
}

} // namespace documents
