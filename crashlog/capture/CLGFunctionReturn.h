#pragma once

#include "crashlog/capture/CLGFrameRegisters.h"

#include <cstddef>
#include <cstdint>

namespace zm {

// What following a function's code reads of the process it runs in.
class CLGFrameMemory {
public:
    // `length` bytes at `address` into `bytes`; false when they cannot all be read.
    virtual bool read(uint64_t address, void* bytes, size_t length) = 0;
    // Whether a function may return to `address`: just after a call, in code the stack may run through.
    virtual bool returnsTo(uint64_t address) = 0;

protected:
    ~CLGFrameMemory() = default;
};

// Where a function returns: its return address, and its caller's registers as the return leaves them
// (the stack pointer past the return address, and those a call preserves, where they are known).
struct CLGFunctionReturn {
    uint64_t address;
    CLGFrameRegisters caller;
};

// Finds where the function a frame stands in returns, for code that has no unwind tables: by following
// its code from the frame's program counter `pc`, as the processor would run it, to the return it
// reaches, keeping the stack pointer and every register whose value can be known on the way (pushes and
// pops, room made and given back, a stack pointer kept in a register or on the stack and put back, a
// frame pointer's record left). The return address is then the word the return would take, so that
// neither a saved register nor a word left over from a call that has returned is ever taken for it,
// however many words the function keeps, whatever room it makes or however it aligns its stack.
//
// Where a conditional branch may go either way, the way that does not branch is followed first and the
// other afterwards (every way through a function keeps its stack alike); a way that comes round again
// to where it has been, leaves through a jump whose target it cannot read, or meets an instruction that
// sets the stack pointer to what it cannot know, is given up for the next. Nothing is found (false)
// when no way reaches a return within a few thousand instructions, when the word the return would take
// is not one `memory` may return to, or for code that cannot be read. Calls on the way are taken to
// return, leaving the registers a call preserves; stores on the way change the stack words they name.
// A function is taken to write the words its return takes only through its stack or frame pointer.
//
// Crash time: nothing is allocated, nothing waits; code and stack are read through `memory`.
bool CLGFollowToReturn(uint64_t pc, const CLGFrameRegisters& frame, CLGFrameMemory& memory,
                       CLGFunctionReturn& found);

// Readies the following ahead of any crash: a program bound lazily has the dynamic linker bind each of
// the decoder's functions at its first call.
void CLGFollowToReturnPrepare();

} // namespace zm
