#pragma once

#include "crashlog/capture/CLGUnwindCursor.h"

#include <cstdint>

namespace zm {

struct CLGCrashImages;

// The frames of one thread: its program counter, then one return address per caller.
inline constexpr uint32_t kCLGFrameLimit = kCLGUnwindStepLimit - 1;

// Trivially constructible, so that a table of them in the arena costs nothing until used.
struct CLGThreadFrames {
    uint64_t addresses[kCLGFrameLimit];
    uint32_t count;
};

// Unwinds a thread that stands still (frozen, waiting in the kernel, or the caller's own stack above
// the caller) from `context`, its registers where it stopped, into `frames`: by the unwind tables
// (.eh_frame) of the images of `images`, so that frames of code without frame pointers (the C library,
// optimised builds, a leaf function or one stopped at its first instruction) are found too. The walk
// ends where the thread began (where the tables themselves end the stack), at the frame bound, or at
// a stack that cannot be read further. Wherever the tables end early, at code without an unwind entry
// (hand-written assembly, code built without tables, code made at run time) or at a frame they cannot
// step past, the caller is found without them and the tables take over again from there: a first
// frame in code without an entry takes the return address at the top of its stack (it is a leaf, or
// has kept nothing there yet); a later one the return address of the direct call into its function
// among the few words above its stack pointer; else the checked frame-pointer walk takes one step.
// Frames past the first must lie in an image of `images` (when given).
//
// Any thread may unwind any other: libunwind is driven through accessors of our own, which read the
// stack and the tables with CLGReadMemory (a corrupt stack ends the walk, it never faults) and find a
// frame's tables through `images`, never through the dynamic linker's list or its lock (which a frozen
// thread may hold). Crash time: nothing is allocated, nothing waits.
void CLGThreadUnwind(const CLGMachineContext& context, const CLGCrashImages* images, CLGThreadFrames& frames);

// Readies the unwinder ahead of any crash: its address space (allocated) and libunwind's own state,
// which it sets up at first use.
void CLGThreadUnwindPrepare();

} // namespace zm
