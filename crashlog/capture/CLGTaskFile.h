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

} // namespace zm
