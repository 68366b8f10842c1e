// Whatever a record names, the bound on a name's printed text must never be below what printing it
// writes: the crash tools print only names whose bound fits, so an understated bound is a hostile name
// let through. Names with a bound past the allowance are never printed, however much they would write.
#include "tools/symbol-names/MangledTree.h"
#include "tools/symbol-names/PrintedBound.h"
#include "tools/symbol-names/SymbolNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kAllowance = 1 << 20;
    if (size > zm::SymbolNames::kLongestMangled)
        return 0;
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const zm::MangledTree tree(name);
    if (!tree.root())
        return 0;
    const auto bound = zm::printedBound(*tree.root(), kAllowance);
    const auto text = tree.demangled(kAllowance);
    if (text.has_value() != bound.has_value() || (text && text->size() > *bound))
        std::abort();
    return 0;
}
