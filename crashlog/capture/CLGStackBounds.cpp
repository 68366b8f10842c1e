#include "crashlog/capture/CLGStackBounds.h"

#include "crashlog/capture/CLGMemoryMap.h"

namespace zm {
namespace {

// How far below a stack an overflowing stack pointer may lie: the kernel keeps a gap of 256 pages
// below the main thread's stack; a thread's guard is a page or a few.
constexpr uint64_t kGuardGap = uint64_t{1} << 20;

} // namespace

bool CLGStackSearch::consider(const CLGMapping& mapping) {
    const bool readWrite = mapping.readable && mapping.writable;
    if (m_stackPointer >= mapping.start && m_stackPointer < mapping.end) {
        if (readWrite)
            m_holding = {mapping.start, mapping.end};
    } else if (mapping.start > m_stackPointer && mapping.start - m_stackPointer <= kGuardGap && readWrite &&
               !m_above.known()) {
        m_above = {mapping.start, mapping.end};
    }
    return !m_holding.known() && !(mapping.start > m_stackPointer && mapping.start - m_stackPointer > kGuardGap);
}

CLGStackBounds CLGStackBoundsOf(uint64_t stackPointer) {
    CLGStackSearch search(stackPointer);
    CLGForEachMapping([&search](const CLGMapping& mapping) { return search.consider(mapping); });
    return search.found();
}

} // namespace zm
