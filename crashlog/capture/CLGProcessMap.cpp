/*
 * Answers the record's walks from one copy of the memory map, read at the first question and kept
 * until empty() is called. Addresses at or above knownBelow fall outside what was kept. There
 * holdsNoCode answers false and stackOf falls back to CLGStackBoundsOf.
 */
#include "crashlog/capture/CLGProcessMap.h"

#include "crashlog/capture/CLGMemoryMap.h"

#include <algorithm>

namespace zm {

// read is set before the walk, so a failed read is not tried again before empty(). knownBelow
// stays UINT64_MAX when every mapping fit, and drops to 0 only when the file could not be read.
void CLGProcessMap::readOnce() {
    if (read)
        return;
    read = true;
    count = 0;
    knownBelow = UINT64_MAX;
    const bool mapRead = CLGForEachMapping([this](const CLGMapping& mapping) {
        if (count == kCLGMappingLimit) {
            knownBelow = mapping.start;
            return false;
        }
        ranges[count] = {mapping.start, mapping.end};
        access[count++] = static_cast<uint8_t>((mapping.readable ? kReadable : 0) | (mapping.writable ? kWritable : 0) |
                                               (mapping.executable ? kExecutable : 0));
        return true;
    });
    if (!mapRead)
        knownBelow = 0;
}

// upper_bound finds the first start above address and steps back one. With starts 0x1000 and
// 0x5000, address 0x3000 gives index 0, while 0x800 gives count.
uint32_t CLGProcessMap::lastStartingAtOrBelow(uint64_t address) const {
    const Range* after = std::upper_bound(ranges, ranges + count, address,
                                          [](uint64_t at, const Range& range) { return at < range.start; });
    return after == ranges ? count : static_cast<uint32_t>(after - ranges - 1);
}

bool CLGProcessMap::holdsNoCode(uint64_t address) {
    readOnce();
    if (address >= knownBelow)
        return false;
    const uint32_t at = lastStartingAtOrBelow(address);
    // An address past the end of the mapping found lies in a gap, so it holds no code.
    return at == count || address >= ranges[at].end || (access[at] & kExecutable) == 0;
}

CLGStackBounds CLGProcessMap::stackOf(uint64_t stackPointer) {
    readOnce();
    if (stackPointer >= knownBelow)
        return CLGStackBoundsOf(stackPointer);
    CLGStackSearch search(stackPointer);
    const uint32_t at = lastStartingAtOrBelow(stackPointer);
    // When no mapping starts at or below the pointer, the search begins at the first mapping.
    for (uint32_t k = at == count ? 0 : at; k < count; ++k) {
        const CLGMapping mapping{ranges[k].start, ranges[k].end, (access[k] & kReadable) != 0,
                                 (access[k] & kWritable) != 0, (access[k] & kExecutable) != 0};
        if (!search.consider(mapping))
            break;
    }
    return search.found();
}

} // namespace zm
