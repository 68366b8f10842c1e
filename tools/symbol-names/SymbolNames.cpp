#include "tools/symbol-names/SymbolNames.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace zm {

namespace {

// No real name is this long; the demangler's recursion stays shallow below it.
constexpr size_t kLongestMangled = 4096;
// What one character of a mangled name can print at most, without back-references ("Ss" in a
// constructor's name is the whole "std::basic_string<char, std::char_traits<char>, ...>").
constexpr size_t kPrintedPerCharacter = 64;

bool isSequenceDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// The most `mangled` can print, `ceiling` when it is more. A back-reference (S_, S0_, T_, T0_, and fp
// and fL for a function's parameters) prints at most everything printed before it again, a pack
// expansion (Dp) at most one copy of its pattern per character of the name. Letters of identifiers
// taken for these only make the bound larger.
size_t printedBound(std::string_view mangled, size_t ceiling) {
    size_t bound = 0;
    const auto grow = [&](size_t factor) {
        const bool past = ceiling < kPrintedPerCharacter || bound > (ceiling - kPrintedPerCharacter) / factor;
        bound = past ? ceiling : bound * factor + kPrintedPerCharacter;
    };
    for (size_t i = 0; i < mangled.size() && bound < ceiling; ++i) {
        const std::string_view rest = mangled.substr(i);
        if (rest.starts_with("Dp")) {
            grow(mangled.size());
            ++i;
        } else if (rest.starts_with("fp") || rest.starts_with("fL")) {
            grow(2);
            ++i;
        } else if (rest[0] == 'S' || rest[0] == 'T') {
            const size_t end = std::find_if_not(rest.begin() + 1, rest.end(), isSequenceDigit) - rest.begin();
            const bool reference = end < rest.size() && rest[end] == '_';
            grow(reference ? 2 : 1);
            if (reference)
                i += end;
        } else {
            grow(1);
        }
    }
    return std::min(bound, ceiling);
}

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

} // namespace

std::string SymbolNames::readable(const char* symbol) {
    const std::string_view mangled(symbol);
    if (!mangled.starts_with("_Z") || mangled.size() > kLongestMangled || printedBound(mangled, m_left + 1) > m_left)
        return std::string(mangled);
    int status = 0;
    const std::unique_ptr<char, FreeDeleter> demangled(abi::__cxa_demangle(symbol, nullptr, nullptr, &status));
    if (status != 0 || !demangled)
        return std::string(mangled);
    std::string name(demangled.get());
    m_left -= std::min(m_left, name.size());
    return name;
}

} // namespace zm
