#pragma once

#include <cstddef>
#include <cstdint>

namespace zm {

// What the kernel says of one thread of this process under /proc/self/task/THREAD/: crash time, only
// open, read and close into the caller's buffer.

// Reads the file `name` of `thread` into `buffer` (at most `size` - 1 bytes, then a NUL). Answers the
// bytes read; 0 when the file cannot be read.
size_t CLGReadTaskFile(int32_t thread, const char* name, char* buffer, size_t size);

// The hexadecimal number (lower-case digits, no prefix) at `at`, which is left on the first byte past it.
uint64_t CLGHexNumber(const char*& at);

// Calls `visit(thread, argument)` for every thread of this process, in the order /proc/self/task lists
// them (read with getdents64: nothing allocated). False when they cannot be listed.
bool CLGForEachThread(void (*visit)(int32_t thread, void* argument), void* argument);

template <typename Visit> bool CLGForEachThread(Visit&& visit) {
    return CLGForEachThread([](int32_t thread, void* argument) { (*static_cast<Visit*>(argument))(thread); },
                            &visit);
}

// Whether `thread` (of any process) still runs its code: it has not ended, nor is it a zombie. Read
// from /proc/THREAD/stat.
bool CLGThreadLives(int32_t thread);

} // namespace zm
