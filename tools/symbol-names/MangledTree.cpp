/*
 * Parses the mangled name once, in the constructor, and prints its tree only after printedBound
 * shows the text cannot pass `most`, returning nothing rather than printing otherwise.
 */
#include "tools/symbol-names/MangledTree.h"

#include "tools/symbol-names/PrintedBound.h"

#include <cstdlib>
#include <new>

namespace zm {

namespace itanium = llvm::itanium_demangle;

// m_parser is declared before m_root, so it is built before parse() fills m_root.
MangledTree::MangledTree(std::string_view mangled)
    : m_parser(mangled.data(), mangled.data() + mangled.size())
    , m_root(m_parser.parse()) {}

std::optional<std::string> MangledTree::demangled(size_t most) const {
    if (!m_root || !printedBound(*m_root, most))
        return std::nullopt;
    itanium::OutputBuffer out;
    if (!itanium::initializeOutputBuffer(nullptr, nullptr, out, 256))
        throw std::bad_alloc();
    m_root->print(out);
    std::string text(out.getBuffer(), out.getCurrentPosition());
    std::free(out.getBuffer());
    return text;
}

} // namespace zm
