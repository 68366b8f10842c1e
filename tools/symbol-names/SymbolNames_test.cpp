#include "tools/symbol-names/SymbolNames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

constexpr size_t kAllowance = 1 << 20;

TEST(SymbolNamesTest, CppNamesAreDemangledAndOtherNamesShownAsTheyCame) {
    const struct {
        const char* symbol;
        const char* shown;
    } cases[] = {
        {"_ZN2zm8Crashlog5crashEv", "zm::Crashlog::crash()"},
        {"_ZNSt6vectorIiSaIiEE9push_backERKi", "std::vector<int, std::allocator<int> >::push_back(int const&)"},
        {"main", "main"},
        {"", ""},
        // A type's mangling alone ("int"), and a name that only begins like a mangled one.
        {"i", "i"},
        {"_Zjunk", "_Zjunk"},
    };
    SymbolNames names(kAllowance);
    for (const auto& c : cases)
        EXPECT_EQ(names.readable(c.symbol), c.shown) << c.symbol;
}

// f(A, B<A, A>, B<B<A, A>, B<A, A> >, ...): every level names the one before twice, so 30 levels in
// 300 bytes demangle into gigabytes.
std::string exponentialName(int levels) {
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

TEST(SymbolNamesTest, ANameThatWouldDemangleIntoMoreThanIsLeftIsShownAsItCame) {
    SymbolNames names(kAllowance);
    EXPECT_EQ(names.readable(exponentialName(3).c_str()),
              "f(A, B<A, A>, B<B<A, A>, B<A, A> >, B<B<B<A, A>, B<A, A> >, B<B<A, A>, B<A, A> > >)");
    const std::string huge = exponentialName(30);
    EXPECT_EQ(names.readable(huge.c_str()), huge);

    // What each name became is taken from the allowance, until the next one may not fit.
    SymbolNames few(4096);
    std::vector<std::string> shown;
    for (int i = 0; i < 200; ++i)
        shown.push_back(few.readable("_ZN2zm8Crashlog5crashEv"));
    EXPECT_EQ(shown.front(), "zm::Crashlog::crash()");
    EXPECT_EQ(shown.back(), "_ZN2zm8Crashlog5crashEv");
}

} // namespace
} // namespace zm
