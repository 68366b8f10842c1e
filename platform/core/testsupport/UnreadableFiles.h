#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace core {

// For tests: what may stand where a program expects a file it reads, and that must be refused at once
// rather than read: a FIFO (a blocking open would wait for a writer forever), a link to /dev/zero (it
// never ends), and a file past the reader's limit (sparse: only its size is large).
enum class Unreadable { Fifo, EndlessDevice, TooLarge };
inline constexpr Unreadable kUnreadables[] = {Unreadable::Fifo, Unreadable::EndlessDevice, Unreadable::TooLarge};

// Puts one at `path`, which must not exist, past `maxBytes` when it is too large; answers what the
// refusal says of it.
inline const char* makeUnreadable(const std::filesystem::path& path, Unreadable kind, std::size_t maxBytes) {
    switch (kind) {
    case Unreadable::Fifo:
        ::mkfifo(path.c_str(), 0600);
        return "it is a FIFO, not a regular file";
    case Unreadable::EndlessDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        return "it is a character device, not a regular file";
    case Unreadable::TooLarge:
        std::ofstream(path).put('x');
        std::filesystem::resize_file(path, maxBytes + 1);
        return "it is larger than";
    }
    return "";
}

} // namespace core
