/*
 * Reads what the kernel reports about this process's threads under /proc into caller-supplied
 * buffers, without allocating. readThreadFile builds each path in a 64-byte stack buffer with
 * appendNumber, then reads until the buffer is full or the file ends. CLGForEachThread lists
 * /proc/self/task with raw getdents64 records, and CLGThreadLives parses a thread's stat line
 * through the same reader.
 */
#include "crashlog/capture/CLGTaskFile.h"

#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zm {
namespace {

// Writes the decimal digits of `value` at `out`; answers the end.
char* appendNumber(char* out, uint32_t value) {
    // Ten digits hold any uint32_t; the do-while makes 0 come out as "0".
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Digits are produced least significant first and copied back reversed: 407 gives '7','0','4',
    // written as "407".
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// Reads the file `name` of `thread` under `folder` ("/proc/self/task/" or "/proc/") into `buffer`, as
// CLGReadTaskFile does.
size_t readThreadFile(const char* folder, int32_t thread, const char* name, char* buffer, size_t size) {
    if (size == 0)
        return 0;
    // From here every failure still leaves an empty string in the buffer.
    buffer[0] = '\0';
    char path[64];
    const size_t folderLength = strlen(folder);
    memcpy(path, folder, folderLength);
    char* end = appendNumber(path + folderLength, static_cast<uint32_t>(thread));
    *end++ = '/';
    const size_t nameLength = strlen(name);
    // The path must hold folder, number, '/', name and its NUL; a longer one reads nothing.
    if (static_cast<size_t>(end - path) + nameLength + 1 > sizeof path)
        return 0;
    memcpy(end, name, nameLength + 1);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t filled = 0;
    // One byte is kept for the NUL; a read that returns 0 (end of file) or fails ends the loop.
    for (ssize_t count; filled < size - 1 && (count = read(fd, buffer + filled, size - 1 - filled)) > 0;)
        filled += static_cast<size_t>(count);
    close(fd);
    buffer[filled] = '\0';
    return filled;
}

} // namespace

size_t CLGReadTaskFile(int32_t thread, const char* name, char* buffer, size_t size) {
    return readThreadFile("/proc/self/task/", thread, name, buffer, size);
}

bool CLGForEachThread(void (*visit)(int32_t thread, void* argument), void* argument) {
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    alignas(8) char buffer[4096];
    for (;;) {
        const long count = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (count <= 0) {
            close(fd);
            // Zero means the directory was read to its end; a negative count is an error.
            return count == 0;
        }
        // Each entry: inode (8 bytes), offset (8), its length (2), type (1), then the name.
        for (long at = 0; at < count;) {
            uint16_t recordLength = 0;
            memcpy(&recordLength, buffer + at + 16, sizeof recordLength);
            const char* name = buffer + at + 19;
            int32_t thread = 0;
            // Only all-digit, non-empty names count, so "." and ".." are skipped.
            bool digits = *name != '\0';
            for (const char* letter = name; *letter; ++letter) {
                digits = digits && *letter >= '0' && *letter <= '9';
                thread = thread * 10 + (*letter - '0');
            }
            if (digits)
                visit(thread, argument);
            at += recordLength;
        }
    }
}

bool CLGThreadLives(int32_t thread) {
    // "PID (NAME) STATE ...": the name may hold blanks and parentheses, the state follows the last ")".
    char text[512];
    if (readThreadFile("/proc/", thread, "stat", text, sizeof text) == 0)
        return false;
    const char* state = strrchr(text, ')');
    // A missing ")" or a line cut off before the state counts as not living, as do Z and X.
    return state && state[1] == ' ' && state[2] != '\0' && state[2] != 'Z' && state[2] != 'X';
}

uint64_t CLGHexNumber(const char*& at) {
    uint64_t value = 0;
    for (;; ++at) {
        const char letter = *at;
        // Any other byte ends the number: "7f3a-" gives 0x7f3a and leaves `at` on '-'.
        if (letter >= '0' && letter <= '9')
            value = value * 16 + static_cast<uint64_t>(letter - '0');
        else if (letter >= 'a' && letter <= 'f')
            value = value * 16 + static_cast<uint64_t>(letter - 'a' + 10);
        else
            return value;
    }
}

} // namespace zm
