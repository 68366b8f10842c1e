/*
 * Wraps file operations for documents so that each result carries, or is checked against, a
 * FileStamp naming one version of one file. Reads pair bytes with the stamp taken before them, and
 * atomic creates and replaces return the stamp found after writing. Moves and removals stamp the
 * item first, then append path and stamp to one mutex-guarded, process-wide list that
 * removedByThisProgram searches.
 */
#include "platform/documents/FileOperations.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documents {

namespace {

// Keeps errno as the code in the file error domain, with the path as detail; EEXIST alone becomes
// kDocumentsErrorFileExists, which callers and tests compare against.
core::Error systemError(int code, const std::string& what, const std::filesystem::path& path) {
    if (code == EEXIST)
        return documentsError(kDocumentsErrorFileExists, what + " " + path.string() + ": it exists already");
    return core::Error{std::string(core::kFileErrorDomain),
                       code,
                       what + " " + path.string() + ": " + std::strerror(code),
                       {{"path", path.string()}}};
}

// Folds the modification time into one nanosecond count: 2 s and 500 ns give 2'000'000'500, so two
// writes within one second still differ.
FileStamp stampFrom(const struct stat& status) {
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// The versions of files this program removed or moved away: few, each one the player's doing.
struct Removals {
    struct Removal {
        std::filesystem::path path;
        FileStamp stamp;
    };
    std::mutex lock;
    std::vector<Removal> removals;
};

// A function-local static, built once on first use and shared by every caller.
Removals& removals() {
    static Removals shared;
    return shared;
}

// A path that could not be stamped beforehand is not remembered, having no version to match later.
void rememberRemoval(const std::filesystem::path& path, const core::Result<FileStamp>& stamp) {
    if (!stamp)
        return;
    Removals& all = removals();
    const std::lock_guard<std::mutex> held(all.lock);
    all.removals.push_back({path, *stamp});
}

// Flushes the folder so that a new or moved entry in it survives a crash; a bare name such as "a"
// uses the current folder.
core::Status syncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno, "cannot open the folder of", path);
    const int result = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int code = errno;
    ::close(fd);
    if (result != 0)
        return systemError(code, "cannot flush the folder of", path);
    return {};
}

} // namespace

core::Error documentsError(DocumentsErrorCode code, std::string description) {
    return core::Error{std::string(kDocumentsErrorDomain), code, std::move(description), {}};
}

core::Error tooLargeToWrite(const std::filesystem::path& path, std::size_t size, std::size_t maxBytes) {
    return documentsError(kDocumentsErrorTooLarge, "will not write " + path.string() + ": it would be " +
                                                       std::to_string(size) + " bytes, more than the " +
                                                       std::to_string(maxBytes) + " that can be read back");
}

core::Result<FileStamp> stampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return systemError(errno, "cannot look at", path);
    return stampFrom(status);
}

core::Result<StampedContents> readFileWithStamp(const std::filesystem::path& path, std::size_t maxBytes) {
    // The bytes read between two equal stamps are that version's. A file replaced or written meanwhile
    // is read again; when it keeps changing, the bytes go with the stamp from before the read, so that
    // a save of the document finds the file changed since rather than writing over what came after.
    constexpr int kReadings = 3;
    // Three readings at most: the third returns its bytes with the stamp from before it, even when
    // the file changed or vanished meanwhile.
    for (int reading = 1;; ++reading) {
        const core::Result<FileStamp> before = stampOf(path);
        if (!before)
            return systemError(int(before.error().code), "cannot open", path);
        core::Result<std::string> bytes = core::readRegularFile(path, maxBytes);
        if (!bytes)
            return bytes.error();
        const core::Result<FileStamp> after = stampOf(path);
        // An after-stamp that fails, as when the file is removed mid-read, counts as a change and
        // triggers another reading.
        if (reading == kReadings || (after && *after == *before))
            return StampedContents{std::move(*bytes), *before};
    }
}

core::Result<FileStamp> createFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (const core::Status created = core::createFileAtomically(path, bytes); !created) {
        // core's EEXIST is rewrapped to carry the documents code.
        if (created.error().code == EEXIST)
            return systemError(EEXIST, "cannot create", path);
        return created.error();
    }
    // The stamp comes from a separate stat after the write, describing whatever is at the path
    // then.
    return stampOf(path);
}

core::Result<FileStamp> replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (const core::Status written = core::writeFileAtomically(path, bytes); !written)
        return written.error();
    return stampOf(path);
}

core::Status moveItemWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Stamped before the move, so the version remembered is the one that left from.
    const core::Result<FileStamp> moving = stampOf(from);
    // Shared by the rename and link paths: remember the removal, then flush the destination
    // folder. On the cross-device path removeItem does the remembering instead.
    const auto moved = [&] {
        rememberRemoval(from, moving);
        return syncFolderOf(to);
    };
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return moved();
    int code = errno;
    // A file system that cannot rename without replacing still links without replacing (files only).
    if (code == EINVAL || code == ENOSYS) {
        // link also refuses an existing target, keeping the no-replace rule; it fails on folders,
        // leaving them to the error below.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return moved();
        }
        code = errno;
    }
    // Into a folder of another file system (a shared folder mounted from elsewhere) a file is copied,
    // and its original removed once the copy is complete.
    if (code == EXDEV) {
        // The copy is read whole at any size, and the read refuses folders, so only files cross
        // file systems.
        core::Result<StampedContents> read = readFileWithStamp(from, kAnySize);
        if (!read)
            return read.error();
        // Created without replacing, so a file already at to stops the move before from is
        // touched.
        if (core::Result<FileStamp> copied = createFileAtomically(to, read->bytes); !copied)
            return copied.error();
        return removeItem(from);
    }
    return systemError(code, "cannot move " + from.string() + " to", to);
}

core::Status removeItem(const std::filesystem::path& path) {
    const core::Result<FileStamp> removing = stampOf(path);
    std::error_code code;
    // remove_all returns how many entries it removed: 0 with no error means nothing was there,
    // reported as ENOENT.
    if (std::filesystem::remove_all(path, code) == 0 && !code)
        return systemError(ENOENT, "cannot remove", path);
    if (code)
        return systemError(code.value(), "cannot remove", path);
    // Remembered only after a successful removal, with the stamp taken before it.
    rememberRemoval(path, removing);
    return {};
}

bool removedByThisProgram(const std::filesystem::path& path, const FileStamp& stamp) {
    Removals& all = removals();
    const std::lock_guard<std::mutex> held(all.lock);
    // Path and stamp must both match, so a file later created at the same path is not taken for
    // the removed one.
    return std::any_of(all.removals.begin(), all.removals.end(), [&](const Removals::Removal& removal) {
        return removal.stamp == stamp && removal.path == path;
    });
}

} // namespace documents
