#include "tools/symbol-names/SymbolNames.h"

#include "tools/symbol-names/MangledTree.h"
#include "tools/symbol-names/PrintedBound.h"
#include "tools/symbol-names/testing/HostileNames.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <pthread.h>

namespace zm {
namespace {

using testing::deepName;
using testing::exponentialName;

constexpr size_t kAllowance = 1 << 20;

TEST(SymbolNamesTest, CppNamesAreDemangledAndOtherNamesShownAsTheyCame) {
    const struct {
        const char* symbol;
        const char* shown;
    } cases[] = {
        {"_ZN2zm8Crashlog5crashEv", "zm::Crashlog::crash()"},
        {"_ZNSt6vectorIiSaIiEE9push_backERKi",
         "std::vector<int, std::allocator<int> >::push_back(int const&)"},
        // Frames of the crasher's threads, whose lambdas are invoked through a pack of no arguments.
        {"_ZSt13__invoke_implIvRZN4core12_GLOBAL__N_111SerialQueue5asyncESt8functionIFvvEEEUlvE_JEET_"
         "St14__invoke_otherOT0_DpOT1_",
         "void std::__invoke_impl<void, core::(anonymous namespace)::SerialQueue::async("
         "std::function<void ()>)::'lambda'()&>(std::__invoke_other, core::(anonymous namespace)::"
         "SerialQueue::async(std::function<void ()>)::'lambda'()&)"},
        {"_ZSt10__invoke_rIvRZN4core12_GLOBAL__N_111SerialQueue5asyncESt8functionIFvvEEEUlvE_JEENSt9"
         "enable_ifIX16is_invocable_r_vIT_T0_DpT1_EES9_E4typeEOSA_DpOSB_",
         "std::enable_if<is_invocable_r_v<void, core::(anonymous namespace)::SerialQueue::async("
         "std::function<void ()>)::'lambda'()&>, void>::type std::__invoke_r<void, core::(anonymous "
         "namespace)::SerialQueue::async(std::function<void ()>)::'lambda'()&>(core::(anonymous "
         "namespace)::SerialQueue::async(std::function<void ()>)::'lambda'()&)"},
        // A pack expanded once per element.
        {"_Z1fIJidEEvDpRKT_", "void f<int, double>(int const&, double const&)"},
        // Forms GCC writes that LLVM's parser does not take on its own: a scope written as a type, a
        // constructor inherited from a base, a conversion to a template, a transactional clone.
        {"_ZNKSt14default_deleteIA_hEclIhEENSt9enable_ifIXsrSt14is_convertibleIPA_T_PS0_E5valueEvE4typeEPS5_",
         "std::enable_if<std::is_convertible<unsigned char (*) [], unsigned char (*) []>::value, void>::type "
         "std::default_delete<unsigned char []>::operator()<unsigned char>(unsigned char*) const"},
        {"_ZN2zm13IntroExecutorCI1NS_10AIExecutorEENS1_3KeyERKSt10shared_ptrINS_14PlaygroundViewEERKS3_"
         "IN2ui4ViewEESC_",
         "zm::IntroExecutor::IntroExecutor(zm::AIExecutor::Key, std::shared_ptr<zm::PlaygroundView> const&, "
         "std::shared_ptr<ui::View> const&, std::shared_ptr<ui::View> const&)"},
        {"_ZNKSt10filesystem7__cxx114pathcvNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEv",
         "std::filesystem::__cxx11::path::operator std::__cxx11::basic_string<char, std::char_traits<char>, "
         "std::allocator<char> >() const"},
        {"_ZGTtNKSt11logic_error4whatEv", "transaction clone for std::logic_error::what() const"},
        {"_ZN2zm5crashEv.cold", "zm::crash() (.cold)"},
        {"main", "main"},
        {"", ""},
        // A type's mangling alone ("int"), and a name that only begins like a mangled one.
        {"i", "i"},
        {"_Zjunk", "_Zjunk"},
        // A conversion whose type is resolved to the template argument that names it: it cannot be printed.
        {"_ZN1AcvT_IS0_EEv", "_ZN1AcvT_IS0_EEv"},
    };
    SymbolNames names(kAllowance);
    for (const auto& c : cases)
        EXPECT_EQ(names.readable(c.symbol), c.shown) << c.symbol;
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

// How much of a new thread's stack is taken before its work starts: its thread-local blocks above all,
// which the thread sanitizer makes three quarters of a megabyte (its state for each thread lives there).
size_t stackTakenBeforeWork() {
    size_t taken = 0;
    const auto measure = [](void* argument) -> void* {
        pthread_attr_t attributes;
        void* lowest = nullptr;
        size_t size = 0;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstack(&attributes, &lowest, &size);
        pthread_attr_destroy(&attributes);
        const char here = 0;
        *static_cast<size_t*>(argument) = static_cast<size_t>(static_cast<const char*>(lowest) + size - &here);
        return nullptr;
    };
    pthread_t thread;
    if (pthread_create(&thread, nullptr, measure, &taken) == 0)
        pthread_join(thread, nullptr);
    return taken;
}

// Runs `work` on a thread of its own with `stackBytes` of stack left for it.
template <typename Work> void runWithStack(size_t stackBytes, Work work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes + stackTakenBeforeWork());
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<Work*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// The parser recurses once per level a name nests; a name nested thousands of levels deep, as a
// hostile one can be within the longest name taken, must not run a thread with a modest stack out of
// it. It is shown as it came.
TEST(SymbolNamesTest, ANameNestedFarDeeperThanAnyRealOneIsShownAsItCame) {
    const auto repeated = [](std::string_view text, size_t times) {
        std::string all;
        for (size_t i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::vector<std::string> names = {
        deepName(SymbolNames::kLongestMangled - 5),
        "_Z1f" + repeated("1aI", 1000) + "i" + repeated("E", 1000),
        "_Z1fIX" + repeated("ng", 2000) + "Li1EEEvv",
        "_Z1fI" + repeated("J", 2000) + "i" + repeated("E", 2000) + "Evv",
    };
    runWithStack(1 << 20, [&] {
        SymbolNames shown(kAllowance);
        for (const std::string& name : names)
            EXPECT_EQ(shown.readable(name.c_str()), name);
    });
}

// f<int, int, ...>(x<int>, x<int>, ...) with a long x: the pattern's own text, printed once per element
// of the pack, is most of the name.
std::string wideExpansion(int elements) {
    const std::string pattern(200, 'x');
    return "_Z1fIJ" + std::string(elements, 'i') + "EEvDp" + std::to_string(pattern.size()) + pattern +
           "IT_E";
}

// The bound must hold for every kind of node, above all those that print a part more than once or print
// text of their own making.
TEST(SymbolNamesTest, WhatANameIsPrintedIntoIsNeverMoreThanItsBound) {
    const std::vector<std::string> names = {
        wideExpansion(20),
        exponentialName(8),
        // An empty pack, whose expansion is printed and taken back.
        "_Z1fIJEEvDpT_",
        "_ZN1AIJEE1fIJidEEEvDpRA_T_",
        // sizeof...(pack) and a fold over a pack.
        "_Z1fIJidEEDTszspfp_Ev",
        "_Z1fIJidEEDTflplfp_EDpT_",
        // std::string spelt out in a constructor's name, floating-point literals spelt from their bits.
        "_ZNSsC1Ev",
        "_ZN1AIfLf3f800000EEC1Ev",
        "_ZN1AIeLe3fff8000000000000000EE1fEv",
        // Function pointers and arrays, printed around their names; references collapsed.
        "_Z1fPFPA3_ivERKPFviE",
        "_Z1fIRiEvOT_",
        "_ZZN1A1fEvENKUlvE_clEv",
        "_ZN1N1fB5cxx11Ev",
        "_ZTCN2zm1AE0_NS_1BE",
    };
    for (const std::string& name : names) {
        const MangledTree tree(name);
        ASSERT_NE(tree.root(), nullptr) << name;
        const std::optional<size_t> bound = printedBound(*tree.root(), kAllowance);
        ASSERT_TRUE(bound) << name;
        EXPECT_LE(tree.demangled(kAllowance)->size(), *bound) << name;
    }
}

} // namespace
} // namespace zm
