/*
 * Demangles a symbol only when it starts with "_Z", is at most kLongestMangled long and prints
 * within the allowance left; any other symbol comes back unchanged.
 */
#include "tools/symbol-names/SymbolNames.h"

#include "tools/symbol-names/MangledTree.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace zm {

std::string SymbolNames::readable(const char* symbol) {
    const std::string_view mangled(symbol);
    if (!mangled.starts_with("_Z") || mangled.size() > kLongestMangled)
        return std::string(mangled);
    const MangledTree tree(mangled);
    std::optional<std::string> name = tree.demangled(m_left);
    if (!name)
        return std::string(mangled);
    // Each shown name spends its length, so 4096 left fits 195 names of 21 characters.
    m_left -= std::min(m_left, name->size());
    return std::move(*name);
}

} // namespace zm
