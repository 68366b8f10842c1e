#include "crashlog/capture/CLGMemoryMap.h"

#include "crashlog/capture/CLGTaskFile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zm {
namespace {

// "start-end perms ..." at the start of a line of the map.
bool parseMapping(const char* line, CLGMapping& mapping) {
    const char* at = line;
    mapping.start = CLGHexNumber(at);
    if (*at++ != '-')
        return false;
    mapping.end = CLGHexNumber(at);
    if (*at++ != ' ' || strlen(at) < 3)
        return false;
    mapping.readable = at[0] == 'r';
    mapping.writable = at[1] == 'w';
    mapping.executable = at[2] == 'x';
    return mapping.end > mapping.start;
}

} // namespace

bool CLGForEachMapping(bool (*visit)(const CLGMapping& mapping, void* argument), void* argument) {
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Lines are cut out of a buffer refilled from the file; only each line's first fields matter, so
    // the rest of a long line is skipped.
    char buffer[4096];
    size_t filled = 0;
    bool skipping = false;
    bool going = true;
    const auto consider = [&](const char* line) {
        CLGMapping mapping;
        if (parseMapping(line, mapping))
            going = visit(mapping, argument);
    };
    // Whether the whole map has been read.
    bool ended = false;
    while (going) {
        const ssize_t count = read(fd, buffer + filled, sizeof buffer - 1 - filled);
        if (count <= 0) {
            ended = count == 0;
            break;
        }
        filled += static_cast<size_t>(count);
        buffer[filled] = '\0';
        char* line = buffer;
        for (char* end; going && (end = static_cast<char*>(memchr(line, '\n', filled - static_cast<size_t>(line - buffer))));
             line = end + 1) {
            *end = '\0';
            if (!skipping)
                consider(line);
            skipping = false;
        }
        const size_t rest = filled - static_cast<size_t>(line - buffer);
        if (rest == sizeof buffer - 1) {
            // A line longer than the buffer: its first fields are here, the rest is skipped.
            if (!skipping)
                consider(line);
            skipping = true;
            filled = 0;
        } else {
            memmove(buffer, line, rest);
            filled = rest;
        }
    }
    close(fd);
    return ended || !going;
}

} // namespace zm
