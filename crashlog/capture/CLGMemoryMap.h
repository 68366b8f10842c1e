#pragma once

#include <cstdint>

namespace zm {

// One mapping of the process's memory map: [start, end) and what the process may do with it.
struct CLGMapping {
    uint64_t start;
    uint64_t end;
    bool readable;
    bool writable;
    bool executable;
};

// Calls `visit(mapping, argument)` for the mappings of the process's memory map (/proc/self/maps), in
// ascending address order, until it answers false. False when the map cannot be read. Crash time: only
// open, read and close, nothing allocated.
bool CLGForEachMapping(bool (*visit)(const CLGMapping& mapping, void* argument), void* argument);

template <typename Visit> bool CLGForEachMapping(Visit&& visit) {
    return CLGForEachMapping(
        [](const CLGMapping& mapping, void* argument) { return (*static_cast<Visit*>(argument))(mapping); }, &visit);
}

} // namespace zm
