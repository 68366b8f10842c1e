#include "tools/symbol-names/NodeArena.h"

#include <algorithm>

namespace zm {

namespace {

// Most names need a block or two.
constexpr size_t kBlockSize = 4096;

} // namespace

void* NodeArena::allocate(size_t size, size_t alignment) {
    size_t start = (m_used + alignment - 1) / alignment * alignment;
    if (m_blocks.empty() || start + size > m_capacity) {
        // new[] aligns for any node; a node array larger than a block gets a block of its own.
        m_capacity = std::max(kBlockSize, size);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_capacity));
        start = 0;
    }
    m_used = start + size;
    return m_blocks.back().get() + start;
}

} // namespace zm
