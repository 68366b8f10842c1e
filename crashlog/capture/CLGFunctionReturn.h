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

// The ways one following tries at most (CLGFollowToReturn).
inline constexpr int kCLGWayLimit = 64;

// Which conditional branches a way through a function takes, by their number along the way, in
// ascending order. After a way that came to nothing the next takes the last branch that way met and did
// not take, goes as it went before that branch and takes none after it: each way takes at most one
// branch more than the way before, so no way takes more than kCLGWayLimit.
struct CLGWayChoices {
    uint16_t taken[kCLGWayLimit];
    uint32_t count;
};

// What following code spends and finds over all the walks of a crash record: a budget of instructions
// that all its ways share, so that the record is written in a bounded time whatever code the stacks run
// through; and, for each program counter followed, the way that reached a return from it (or that none
// did), so that another frame standing at the same place (a recursion, threads waiting in the same code)
// is followed along that way alone. Trivially constructible (a record's lives in the arena): start it
// (CLGFollowingStart) before its first following.
inline constexpr uint32_t kCLGFollowedLimit = 256;

struct CLGFollowing {
    struct Followed {
        // The program counter followed from; 0 in a place not used yet (nothing is found from 0).
        uint64_t pc;
        // Whether `way` reached a return from it.
        bool found;
        CLGWayChoices way;
    };
    // The instructions the ways may still follow.
    uint64_t stepsLeft;
    // A program counter's in its place by its address; a later one takes over the place.
    Followed followed[kCLGFollowedLimit];
};

// Starts `following` with `steps` instructions to follow and nothing followed yet.
void CLGFollowingStart(CLGFollowing& following, uint64_t steps);

// Finds where the function a frame stands in returns, for code that has no unwind tables: by following
// its code from the frame's program counter `pc`, as the processor would run it, to the return it
// reaches, keeping the stack pointer and every register whose value can be known on the way (pushes and
// pops, room made and given back, a stack pointer kept in a register or on the stack and put back, a
// frame pointer's record left). The return address is then the word the return would take, so that
// neither a saved register nor a word left over from a call that has returned is ever taken for it,
// however many words the function keeps, whatever room it makes or however it aligns its stack.
//
// Where a conditional branch may go either way, the way that does not branch is followed first and the
// other afterwards (every way through a function keeps its stack alike), at most kCLGWayLimit ways; a
// way that comes round again to where it has been, leaves through a jump whose target it cannot know,
// or meets an instruction that sets the stack pointer to what it cannot know, is given up for the next.
// A jump through a register or memory goes where what it reads says, when that is known: through the
// linkage table, or through a table of the function's own by a known index, whether the table holds
// addresses or offsets added to an address. Nothing is found (false) when no way reaches a return
// within 4,096 instructions, when the word the return would take is not one `memory` may return to, for
// code that cannot be read, when no way was found from `pc` before, or once `following` has spent its
// budget. Calls on the way are taken to return, leaving the registers a call preserves; stores on the
// way change the stack words they name, and what lies off the stack is read as it stands. A function
// is taken to write the words its return takes only through its stack or frame pointer.
//
// Crash time: nothing is allocated, nothing waits; code and stack are read through `memory`.
bool CLGFollowToReturn(uint64_t pc, const CLGFrameRegisters& frame, CLGFrameMemory& memory,
                       CLGFollowing& following, CLGFunctionReturn& found);

// Readies the following ahead of any crash: a program bound lazily has the dynamic linker bind each of
// the decoder's functions at its first call.
void CLGFollowToReturnPrepare();

} // namespace zm
