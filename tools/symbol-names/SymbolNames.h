#pragma once

#include <cstddef>
#include <string>

namespace zm {

// The names a person reads for the symbols of one report: a C++ name demangled as crash tools show it
// ("zm::Crashlog::crash()" for "_ZN2zm8Crashlog5crashEv"), any other name as it is.
//
// A mangled name's back-references each stand for everything they name, so a name of a few hundred
// bytes can stand for gigabytes of text. A name is demangled only when a bound on what it prints, taken
// from its parsed form before printing, fits in what is left of the report's allowance, and what it
// became is taken from that; a name past it is shown as it came.
class SymbolNames {
public:
    // No real name is longer; the parser's recursion stays shallow below it.
    static constexpr size_t kLongestMangled = 4096;

    explicit SymbolNames(size_t allowance)
        : m_left(allowance) {}

    std::string readable(const char* symbol);

private:
    size_t m_left;
};

} // namespace zm
