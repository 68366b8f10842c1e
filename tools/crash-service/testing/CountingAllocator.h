/*
 * Wraps malloc and free as a ProtobufCAllocator whose data pointer is the object itself, so the
 * static callbacks can update its counters. Each block stores its size in a header placed before
 * what protobuf-c receives, and release subtracts that size from what is held.
 */
#pragma once

#include <protobuf-c/protobuf-c.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace zm::testing {

// An allocator for protobuf-c that counts what it holds: the most at once is what an unpacking took.
class CountingAllocator {
public:
    ProtobufCAllocator* get() { return &m_allocator; }
    size_t peak() const { return m_peak; }

private:
    // Using max_align_t's alignment keeps the returned pointer as aligned as malloc's own, and is
    // room enough for a size_t.
    static constexpr size_t kHeader = alignof(std::max_align_t);

    static void* allocate(void* data, size_t size) {
        auto* self = static_cast<CountingAllocator*>(data);
        auto* block = static_cast<char*>(std::malloc(size + kHeader));
        if (!block)
            return nullptr;
        *reinterpret_cast<size_t*>(block) = size;
        self->m_held += size;
        self->m_peak = std::max(self->m_peak, self->m_held);
        return block + kHeader;
    }
    static void release(void* data, void* pointer) {
        if (!pointer)
            return;
        char* block = static_cast<char*>(pointer) - kHeader;
        static_cast<CountingAllocator*>(data)->m_held -= *reinterpret_cast<size_t*>(block);
        std::free(block);
    }

    // Holds `this`, so the object must stay in place while protobuf-c uses get().
    ProtobufCAllocator m_allocator{allocate, release, this};
    size_t m_held = 0;
    size_t m_peak = 0;
};

} // namespace zm::testing
