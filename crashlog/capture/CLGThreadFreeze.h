#pragma once

#include "crashlog/capture/CLGMachineContext.h"

#include <cstddef>
#include <cstdint>
#include <signal.h>

namespace zm {

// Thread ids lie below this (the kernel's highest pid_max on 64-bit): a set by thread id holds any
// thread a process can have.
inline constexpr uint32_t kCLGThreadIdLimit = 1u << 22;

// A set of thread ids, a bit each (512 KiB). Trivially constructible: the arena's zeroed pages are an
// empty set, and only the pages of the ids used are ever touched. Safe from any thread and in a signal
// handler.
struct CLGThreadSet {
    uint64_t words[kCLGThreadIdLimit / 64];

    bool contains(int32_t thread) const;
    // Adds `thread`; false when it was there already (another caller added it first).
    bool insert(int32_t thread);
    void remove(int32_t thread);
    // Empties the set of every id up to `highest`.
    void clear(int32_t highest);
};

// Where a thread the record describes leaves its registers: one slot per described thread. `state` is
// a word reached through std::atomic_ref; `context` is written only by the thread that moved the slot
// from Requested to Answering, and read once it is Frozen.
struct CLGFreezeSlot {
    enum State : uint32_t { Idle = 0, Requested = 1, Answering = 2, Frozen = 3, Released = 4 };
    int32_t thread;
    uint32_t state;
    CLGMachineContext context;
};

// The most threads a crash record describes: those that leave their registers.
inline constexpr size_t kCLGThreadLimit = 512;

// How every thread of a process but the one writing a crash record is frozen while it writes, however
// many threads there are: each is asked by a signal and, in its handler, marks itself settled and
// waits until the writer lets all of them go at once (the round moves on). A thread the record
// describes leaves its registers in its slot first. A thread the writer gives up on (it keeps the
// signal blocked, or has not answered in time) is marked settled by the writer instead; whichever of
// the two marks it first decides, so that a late answer never waits for a release that has been and
// gone, nor is counted twice. Prepared before any crash (in the capture context's writable region),
// trivially constructible; the fields are reached through std::atomic_ref.
struct CLGFreeze {
    // Odd while a freeze holds; the frozen threads wait while it stays so (a futex word).
    uint32_t round;
    // The answers so far, which the writer waits on (a futex word), and how many it waits for: the
    // answer that makes them all wakes it.
    uint32_t answers;
    uint32_t expected;
    // The slots in use: those of the threads the record describes.
    uint32_t slotCount;
    // The highest thread id asked.
    int32_t highest;
    CLGFreezeSlot slots[kCLGThreadLimit];
    // The threads asked, those settled (frozen or given up on), those answering now (from taking the
    // request to their release).
    CLGThreadSet asked;
    CLGThreadSet settled;
    CLGThreadSet answering;
};

// The real-time signal that asks a thread to freeze.
int CLGFreezeSignal();

// Installs the handler of the freeze signal for the freezes `freezes` (`count` of them: a process
// writes its own records with one, the children it makes theirs with another, and a child made by
// vfork shares them): a thread asked to freeze by one of them answers it and waits until released. The
// handler does nothing else (the writer unwinds every frozen thread itself), so it needs little stack:
// a thread without an alternate stack, with little of its own left, still answers. False when the
// kernel refuses.
bool CLGThreadFreezeInstall(CLGFreeze* const* freezes, size_t count);

// What the freeze handler does, for a thread stopped at `context`: when a freeze asks it, leaves its
// registers (when it has a slot), marks itself settled and waits until released; nothing otherwise
// (nor when it has answered already: a crash handler beneath which the freeze handler runs keeps the
// registers that handler left). A crash handler that waits for another thread's record calls it too:
// a freeze asked while the crash signal came in may have been handed over with it, its handler
// beneath the crash handler, where it would never run.
void CLGThreadFreezeAnswer(const ucontext_t& context);

// Whether the calling thread is answering a freeze (inside the freeze handler, between taking the
// request and its release).
bool CLGThreadAnsweringFreeze();

// The writer's side. Freezes every thread of this process but `current` with `freeze`: asks all at
// once, then waits until each has answered or is given up on (it keeps the signal blocked while it
// sleeps or runs, after a moment; it has ended; it has not answered in 2 s). Thread `described[k]`
// (k < `count`, at most kCLGThreadLimit) leaves its registers in slot k; `ended[k]` says whether it
// ended before it could freeze. Answers whether every thread froze. Crash time: nothing allocated.
bool CLGFreezeThreads(CLGFreeze& freeze, int32_t current, const int32_t* described, uint32_t count,
                      bool* ended);

// Whether the thread of slot `slot` froze: its registers are there.
bool CLGFreezeHolds(const CLGFreeze& freeze, uint32_t slot);

// Lets every thread `freeze` holds go on.
void CLGFreezeRelease(CLGFreeze& freeze);

} // namespace zm
