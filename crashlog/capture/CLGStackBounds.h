#pragma once

#include <cstdint>

namespace zm {

struct CLGMapping;

// The memory a thread's stack occupies: [low, high). Empty (both 0) when unknown.
struct CLGStackBounds {
    uint64_t low = 0;
    uint64_t high = 0;

    bool known() const { return high > low; }
    // Whether `size` bytes at `address` lie inside.
    bool holds(uint64_t address, uint64_t size) const {
        return known() && address >= low && address <= high && size <= high - address;
    }
};

// Finds the stack of the thread whose stack pointer is `stackPointer` among the process's mappings,
// offered in ascending address order: the readable and writable mapping that holds it, or, when the
// pointer has run into the guard below a stack (an overflow), the writable mapping just above it.
class CLGStackSearch {
public:
    explicit CLGStackSearch(uint64_t stackPointer)
        : m_stackPointer(stackPointer) {}

    // Considers the next mapping; false once none after it can change what is found.
    bool consider(const CLGMapping& mapping);
    CLGStackBounds found() const { return m_holding.known() ? m_holding : m_above; }

private:
    uint64_t m_stackPointer;
    CLGStackBounds m_holding;
    CLGStackBounds m_above;
};

// The stack of the thread whose stack pointer is `stackPointer` (CLGStackSearch), from the process's
// memory map. Crash time: only open, read and close on /proc/self/maps, nothing allocated.
CLGStackBounds CLGStackBoundsOf(uint64_t stackPointer);

} // namespace zm
