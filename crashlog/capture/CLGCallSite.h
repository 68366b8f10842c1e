#pragma once

#include <cstdint>

namespace zm {

// The call instruction a return address follows, as the code before it reads (x86-64): a direct call
// (E8 and a 32-bit displacement) names where it went; an indirect one (FF /2, through a register or
// memory) does not.
struct CLGCallSite {
    bool direct = false;
    // Where a direct call went.
    uint64_t target = 0;
};

// Whether the bytes just before `address` are a call instruction, so that `address` can be a return
// address; the call in `site`. The code is read with CLGReadMemory: unreadable code is no call.
bool CLGCallBefore(uint64_t address, CLGCallSite& site);

} // namespace zm
