#pragma once

#include "crashlog/capture/CLGStackBounds.h"

#include <cstdint>

namespace zm {

// The process's memory map as a crash record's walks ask of it: read from the kernel once, at the first
// question (the threads stand still by then, and so does what they map), and kept, since the walks ask
// many times over and the map of a process with thousands of threads is megabytes long. Trivially
// constructible (the record's lives in the arena): empty it before its first question.
//
// Up to the kernel's default bound of mappings a process may have; past more, what lies beyond the
// mappings kept is not known.
inline constexpr uint32_t kCLGMappingLimit = 65536;

struct CLGProcessMap {
    struct Range {
        uint64_t start;
        uint64_t end;
    };
    // The mappings in ascending address order, and what the process may do in each (CLGProcessMap's
    // kReadable, kWritable, kExecutable bits).
    Range ranges[kCLGMappingLimit];
    uint8_t access[kCLGMappingLimit];
    uint32_t count;
    // Below this every mapping is among the ranges: 0 when the map could not be read, the start of the
    // first mapping left out when there are more than the ranges hold.
    uint64_t knownBelow;
    bool read;

    static constexpr uint8_t kReadable = 1;
    static constexpr uint8_t kWritable = 2;
    static constexpr uint8_t kExecutable = 4;

    // Forgets what it read: the map is read again at the next question.
    void empty() { read = false; }
    // Whether `address` lies in no executable mapping, so that nothing there is code (whatever its bytes
    // read as); false when that is not known.
    bool holdsNoCode(uint64_t address);
    // The stack of the thread whose stack pointer is `stackPointer` (CLGStackSearch).
    CLGStackBounds stackOf(uint64_t stackPointer);

private:
    void readOnce();
    // The index of the last mapping that starts at or below `address`; `count` when there is none.
    uint32_t lastStartingAtOrBelow(uint64_t address) const;
};

} // namespace zm
