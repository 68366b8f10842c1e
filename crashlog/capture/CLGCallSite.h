#pragma once

#include <cstdint>

namespace zm {

// Whether the bytes just before `address` are a call instruction (x86-64: E8 and a 32-bit displacement,
// or FF /2 through a register or memory), so that `address` can be a return address. The code is read
// with CLGReadMemory: unreadable code is no call.
bool CLGCallBefore(uint64_t address);

} // namespace zm
