#pragma once

#include "crashlog/capture/CLGMachineContext.h"
#include "crashlog/capture/CLGStackBounds.h"
#include "crashlog/capture/CLGThreadFreeze.h"
#include "crashlog/capture/CLGThreadUnwind.h"

#include <cstddef>
#include <cstdint>
#include <signal.h>

namespace zm {

class CLGRecordWriter;
struct CLGCrashImages;

// The threads of this process while a crash record is written: those the record describes (at most
// kCLGThreadLimit, the crashed thread always) and the freeze that holds all of them still, described
// or not, however many there are. Everything lives in the structure, made ready at start; nothing is
// allocated. Trivially constructible, so that making it touches none of its pages: CLGThreadListCreate
// fills it.
struct CLGThreadList {
    int32_t task;
    // The thread writing the record.
    int32_t currentThread;
    // The thread that crashed: the faulting thread itself when recording from its signal.
    int32_t crashedThread;
    // The threads the record describes, in the order the kernel lists them, but that the crashed one
    // takes the place of the last of them when it lies further on.
    int32_t threads[kCLGThreadLimit];
    uint32_t count;
    // The threads the record leaves out: those past kCLGThreadLimit.
    uint32_t omitted;
    // The crashed thread's user context, when recording from its signal.
    const ucontext_t* userContext;
    bool registerDump;
    // The images whose unwind tables the stacks are walked by; every frame past a thread's first must
    // lie in one.
    const CLGCrashImages* images;
    // The freeze slot of thread i: its place in the list as first read (a thread that has ended by the
    // time it is asked to freeze is dropped from the list, but the slots stay where they are).
    uint16_t slotIndex[kCLGThreadLimit];
    // Whether thread i's slot holds its registers: it is frozen.
    bool frozen[kCLGThreadLimit];
    // What the walks of the threads' stacks share.
    CLGStackWalks walks;
    // The crashed thread's frames, walked before any other thread's.
    CLGThreadFrames crashedFrames;
    CLGFreeze freeze;
};

// Whether thread `index` could not be frozen (it blocks the freeze signal, or did not answer in time):
// it is walked from where it waits in the kernel, and the record says it was not frozen.
bool CLGThreadListUnfrozen(const CLGThreadList& list, uint32_t index);

// Lists the process's threads (from /proc/self/task) and chooses those the record describes. False,
// with a count of 0, when they cannot be listed.
bool CLGThreadListCreate(CLGThreadList& list, int32_t crashedThread, const ucontext_t* userContext,
                         bool registerDump, const CLGCrashImages* images);

// Freezes every thread of the process but the current one, described or not (CLGFreezeThreads): a
// described thread leaves its registers, and one that has ended meanwhile is dropped from the list.
// Answers whether all froze.
bool CLGThreadListSuspend(CLGThreadList& list);
// Lets every frozen thread go on.
bool CLGThreadListResume(CLGThreadList& list);

// Thread `index`'s registers: the crash's user context for the crashed thread, the registers another
// thread left in its slot, the writer's own for the current thread. False when none are known.
bool CLGThreadGetContext(const CLGThreadList& list, uint32_t index, CLGMachineContext& context);

// The "threads", "thread_state", "thread_names", "dispatch_queue_names" and "runtime" lines. Each
// thread's stack is unwound as its frames are written (CLGThreadUnwind), but the crashed thread's, which
// is unwound first (what the walks may spend following code without tables is its before any other
// thread's): the crashed thread's from the crash, a frozen thread's from the registers it left, the
// writer's own from where it stands. The
// "threads" line also lists the threads that could not be frozen ("unfrozen_threads": their index and
// their stack's bounds, where known) and counts those left out past the limit
// ("omitted_thread_count"), each only when there are any.
void CLGWriteThreads(CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteThreadState(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteThreadNames(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteQueueNames(const CLGThreadList& list, CLGRecordWriter& writer);
void CLGWriteRuntime(const CLGThreadList& list, CLGRecordWriter& writer);

} // namespace zm
