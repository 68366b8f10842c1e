#pragma once

#include "crashlog/capture/CLGFrameRegisters.h"
#include "crashlog/capture/CLGFunctionReturn.h"
#include "crashlog/capture/CLGProcessMap.h"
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

// What the walks of one crash record have read of memory, kept from one walk to the next: libunwind
// reads the tables a byte at a time, each byte as a whole word, and goes back and forth between the
// index, the descriptions and the stack, so memory is read through the kernel a line at a time and the
// lines are kept, each in its place by its address. The images and the frozen threads' stacks do not
// change while a record is written, so a line read for one walk serves the next; a cache must be
// emptied before it serves a walk of memory that has changed since (the walker's own stack).
// Trivially constructible (the record's lives in the arena): empty it before its first use.
inline constexpr uint64_t kCLGUnwindLineSize = 256;
inline constexpr uint64_t kCLGUnwindLineCount = 256;

struct CLGUnwindCache {
    struct Line {
        // The line's address; 1 (no line's) while empty.
        uint64_t address;
        alignas(8) uint8_t bytes[kCLGUnwindLineSize];
    };
    Line lines[kCLGUnwindLineCount];
    // The process the lines are read from: the walker's.
    int32_t process;
};

void CLGUnwindCacheEmpty(CLGUnwindCache& cache);

// What the walks of one crash record's stacks share, kept from one walk to the next: the memory they
// have read, the process's memory map (where code can run, where each stack lies), and what following
// code without tables has spent and found, within a budget for the whole record. Trivially
// constructible (the record's lives in the arena): start it before its first walk.
struct CLGStackWalks {
    CLGUnwindCache cache;
    CLGProcessMap map;
    CLGFollowing following;
};

// Readies `walks` for a new record: nothing read yet, and the record's whole budget for following code.
void CLGStackWalksStart(CLGStackWalks& walks);

// Unwinds a thread that stands still (frozen, waiting in the kernel, or the caller's own stack above
// the caller) from `context`, its registers where it stopped (those `knownRegisters` names, by
// CLGFrameRegisters' bits), into `frames`: by the unwind tables (.eh_frame) of the images of `images`,
// so that frames of code without frame pointers (the C library, optimised builds, a leaf function or
// one stopped at its first instruction) are found too. The walk ends where the thread began (where the
// tables themselves end the stack), at the frame bound, or at a stack that cannot be read further.
// Wherever the tables end early, at code without an unwind entry (hand-written assembly, code built
// without tables, code made at run time, none at all after a call through a null pointer) or at a
// frame they cannot step past, the caller is found without them and the tables take over again from
// there: code without an entry is followed to its return (CLGFollowToReturn), whatever it keeps on its
// stack, so that no saved register or word left over from an earlier call is taken for its return
// address; no code at all (a call through a null pointer, or into memory that is not executable,
// whatever its bytes read as) returns to the top of the thread's stack; failing those (code whose way
// out cannot be followed, or once the record's walks have spent their budget for following code), the
// checked frame-pointer walk takes one step.
// Frames past the first must lie in an image of `images` (when given); the first is the program
// counter, whatever it is (0 after a call through a null pointer).
//
// Any thread may unwind any other: libunwind is driven through accessors of our own, which read the
// stack and the tables with CLGReadMemory (a corrupt stack ends the walk, it never faults) and find a
// frame's tables through `images`, never through the dynamic linker's list or its lock (which a frozen
// thread may hold). Crash time: nothing is allocated, nothing waits.
// Memory is read through `walks`' cache.
void CLGThreadUnwind(const CLGMachineContext& context, const CLGCrashImages* images, CLGStackWalks& walks,
                     CLGThreadFrames& frames, uint32_t knownRegisters = CLGFrameRegisters::kAll);

// Readies the unwinder ahead of any crash: libunwind's calls bound (CLGBindImageNow), its address space
// (allocated), libunwind's own state, which it sets up at first use, and the following of code without
// tables (CLGFollowToReturnPrepare).
void CLGThreadUnwindPrepare();

} // namespace zm
