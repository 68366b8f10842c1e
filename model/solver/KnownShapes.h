#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The expressions a search has met, by their bytes (see ExprShape). The bytes are not copied: each
// string added must stay where it is while the set is in use (a search's nodes hold them). An
// open-addressing table of hashes and pointers, since a search asks it for every child it makes;
// a caller that asks about the same bytes twice computes their hash once.
class KnownShapes {
public:
    static uint64_t hashOf(std::string_view shape);

    // Adds `shape`, met `depth` steps from a search's start; false when it was known already from
    // as few steps or fewer. Met from fewer, it takes the place of the shape known (whose string
    // may then go).
    bool insert(const std::string& shape, uint64_t hash, uint32_t depth = 0);
    bool insert(const std::string& shape) { return insert(shape, hashOf(shape)); }
    // Whether `shape` is known from `depth` steps or fewer.
    bool contains(std::string_view shape, uint64_t hash, uint32_t depth = UINT32_MAX) const;
    bool contains(std::string_view shape) const { return contains(shape, hashOf(shape)); }
    // The fewest steps `shape` is known from; UINT32_MAX when it is not known.
    uint32_t depthOf(std::string_view shape, uint64_t hash) const;
    size_t size() const { return m_size; }

private:
    struct Slot {
        uint64_t hash = 0;
        // Null for a free slot.
        const std::string* shape = nullptr;
        uint32_t depth = 0;
    };

    size_t find(std::string_view shape, uint64_t hash) const;
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    size_t m_size = 0;
};

} // namespace zm
