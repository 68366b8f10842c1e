#pragma once

#include "tools/symbol-names/NameParser.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <llvm/Demangle/ItaniumDemangle.h>

namespace zm {

// One mangled C++ name as LLVM's demangler parses it. A back-reference shares the node it names, so
// the tree takes memory in proportion to the name however long its text would be; the text is only
// printed when it fits.
class MangledTree {
public:
    explicit MangledTree(std::string_view mangled);

    MangledTree(const MangledTree&) = delete;
    MangledTree& operator=(const MangledTree&) = delete;

    // The whole name's tree, nullptr when the name is not one the parser takes.
    const llvm::itanium_demangle::Node* root() const { return m_root; }

    // The demangled name, or nothing when it is not a name or could be longer than `most` characters.
    std::optional<std::string> demangled(size_t most) const;

private:
    NameParser m_parser;
    const llvm::itanium_demangle::Node* m_root;
};

} // namespace zm
