#pragma once

#include <cstddef>
#include <optional>

#include <llvm/Demangle/ItaniumDemangle.h>

namespace zm {

// The most characters printing `root` writes (those a pack expansion of no elements writes and takes
// back included), or nothing when that may be more than `most` or the tree loops back on itself.
//
// A node shared by back-references is printed wherever it is named, and a pack expansion prints its
// pattern once per element of the widest pack below it: the bound adds each node's own text to its
// parts' bounds, once per printing, over the shared nodes, so it takes time and memory in proportion
// to the tree, not to its text. Every node counts at least one character, so the bound also bounds the
// nodes printing visits.
std::optional<size_t> printedBound(const llvm::itanium_demangle::Node& root, size_t most);

} // namespace zm
