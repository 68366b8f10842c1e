#include "platform/core/Files.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/QuotedText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// "<what> <path>: <why>", with the path quoted by its ends when long, and whole under "path".
Error fileError(int code, const std::string& what, const std::filesystem::path& path, const std::string& why) {
    return Error{std::string(kFileErrorDomain), code, what + " " + pathText(path.string()) + ": " + why,
                 {{"path", path.string()}}};
}

Error fileError(int code, const std::string& what, const std::filesystem::path& path) {
    return fileError(code, what, path, std::strerror(code));
}

Error fileError(const std::error_code& code, const std::string& what, const std::filesystem::path& path) {
    return fileError(code.value(), what, path, code.message());
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

Error notRegularFile(mode_t mode, const std::string& what, const std::filesystem::path& path) {
    return fileError(EINVAL, what, path, std::string("it is ") + kindOfFile(mode) + ", not a regular file");
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

// mkostemp's template replaces these six characters.
constexpr std::string_view kTemporaryMark = ".XXXXXX";

std::string temporaryPrefix(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return "." + name + ".";
}

// The file `path` leads to through every link on the way, with what lstat says of it (st_mode 0 for a
// name that leads nowhere yet).
struct LinkEnd {
    std::filesystem::path file;
    struct stat info {};
};

Result<LinkEnd> followLinks(const std::filesystem::path& path) {
    // As many links as the system follows in one name.
    constexpr int kMostLinks = 40;
    LinkEnd end{path};
    for (int links = 0;; ++links) {
        if (::lstat(end.file.c_str(), &end.info) != 0) {
            if (errno != ENOENT)
                return fileError(errno, "cannot look at", path);
            end.info = {};
            return end;
        }
        if (!S_ISLNK(end.info.st_mode))
            return end;
        if (links == kMostLinks)
            return fileError(ELOOP, "cannot replace", path);
        std::error_code code;
        const std::filesystem::path target = std::filesystem::read_symlink(end.file, code);
        if (code)
            return fileError(code, "cannot follow the link", path);
        end.file = target.is_absolute() ? target : folderOf(end.file) / target;
    }
}

// As an editor has it: a file that grants no one a write, or one this user may not write, is not
// replaced, though the folder would let a rename put a new file in its place (and the new file would
// then belong to this user).
bool mayWrite(const LinkEnd& end) {
    return (end.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(AT_FDCWD, end.file.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

Result<std::filesystem::path> fileLedTo(const std::filesystem::path& path) {
    Result<LinkEnd> end = followLinks(path);
    if (!end)
        return end.error();
    return end->file;
}

Result<std::filesystem::path> fileToReplace(const std::filesystem::path& path) {
    Result<LinkEnd> end = followLinks(path);
    if (!end)
        return end.error();
    if (end->info.st_mode == 0)
        return end->file;
    if (!S_ISREG(end->info.st_mode))
        return notRegularFile(end->info.st_mode, "cannot replace", path);
    if (!mayWrite(*end))
        return fileError(EACCES, "cannot replace", path);
    return end->file;
}

namespace {

// Whether `name` is a temporary of writeTemporaryThen for a file whose name `isOurs` accepts.
bool isTemporaryOf(std::string_view name, const std::function<bool(std::string_view)>& isOurs) {
    const size_t random = kTemporaryMark.size() - 1;
    if (name.size() < 2 + random || !name.starts_with('.') || name[name.size() - random - 1] != '.')
        return false;
    const std::string_view suffix = name.substr(name.size() - random);
    return std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
           isOurs(name.substr(1, name.size() - random - 2));
}

void removeUnlockedTemporaries(const std::filesystem::path& folder,
                               const std::function<bool(std::string_view)>& isOurs) {
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        std::error_code ignored;
        if (!isTemporaryOf(entry.path().filename().string(), isOurs) || !entry.is_regular_file(ignored))
            continue;
        // A writer holds its temporary locked to the end; the lock of a killed one went with it.
        const FileDescriptor temporary(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC));
        if (temporary.valid() && ::flock(temporary.get(), LOCK_EX | LOCK_NB) == 0)
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace

void removeAbandonedTemporaries(const std::filesystem::path& path) {
    // A write through a link leaves its temporaries beside the file the link leads to.
    const Result<LinkEnd> end = followLinks(path);
    const std::filesystem::path& file = end ? end->file : path;
    const std::string name = file.filename().string();
    removeUnlockedTemporaries(folderOf(file), [&](std::string_view entry) { return entry == name; });
}

void removeAbandonedTemporariesIn(const std::filesystem::path& folder, std::string_view extension) {
    const std::string suffix = std::string(".").append(extension);
    removeUnlockedTemporaries(folder, [&](std::string_view file) { return file.ends_with(suffix); });
}

Status moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return fileError(errno, "cannot move " + from.string() + " to", to);
    return {};
}

Result<std::filesystem::path> setAsideUnreadable(const std::filesystem::path& file) {
    // Past this many copies set aside, a further unreadable file stays where it is.
    constexpr int kMostSetAside = 100;
    Status moved;
    for (int number = 1; number <= kMostSetAside; ++number) {
        std::filesystem::path aside = file;
        aside += ".unreadable";
        if (number > 1)
            aside += std::string(".").append(std::to_string(number));
        moved = moveWithoutReplacing(file, aside);
        if (moved)
            return aside;
        if (moved.error().code != EEXIST)
            break;
    }
    return moved.error();
}

namespace {

// A new temporary file beside the file it stands in for, open for writing and locked through an open
// description of its own, which outlives the writing one's close: whoever clears abandoned temporaries
// leaves it alone until it is placed.
struct Temporary {
    std::string name;
    FileDescriptor file;
    FileDescriptor lock;
};

// Whether `name` names the file open as `file`.
bool names(const std::string& name, int file) {
    struct stat named {}, open {};
    return ::stat(name.c_str(), &named) == 0 && ::fstat(file, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

Result<Temporary> createTemporary(const std::filesystem::path& path) {
    // Between its creation and its lock, another process clearing abandoned temporaries can take the new
    // file for one and remove it: a temporary is kept only once it is locked under its name.
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Temporary temporary;
        temporary.name = (folderOf(path) / (temporaryPrefix(path) + std::string(kTemporaryMark.substr(1)))).string();
        temporary.file = FileDescriptor(::mkostemp(temporary.name.data(), O_CLOEXEC));
        if (!temporary.file.valid())
            return fileError(errno, "cannot create a temporary file beside", path);
        temporary.lock = FileDescriptor(::open(temporary.name.c_str(), O_RDONLY | O_CLOEXEC));
        const bool locked = temporary.lock.valid() && ::flock(temporary.lock.get(), LOCK_EX) == 0;
        if (locked && names(temporary.name, temporary.lock.get()) && names(temporary.name, temporary.file.get()))
            return temporary;
        if (names(temporary.name, temporary.file.get()))
            ::unlink(temporary.name.c_str());
    }
    return fileError(EBUSY, "cannot keep a temporary file beside", path);
}

// Writes the bytes to a new temporary file beside `path`, flushed to the disk, and hands its name to
// `place`, which puts it where it belongs; the temporary is gone afterwards whatever happened.
Status writeTemporaryThen(const std::filesystem::path& path, std::string_view bytes,
                          const std::function<int(const char* temporary)>& place) {
    Result<Temporary> made = createTemporary(path);
    if (!made)
        return made.error();
    Temporary temporary = std::move(made).value();
    FileDescriptor& file = temporary.file;

    auto abandon = [&](int code, const char* what) {
        ::unlink(temporary.name.c_str());
        return fileError(code, what, path);
    };
    // The new file keeps the permissions of the one it replaces; a new file is readable by all.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(file.get(), mode) != 0)
        return abandon(errno, "cannot set the permissions of");
    if (const int code = writeAll(file.get(), bytes))
        return abandon(code, "cannot write");
    if (::fsync(file.get()) != 0)
        return abandon(errno, "cannot flush");
    if (const int code = file.close())
        return abandon(code, "cannot close");
    if (const int code = place(temporary.name.c_str()))
        return abandon(code, code == EEXIST ? "cannot create" : "cannot replace");

    // The new name lasts only once the folder's entry is on the disk.
    FileDescriptor directory(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || ::fsync(directory.get()) != 0)
        return fileError(errno, "cannot flush the folder of", path);
    return {};
}

} // namespace

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const Result<std::filesystem::path> file = fileToReplace(path);
    if (!file)
        return file.error();
    return writeTemporaryThen(*file, bytes, [&](const char* temporary) {
        return ::rename(temporary, file->c_str()) == 0 ? 0 : errno;
    });
}

Status createFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    // A link, unlike a rename, fails when the name is taken.
    return writeTemporaryThen(path, bytes, [&](const char* temporary) {
        const int code = ::link(temporary, path.c_str()) == 0 ? 0 : errno;
        ::unlink(temporary);
        return code;
    });
}

namespace {

// Reads what is left of `file`, at most `limit` bytes; answers 0 or the error of read.
int readUpTo(int file, std::size_t limit, std::string& content) {
    char buffer[65536];
    while (content.size() < limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit - content.size());
        const ssize_t count = ::read(file, buffer, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    return 0;
}

Error fileTooLarge(std::size_t maxBytes, const std::filesystem::path& path) {
    return fileError(EFBIG, "cannot read", path, "it is larger than " + std::to_string(maxBytes) + " bytes");
}

} // namespace

Result<FileDescriptor> openRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; what it is is known only
    // once it is open (a check by name first could be raced by a rename).
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid())
        return fileError(errno, "cannot open", path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return fileError(errno, "cannot read", path);
    if (!S_ISREG(info.st_mode))
        return notRegularFile(info.st_mode, "cannot read", path);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return fileTooLarge(maxBytes, path);
    const int flags = ::fcntl(file.get(), F_GETFL);
    ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

Result<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    Result<FileDescriptor> file = openRegularFile(path, maxBytes);
    if (!file)
        return file.error();
    struct stat info {};
    std::string content;
    if (::fstat(file->get(), &info) == 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    // One byte past the limit tells a file that grew while it was read.
    const std::size_t limit = maxBytes == std::string::npos ? maxBytes : maxBytes + 1;
    if (const int code = readUpTo(file->get(), limit, content))
        return fileError(code, "cannot read", path);
    if (content.size() > maxBytes)
        return fileTooLarge(maxBytes, path);
    return content;
}

Status createDirectories(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code)
        return fileError(code, "cannot create the folder", path);
    return {};
}

Result<std::vector<DirectoryEntry>> listDirectory(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::directory_iterator it(path, code);
    if (code)
        return fileError(code, "cannot list", path);
    std::vector<DirectoryEntry> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
        std::error_code typeCode;
        const std::string name = it->path().filename().string();
        entries.push_back({name, it->is_directory(typeCode), name.starts_with('.')});
    }
    if (code)
        return fileError(code, "cannot list", path);
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& x, const DirectoryEntry& y) { return x.name < y.name; });
    return entries;
}

} // namespace core
