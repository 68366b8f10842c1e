#pragma once

#include "platform/core/FileDescriptor.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::string_view kFileErrorDomain = "core.file";

// Replaces the file's content so that, whatever happens, the file holds either its old content or
// the whole new one: the bytes go to a temporary file in the same folder, are flushed to the disk,
// and the temporary file is renamed over the old one; then the folder itself is flushed. A failure
// removes the temporary file and leaves the old file as it was. The folder must exist.
//
// A symbolic link stays a link: the file it leads to is replaced, beside it (fileToReplace). Only a
// regular file is replaced; a folder, a FIFO, a device or a socket is refused with what it is. As an
// editor has it, so is a file this user may not write, or one that grants no one a write (EACCES),
// though its folder would let the rename put a file of this user's in its place.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The file that a write to `path` replaces: `path` itself, or, when it is a symbolic link, the file it
// leads to through every link on the way; a name that leads nowhere yet is a new file of that name. A
// path that leads to something other than a regular file is refused with what it is, and a file this
// user may not write as above.
Result<std::filesystem::path> fileToReplace(const std::filesystem::path& path);

// The file `path` names: `path` itself, or, when it is a symbolic link, the file it leads to through
// every link on the way (a name that leads nowhere yet included), whatever that file is. Programs that
// open files beside a file (SQLite its journal) open them there. An error for a loop of links.
Result<std::filesystem::path> fileLedTo(const std::filesystem::path& path);

// Writes a new file the same way, whole or not at all, but never replaces one that is there: the
// error's code is then EEXIST.
Status createFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that the two writes above left beside `path` when the process was
// killed before it could remove them. A temporary that a live writer (this process or another one)
// is still writing is left alone: it is locked until its write ends.
void removeAbandonedTemporaries(const std::filesystem::path& path);
// The same for every file of `folder` whose name ends with "." and `extension`, there or gone.
void removeAbandonedTemporariesIn(const std::filesystem::path& folder, std::string_view extension);

// Renames `from` to `to` unless something, a file or a folder, already has that name (the error's
// code is then EEXIST). Never replaces anything.
Status moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a file that cannot be read out of the way of a fresh one, keeping it for whoever can still
// recover it: under the first free name of "<file>.unreadable", "<file>.unreadable.2", ... (at most
// 100 of them). Answers the name it now has.
Result<std::filesystem::path> setAsideUnreadable(const std::filesystem::path& file);

// Reads a file that may be anything, whoever named it (a player, a user's command, a setting, a folder
// a user can write to): only a regular file (or a link to one) is read; a FIFO, a device, a socket or
// a folder is refused with what it is, and without blocking on it; a file past `maxBytes` is refused
// unread (EFBIG), also one that grows past it while it is read. Every read of a whole file goes
// through here, each kind of file with the limit that fits it.
Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Opens such a file for a reader that takes it in pieces, refused as above; its size was within
// `maxBytes` when it was opened.
Result<FileDescriptor> openRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

Status createDirectories(const std::filesystem::path& path);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
    bool isHidden = false; // the name begins with "."

    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// The folder's entries sorted by name, "." and ".." left out.
Result<std::vector<DirectoryEntry>> listDirectory(const std::filesystem::path& path);

} // namespace core
