#include "crashlog/capture/CLGTaskFile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zm {
namespace {

// Writes the decimal digits of `value` at `out`; answers the end.
char* appendNumber(char* out, uint32_t value) {
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

size_t CLGReadTaskFile(int32_t thread, const char* name, char* buffer, size_t size) {
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    char path[64] = "/proc/self/task/";
    char* end = appendNumber(path + strlen(path), static_cast<uint32_t>(thread));
    *end++ = '/';
    const size_t nameLength = strlen(name);
    if (static_cast<size_t>(end - path) + nameLength + 1 > sizeof path)
        return 0;
    memcpy(end, name, nameLength + 1);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t filled = 0;
    for (ssize_t count; filled < size - 1 && (count = read(fd, buffer + filled, size - 1 - filled)) > 0;)
        filled += static_cast<size_t>(count);
    close(fd);
    buffer[filled] = '\0';
    return filled;
}

uint64_t CLGHexNumber(const char*& at) {
    uint64_t value = 0;
    for (;; ++at) {
        const char letter = *at;
        if (letter >= '0' && letter <= '9')
            value = value * 16 + static_cast<uint64_t>(letter - '0');
        else if (letter >= 'a' && letter <= 'f')
            value = value * 16 + static_cast<uint64_t>(letter - 'a' + 10);
        else
            return value;
    }
}

} // namespace zm
