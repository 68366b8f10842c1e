/*
 * Builds a frame's register set from a machine context by copying the sixteen general registers
 * from the context's numbering into the processor's.
 */
#include "crashlog/capture/CLGFrameRegisters.h"

namespace zm {

// `kIndex[n]` is the context's slot for processor register n, for example slot `REG_RAX` for
// register 0.
CLGFrameRegisters CLGFrameRegisters::of(const CLGMachineContext& context, uint32_t known) {
    // The user context's index of each register, in the processor's numbering.
    static constexpr int kIndex[kCount] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP,
                                           REG_RSI, REG_RDI, REG_R8,  REG_R9,  REG_R10, REG_R11,
                                           REG_R12, REG_R13, REG_R14, REG_R15};
    // Starts from zero, so registers not named in `known` still read 0.
    CLGFrameRegisters registers{};
    for (int number = 0; number < kCount; ++number)
        registers.values[number] = static_cast<uint64_t>(context.registers[kIndex[number]]);
    // Bits above register 15 in `known` are dropped.
    registers.known = known & kAll;
    return registers;
}

} // namespace zm
