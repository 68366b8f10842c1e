#pragma once

#include "crashlog/capture/CLGStackBounds.h"
#include "crashlog/capture/CLGThreadUnwind.h"

#include <cstdint>

namespace zm {

struct CLGCrashImages;

// What can be had of a thread that could not be frozen while a crash record was written (it blocks
// the freeze signal, or did not answer in time): where it waits in the kernel and the stack it waits
// on, as /proc tells them. Crash time: only system calls, nothing allocated.
struct CLGUnfrozenThread {
    // Both 0 while the thread runs: only a thread waiting in the kernel shows its registers.
    uint64_t stackPointer = 0;
    uint64_t pc = 0;
    CLGStackBounds stack;

    bool waiting() const { return pc != 0; }
};

// What the kernel says of a thread (of this process) that has not answered a signal yet.
struct CLGThreadLook {
    // It has ended: its status cannot be read, or it is a zombie.
    bool gone = false;
    // It keeps the signal blocked.
    bool blocks = false;
    // It waits in the kernel: neither running nor about to run.
    bool sleeps = false;
    // How long it has run on a processor, in nanoseconds.
    uint64_t ranNanoseconds = 0;
};

// Looks at `thread` through its status and scheduler statistics, with `signal` the one it was sent.
CLGThreadLook CLGThreadLookAt(int32_t thread, int signal);

// Where `thread` stands: its stack pointer and program counter when it waits in the kernel, and the
// stack that pointer lies in.
CLGUnfrozenThread CLGUnfrozenThreadRead(int32_t thread);

// The frames of a waiting thread, from its program counter up: its frame pointer is not known, so the
// walk takes the first frame record above its stack pointer (a link up the stack followed by a return
// address into an image) for it, and goes on by the unwind tables and the checked frame records. Only
// for a thread that stands still: one waiting in the kernel.
void CLGUnfrozenThreadUnwind(const CLGUnfrozenThread& thread, const CLGCrashImages* images, CLGStackWalks& walks,
                             CLGThreadFrames& frames);

} // namespace zm
