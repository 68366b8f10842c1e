#pragma once

#include "crashlog/capture/CLGMachineContext.h"
#include "crashlog/capture/CLGStackBounds.h"
#include "crashlog/capture/CLGThreadUnwind.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <signal.h>

namespace zm {

class CLGRecordWriter;
struct CLGCrashImages;

// The most threads a crash record describes; threads past it are left out (and counted), the crashed
// thread never.
inline constexpr size_t kCLGThreadLimit = 512;
// The most threads frozen while a record is written, described or not; threads past it are neither.
inline constexpr size_t kCLGFreezeLimit = 8192;

// Where a thread asked to freeze leaves its registers and waits: one slot per listed thread, prepared
// before any crash (in the capture context's writable region). The fields are reached through
// std::atomic_ref: the slots are trivially constructible, so that the arena's zeroed pages are idle
// slots and making them touches no page. `state` is a futex word; `context` is written only by the
// thread that moved the slot from Requested to Answering.
struct CLGFreezeSlot {
    enum State : uint32_t { Idle = 0, Requested = 1, Answering = 2, Frozen = 3, Released = 4 };
    int32_t thread;
    uint32_t state;
    CLGMachineContext context;
};

// The real-time signal that asks a thread to freeze.
int CLGFreezeSignal();

// Installs the handler of the freeze signal: a thread asked to freeze leaves its registers in its slot
// of `slots` (kCLGFreezeLimit of them) and waits until released. The handler does nothing
// else (the writer unwinds every frozen thread itself), so it needs little stack: a thread without an
// alternate stack, with little of its own left, still answers. False when the kernel refuses.
bool CLGThreadFreezeInstall(CLGFreezeSlot* slots);

// What the freeze handler does, for a thread stopped at `context`: when a freeze is asked of the
// calling thread, leaves its registers in its slot and waits until released; nothing otherwise (nor
// when it answers already: a crash handler beneath which the freeze handler runs keeps the registers
// that handler left). A crash handler that waits for another thread's record calls it too: a freeze
// asked while the crash signal came in may have been handed over with it, its handler beneath the
// crash handler, where it would never run.
void CLGThreadFreezeAnswer(const ucontext_t& context);

// Whether the calling thread is answering a freeze (inside the freeze handler, between taking the
// request and its release).
bool CLGThreadAnsweringFreeze();

// The threads of this process while a crash record is written. Everything lives in the structure and in
// the slots, both made ready at start; nothing is allocated. Trivially constructible, so that making it
// touches none of its pages: CLGThreadListCreate fills it.
struct CLGThreadList {
    int32_t task;
    // The thread writing the record.
    int32_t currentThread;
    // The thread that crashed: the faulting thread itself when recording from its signal.
    int32_t crashedThread;
    // Every thread listed, in the order the kernel lists them, but that the crashed one is moved up
    // among the first kCLGThreadLimit when it lies past them: all are frozen; the first `count` are
    // the threads the record describes.
    int32_t threads[kCLGFreezeLimit];
    uint32_t known;
    uint32_t count;
    // The threads past kCLGFreezeLimit, neither listed nor frozen.
    uint32_t unlisted;
    // The threads the record leaves out: those past kCLGThreadLimit, and the unlisted ones.
    uint32_t omitted;
    // The crashed thread's user context, when recording from its signal.
    const ucontext_t* userContext;
    bool registerDump;
    CLGFreezeSlot* slots;
    // The images whose unwind tables the stacks are walked by; every frame past a thread's first must
    // lie in one.
    const CLGCrashImages* images;
    // The slot of thread i: its place in the list as first read (a thread that has ended by the time it
    // is asked to freeze is dropped from the list, but the slots stay where they are).
    uint16_t slotIndex[kCLGFreezeLimit];
    // Whether thread i's slot holds its registers: it is frozen.
    bool frozen[kCLGFreezeLimit];
    // What the walks of the threads' stacks have read of memory.
    CLGUnwindCache cache;
};

// Whether thread `index` could not be frozen (it blocks the freeze signal, or did not answer in time):
// it is walked from where it waits in the kernel, and the record says it was not frozen.
bool CLGThreadListUnfrozen(const CLGThreadList& list, uint32_t index);

// Lists the process's threads (from /proc/self/task). False, with a count of 0, when they cannot be
// listed.
bool CLGThreadListCreate(CLGThreadList& list, int32_t crashedThread, const ucontext_t* userContext,
                         bool registerDump, CLGFreezeSlot* slots, const CLGCrashImages* images);

// Freezes every listed thread but the current one, described or not: all are asked at once, each leaves
// its registers, and those that have not frozen within a bounded wait are let go. A thread that keeps
// the freeze signal blocked while it sleeps or runs is waited for only a moment; a thread that has ended
// meanwhile is dropped from the list. Answers whether all froze.
bool CLGThreadListSuspend(CLGThreadList& list);
// Lets every frozen thread go on.
bool CLGThreadListResume(CLGThreadList& list);

// Thread `index`'s registers: the crash's user context for the crashed thread, the registers another
// thread left in its slot, the writer's own for the current thread. False when none are known.
bool CLGThreadGetContext(const CLGThreadList& list, uint32_t index, CLGMachineContext& context);

// The "threads", "thread_state", "thread_names", "dispatch_queue_names" and "runtime" lines. Each
// thread's stack is unwound as its frames are written (CLGThreadUnwind): the crashed thread's from the
// crash, a frozen thread's from the registers it left, the writer's own from where it stands. The
// "threads" line also lists the threads that could not be frozen ("unfrozen_threads": their index and
// their stack's bounds, where known) and counts those left out past the limit
// ("omitted_thread_count"), each only when there are any.
void CLGWriteThreads(CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteThreadState(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteThreadNames(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteQueueNames(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteRuntime(const CLGThreadList& list, CLGRecordWriter& writer);

} // namespace zm
