#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <llvm/Demangle/ItaniumDemangle.h>

namespace zm {

// Where the demangler's parser puts the nodes of one name, freed all at once: the parser never frees a
// node on its own.
class NodeArena {
public:
    template <typename T, typename... Args> T* makeNode(Args&&... args) {
        return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    void* allocateNodeArray(size_t count) {
        return allocate(count * sizeof(llvm::itanium_demangle::Node*),
                        alignof(llvm::itanium_demangle::Node*));
    }

private:
    void* allocate(size_t size, size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_used = 0;     // bytes taken of the last block
    size_t m_capacity = 0; // that block's size
};

} // namespace zm
