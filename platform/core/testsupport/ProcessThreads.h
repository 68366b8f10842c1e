#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace core {

// For tests that fork a child which goes on running the program's code: only a process of one thread
// may, for a lock another thread held at the fork would be held in the child forever.
inline std::size_t threadsOfThisProcess() {
    std::error_code code;
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task", code),
                                     std::filesystem::directory_iterator()));
}

} // namespace core
