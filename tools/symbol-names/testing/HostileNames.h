#pragma once

#include <string>

namespace zm::testing {

// f(A, B<A, A>, B<B<A, A>, B<A, A> >, ...): every level names the one before twice, so 30 levels in
// 300 bytes demangle into gigabytes.
inline std::string exponentialName(int levels) {
    // The back-reference to the index-th thing named: S_, then S0_, S1_, ... in base 36.
    const auto reference = [](int index) {
        if (index == 0)
            return std::string("S_");
        std::string digits;
        for (int number = index - 1; digits.empty() || number > 0; number /= 36)
            digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[number % 36]);
        return "S" + digits + "_";
    };
    std::string name = "_Z1f1A";
    for (int level = 0; level < levels; ++level)
        name += "1BI" + reference(2 * level) + reference(2 * level) + "E";
    return name;
}

// f(int**...*): a name whose every character nests one level deeper.
inline std::string deepName(int levels) {
    return "_Z1f" + std::string(levels, 'P') + "i";
}

} // namespace zm::testing
