#include "crashlog/capture/CLGCrashImages.h"

#include "crashlog/capture/CLGMemory.h"
#include "crashlog/record/CLGRecordWriter.h"

#include <cstring>
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr size_t kPathLimit = 1024;
// More program headers than any image has; an image with more is left out.
constexpr size_t kHeaderLimit = 64;

// Adds an image, kept in address order as they come: the list is short and mostly ordered already.
bool addImage(CLGCrashImages& table, const char* path, const CLGImageFacts& facts) {
    if (table.count == kCLGImageLimit)
        return false;
    uint32_t at = table.count++;
    for (; at > 0 && table.images[at - 1].address > facts.address; --at)
        table.images[at] = table.images[at - 1];
    table.images[at] = {path, facts.address, facts.size, facts.uuid, facts.unwindIndex};
    return true;
}

void readProgramPath(CLGCrashImages& table) {
    const ssize_t length = readlink("/proc/self/exe", table.programPath, sizeof table.programPath - 1);
    table.programPath[length > 0 ? length : 0] = '\0';
}

// The program headers of the loaded object `map` (the program itself when `program`), copied into
// `headers`; answers how many, 0 when they cannot be read.
size_t readProgramHeaders(const link_map& map, bool program, ElfW(Phdr) (&headers)[kHeaderLimit]) {
    const void* at = nullptr;
    size_t count = 0;
    if (program) {
        at = reinterpret_cast<const void*>(getauxval(AT_PHDR));
        count = getauxval(AT_PHNUM);
    } else {
        // A library's ELF header lies at its load address.
        ElfW(Ehdr) header;
        if (!CLGReadMemory(reinterpret_cast<const void*>(map.l_addr), &header, sizeof header) ||
            memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
            return 0;
        at = reinterpret_cast<const void*>(map.l_addr + header.e_phoff);
        count = header.e_phnum;
    }
    if (!at || count == 0 || count > kHeaderLimit || !CLGReadMemory(at, headers, count * sizeof(ElfW(Phdr))))
        return 0;
    return count;
}

} // namespace

const CLGCrashImage* CLGCrashImages::containing(uint64_t address) const {
    // The last image that starts at or below the address.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (images[middle].address <= address)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0 || address - images[low - 1].address > images[low - 1].size)
        return nullptr;
    return &images[low - 1];
}

void CLGCrashImagesRead(CLGCrashImages& table) {
    table.count = 0;
    readProgramPath(table);
    const link_map* next = nullptr;
    if (!CLGReadMemory(&_r_debug.r_map, &next, sizeof next))
        return;
    // The program comes first, without a name. A node that cannot be read ends the walk.
    for (bool program = true; next && table.count < kCLGImageLimit; program = false) {
        link_map map;
        if (!CLGReadMemory(next, &map, sizeof map))
            return;
        ElfW(Phdr) headers[kHeaderLimit];
        if (const size_t count = readProgramHeaders(map, program, headers); count > 0)
            addImage(table, program ? table.programPath : map.l_name,
                     CLGImageFactsFromProgramHeaders(map.l_addr, headers, count));
        next = map.l_next;
    }
}

void CLGWriteBinaryImages(CLGRecordWriter& writer, const CLGCrashImages& table) {
    writer.beginLine("binary_images");
    writer.beginArray();
    for (uint32_t i = 0; i < table.count; ++i) {
        const CLGCrashImage& image = table.images[i];
        writer.beginObject();
        writer.checkedStringMember("path", image.path, kPathLimit);
        char uuid[kCLGUUIDStringSize];
        CLGUUIDString(image.uuid, uuid);
        writer.stringMember("uuid", uuid);
        writer.numberMember("address", image.address);
        writer.numberMember("size", image.size);
        writer.endObject();
    }
    writer.endArray();
    writer.endLine();
}

} // namespace zm
