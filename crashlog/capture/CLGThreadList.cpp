/*
 * Lists this process's threads for a crash record, holds them still, and writes their stacks, the
 * crashed thread's registers, their kernel names and their queue labels as record lines.
 * CLGThreadListCreate fills the fixed-size list and starts the stack walks that the whole record
 * shares. CLGThreadListSuspend then freezes the threads and drops any that ended, and
 * CLGThreadListResume releases them. The writers only read the list, except CLGWriteThreads, which
 * unwinds every thread. Each thread's registers come through CLGThreadGetContext, from the
 * signal's user context, the writer's own getcontext, or the thread's freeze slot.
 */
#include "crashlog/capture/CLGThreadList.h"

#include "crashlog/capture/CLGExceptionInfo.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGSafeLog.h"
#include "crashlog/capture/CLGTaskFile.h"
#include "crashlog/capture/CLGUnfrozenThread.h"
#include "crashlog/record/CLGRecordWriter.h"
#include "platform/core/ThreadQueueLabels.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace zm {
namespace {

constexpr size_t kLabelLimit = 128;
constexpr size_t kNameSize = 64;

int32_t currentThreadId() {
    // This is the kernel's thread id, which is compared against the listed thread ids and the
    // crashed thread id.
    return static_cast<int32_t>(syscall(SYS_gettid));
}

// The kernel's name for `thread` into `name` (NUL-terminated, without the line feed); empty when it
// cannot be read.
void readThreadName(int32_t thread, char (&name)[kNameSize]) {
    size_t length = CLGReadTaskFile(thread, "comm", name, kNameSize);
    // The check on length keeps an empty read from indexing name[-1].
    if (length > 0 && name[length - 1] == '\n')
        name[--length] = '\0';
}

// Drops the threads that ended after they were listed: nothing of them is left to write.
void dropEnded(CLGThreadList& list, const bool (&ended)[kCLGThreadLimit]) {
    uint32_t kept = 0;
    // This compacts the list in place. kept never passes i, so no entry is overwritten before it
    // is read. For example, ended {false, true, false} with threads [a, b, c] leaves [a, c] with
    // slotIndex [0, 2], so each kept thread still finds its own freeze slot.
    for (uint32_t i = 0; i < list.count; ++i) {
        if (ended[i])
            continue;
        list.threads[kept] = list.threads[i];
        list.slotIndex[kept] = list.slotIndex[i];
        list.frozen[kept] = list.frozen[i];
        ++kept;
    }
    list.count = kept;
}

// Unwinds thread `index` of `list` into `frames`; a thread that could not be frozen leaves its stack's
// bounds, where known, in `unfrozenStack`.
void unwindThread(CLGThreadList& list, uint32_t index, CLGThreadFrames& frames, CLGStackBounds& unfrozenStack) {
    frames.count = 0;
    const int32_t thread = list.threads[index];
    CLGMachineContext context;
    // The checks run in order: an unfrozen thread is read from the kernel. The writer's own thread
    // is walked from here, unless it is also the crashed thread with a signal context; then the
    // last branch starts it at the fault. Any other thread uses its frozen slot.
    if (CLGThreadListUnfrozen(list, index)) {
        const CLGUnfrozenThread unfrozen = CLGUnfrozenThreadRead(thread);
        CLGUnfrozenThreadUnwind(unfrozen, list.images, list.walks, frames);
        unfrozenStack = unfrozen.stack;
    } else if (thread == list.currentThread && !(thread == list.crashedThread && list.userContext)) {
        // The writer's own stack from where it stands: from this frame, which stays in place while the
        // walk reads above it. What the cache holds of it from before may have changed.
        CLGUnwindCacheEmpty(list.walks.cache);
        ucontext_t own;
        if (getcontext(&own) == 0)
            CLGThreadUnwind(CLGMachineContext::fromUserContext(own), list.images, list.walks, frames);
    } else if (CLGThreadGetContext(list, index, context)) {
        CLGThreadUnwind(context, list.images, list.walks, frames);
    }
}

// The registers are those inside this function, so a walk from them begins in the writer's own
// frames.
bool ownContext(CLGMachineContext& context) {
    ucontext_t own;
    if (getcontext(&own) != 0)
        return false;
    context = CLGMachineContext::fromUserContext(own);
    return true;
}

} // namespace

bool CLGThreadListCreate(CLGThreadList& list, int32_t crashedThread, const ucontext_t* userContext,
                         bool registerDump, const CLGCrashImages* images) {
    // The task is the process id.
    list.task = static_cast<int32_t>(getpid());
    list.currentThread = currentThreadId();
    list.crashedThread = crashedThread;
    list.userContext = userContext;
    list.registerDump = registerDump;
    list.images = images;
    list.count = 0;
    list.omitted = 0;
    // The first kCLGThreadLimit threads, the crashed one in place of the last of them when it lies
    // further on; the others are counted.
    const bool listed = CLGForEachThread([&list](int32_t thread) {
        // For example, with a limit of 3 and the kernel listing a, b, c, d, e where d crashed, the
        // result is threads [a, b, d] and omitted 2 (c and e).
        if (list.count < kCLGThreadLimit) {
            list.threads[list.count++] = thread;
            return;
        }
        ++list.omitted;
        if (thread == list.crashedThread)
            list.threads[kCLGThreadLimit - 1] = thread;
    });
    // Both counts are reset so that every writer sees an empty list; the walks are not started on
    // this path.
    if (!listed) {
        CLGSafeLog("unable to get task threads\n");
        list.count = 0;
        list.omitted = 0;
        return false;
    }
    for (uint32_t i = 0; i < list.count; ++i) {
        // Slots start out matching list positions; dropEnded later moves entries but keeps their
        // slot.
        list.slotIndex[i] = static_cast<uint16_t>(i);
        list.frozen[i] = false;
    }
    // This empties the read cache and the stack map, and sets the code-following budget for the
    // whole record.
    CLGStackWalksStart(list.walks);
    return true;
}

bool CLGThreadListSuspend(CLGThreadList& list) {
    bool ended[kCLGThreadLimit];
    const bool all = CLGFreezeThreads(list.freeze, list.currentThread, list.threads, list.count, ended);
    for (uint32_t i = 0; i < list.count; ++i)
        list.frozen[i] = CLGFreezeHolds(list.freeze, list.slotIndex[i]);
    dropEnded(list, ended);
    return all;
}

bool CLGThreadListResume(CLGThreadList& list) {
    CLGFreezeRelease(list.freeze);
    // Cleared so that no later context read uses registers from a slot the released thread has
    // left.
    for (uint32_t i = 0; i < list.count; ++i)
        list.frozen[i] = false;
    return true;
}

bool CLGThreadGetContext(const CLGThreadList& list, uint32_t index, CLGMachineContext& context) {
    if (index >= list.count)
        return false;
    const int32_t thread = list.threads[index];
    // The crash's context takes precedence, even when the crashed thread is the writer itself.
    if (thread == list.crashedThread && list.userContext) {
        context = CLGMachineContext::fromUserContext(*list.userContext);
        return true;
    }
    if (thread == list.currentThread)
        return ownContext(context);
    if (list.frozen[index]) {
        context = list.freeze.slots[list.slotIndex[index]].context;
        return true;
    }
    CLGSafeLog("failed to get thread state\n");
    return false;
}

bool CLGThreadListUnfrozen(const CLGThreadList& list, uint32_t index) {
    return index < list.count && list.threads[index] != list.currentThread && !list.frozen[index];
}

void CLGWriteThreads(CLGThreadList& list, CLGRecordWriter& writer) {
    writer.beginLine("threads");
    writer.beginArray();
    // count + 1 means "not listed". It lies outside every index, so every thread takes the
    // ordinary branch, and crashed_thread is written as that value; for example, count 5 gives 6.
    uint64_t crashedIndex = uint64_t{list.count} + 1;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.threads[i] == list.crashedThread)
            crashedIndex = i;
    }
    // The stacks of the threads that could not be frozen, for the list after the frames.
    CLGStackBounds unfrozenStacks[kCLGThreadLimit];
    if (crashedIndex < list.count)
        unwindThread(list, static_cast<uint32_t>(crashedIndex), list.crashedFrames, unfrozenStacks[crashedIndex]);
    bool anyUnfrozen = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        writer.beginArray();
        CLGThreadFrames frames;
        if (i != crashedIndex)
            unwindThread(list, i, frames, unfrozenStacks[i]);
        const CLGThreadFrames& written = i == crashedIndex ? list.crashedFrames : frames;
        for (uint32_t k = 0; k < written.count; ++k)
            CLGWriteStackFrame(writer, written.addresses[k], nullptr, nullptr, 0, 0, 0);
        writer.endArray();
        // Frozen state does not change while writing, so this matches the listing loop below.
        anyUnfrozen = anyUnfrozen || CLGThreadListUnfrozen(list, i);
    }
    writer.endArray();
    writer.numberMember("crashed_thread", crashedIndex);
    writer.numberMember("thread_count", list.count);
    if (anyUnfrozen) {
        writer.key("unfrozen_threads");
        writer.beginArray();
        for (uint32_t i = 0; i < list.count; ++i) {
            if (!CLGThreadListUnfrozen(list, i))
                continue;
            writer.beginObject();
            writer.numberMember("index", i);
            // Bounds are written only when CLGUnfrozenThreadRead could find them.
            if (unfrozenStacks[i].known()) {
                writer.numberMember("stack_low", unfrozenStacks[i].low);
                writer.numberMember("stack_high", unfrozenStacks[i].high);
            }
            writer.endObject();
        }
        writer.endArray();
    }
    if (list.omitted > 0)
        writer.numberMember("omitted_thread_count", list.omitted);
    writer.endLine();
}

void CLGWriteThreadState(const CLGThreadList& list, CLGRecordWriter& writer) {
    writer.beginLine("thread_state");
    writer.beginObject();
    // With registerDump off the object stays empty; otherwise only the first listed thread that is
    // the crashed thread with a known context is written.
    for (uint32_t i = 0; list.registerDump && i < list.count; ++i) {
        CLGMachineContext context{};
        if (list.threads[i] != list.crashedThread || !CLGThreadGetContext(list, i, context))
            continue;
        for (const CLGRegisterName& name : kCLGRegisterNames)
            writer.numberMember(name.name, static_cast<uint64_t>(context.registers[name.index]));
        break;
    }
    writer.endObject();
    writer.endLine();
}

void CLGWriteThreadNames(const CLGThreadList& list, CLGRecordWriter& writer) {
    writer.beginLine("thread_names");
    writer.beginArray();
    for (uint32_t i = 0; i < list.count; ++i) {
        char name[kNameSize];
        readThreadName(list.threads[i], name);
        // There is one element per listed thread, in the same order as "threads", even when the
        // name is empty.
        writer.stringElement(name);
    }
    writer.endArray();
    writer.endLine();
}

void CLGWriteQueueNames(const CLGThreadList& list, CLGRecordWriter& writer) {
    writer.beginLine("dispatch_queue_names");
    writer.beginArray();
    for (uint32_t i = 0; i < list.count; ++i) {
        const char* label = core::ThreadQueueLabels::labelOf(list.threads[i]);
        size_t length = 0;
        // A label is written only when CLGReadString accepts it within kLabelLimit bytes;
        // otherwise an empty string keeps the array aligned with the threads.
        if (label && CLGReadString(label, kLabelLimit, &length))
            writer.stringElement(label, length);
        else
            writer.stringElement("");
    }
    writer.endArray();
    writer.endLine();
}

void CLGWriteRuntime(const CLGThreadList&, CLGRecordWriter& writer) {
    // No message-send routine exists here, so no selector is ever being sent.
    writer.beginLine("runtime");
    writer.beginObject();
    // The selector member is always written, as null.
    writer.stringMember("objc_selector", nullptr);
    writer.endObject();
    writer.endLine();
}

} // namespace zm
