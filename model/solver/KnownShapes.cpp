/*
 * Keeps each shape string with the fewest steps it was met at, in one open-addressing table with
 * linear probing. Every query and insert goes through `find`. `insert` doubles the table before it
 * would pass half full, so every probe ends at the match or at a free slot.
 */
#include "model/solver/KnownShapes.h"

#include <functional>

namespace zm {

uint64_t KnownShapes::hashOf(std::string_view shape) {
    return std::hash<std::string_view>()(shape);
}

size_t KnownShapes::find(std::string_view shape, uint64_t hash) const {
    // The size starts at 1024 and only doubles, so it stays a power of two and the mask keeps the
    // hash's low bits.
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].shape && (m_slots[at].hash != hash || *m_slots[at].shape != shape))
        at = (at + 1) & mask;
    return at;
}

bool KnownShapes::contains(std::string_view shape, uint64_t hash, uint32_t depth) const {
    const Slot& slot = m_slots[find(shape, hash)];
    return slot.shape != nullptr && slot.depth <= depth;
}

uint32_t KnownShapes::depthOf(std::string_view shape, uint64_t hash) const {
    const Slot& slot = m_slots[find(shape, hash)];
    return slot.shape ? slot.depth : UINT32_MAX;
}

bool KnownShapes::insert(const std::string& shape, uint64_t hash, uint32_t depth) {
    size_t at = find(shape, hash);
    if (m_slots[at].shape) {
        if (m_slots[at].depth <= depth)
            return false;
        // Replacing a known shape keeps `m_size`: the slot now points at the new string with the
        // smaller depth.
        m_slots[at] = {hash, &shape, depth};
        return true;
    }
    // At most half full, so that probes stay short.
    if (2 * (m_size + 1) > m_slots.size()) {
        grow();
        at = find(shape, hash);
    }
    m_slots[at] = {hash, &shape, depth};
    ++m_size;
    return true;
}

void KnownShapes::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.shape)
            m_slots[find(*slot.shape, slot.hash)] = slot;
    }
}

} // namespace zm
