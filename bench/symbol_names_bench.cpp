// links: symbol_names
//
// Naming a crash record's C++ symbols: demangling a real frame's name (a thread's start through
// std::__invoke_r, and a long name of packs from nlohmann's JSON) beside the C++ runtime's own
// demangler, and refusing hostile names: one that would print gigabytes, refused after parsing and
// bounding it, and one nested thousands of levels deep, refused by the parser.

#include "tools/symbol-names/SymbolNames.h"
#include "tools/symbol-names/testing/HostileNames.h"

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <cxxabi.h>

namespace {

constexpr size_t kAllowance = 1 << 20;

const char* const kRealNames[] = {
    "_ZSt10__invoke_rIvRZN4core12_GLOBAL__N_111SerialQueue5asyncESt8functionIFvvEEEUlvE_JEENSt9enable_"
    "ifIX16is_invocable_r_vIT_T0_DpT1_EES9_E4typeEOSA_DpOSB_",
    "_ZN8nlohmann16json_abi_v3_11_26detail10make_arrayISt4pairIiNSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEEEJSA_SA_SA_SA_SA_SA_SA_SA_SA_SA_SA_EEESt5arrayIT_XsZT0_EEDpOT0_",
};

void BM_DemangleRealName(benchmark::State& state) {
    const char* name = kRealNames[state.range(0)];
    size_t characters = 0;
    for (auto _ : state) {
        zm::SymbolNames names(kAllowance);
        characters = names.readable(name).size();
    }
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_DemangleRealName)->DenseRange(0, 1);

void BM_CxaDemangleRealName(benchmark::State& state) {
    const char* name = kRealNames[state.range(0)];
    size_t characters = 0;
    for (auto _ : state) {
        int status = 0;
        char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        characters = text ? std::char_traits<char>::length(text) : 0;
        std::free(text);
    }
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_CxaDemangleRealName)->DenseRange(0, 1);

void BM_RefuseHostileName(benchmark::State& state) {
    const std::string name = state.range(0) == 0
                                 ? zm::testing::exponentialName(30)
                                 : zm::testing::deepName(zm::SymbolNames::kLongestMangled - 5);
    for (auto _ : state) {
        zm::SymbolNames names(kAllowance);
        if (names.readable(name.c_str()) != name)
            state.SkipWithError("a hostile name was demangled");
    }
    state.counters["bytes"] = double(name.size());
}
BENCHMARK(BM_RefuseHostileName)->Arg(0)->Arg(1);

} // namespace
