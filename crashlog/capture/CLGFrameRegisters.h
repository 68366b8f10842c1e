#pragma once

#include "crashlog/capture/CLGMachineContext.h"

#include <cstdint>

namespace zm {

// The general-purpose registers of one frame, by the processor's own numbers (rax, rcx, rdx, rbx, rsp,
// rbp, rsi, rdi, r8 ... r15), each with whether its value is known: a thread's registers where it
// stopped are, a caller's are only as far as its callee's way out shows them. Trivially constructible;
// `CLGFrameRegisters registers{}` knows none.
struct CLGFrameRegisters {
    static constexpr int kCount = 16;
    static constexpr int kRsp = 4;
    static constexpr int kRbp = 5;
    // rbx, rbp and r12 ... r15: the registers a call leaves as they were.
    static constexpr uint32_t kPreservedByCalls = 1u << 3 | 1u << kRbp | 0xf000u;
    static constexpr uint32_t kAll = 0xffffu;

    uint64_t values[kCount];
    // Bit n: values[n] is register n's.
    uint32_t known;

    bool has(int number) const { return (known >> number & 1u) != 0; }
    void set(int number, uint64_t value) {
        values[number] = value;
        known |= 1u << number;
    }
    void forget(int number) { known &= ~(1u << number); }

    uint64_t stackPointer() const { return values[kRsp]; }
    uint64_t framePointer() const { return values[kRbp]; }

    // The registers of `context` that `known` names (kAll: every one).
    static CLGFrameRegisters of(const CLGMachineContext& context, uint32_t known = kAll);
};

} // namespace zm
