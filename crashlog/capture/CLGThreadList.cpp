#include "crashlog/capture/CLGThreadList.h"

#include "crashlog/capture/CLGExceptionInfo.h"
#include "crashlog/capture/CLGFutex.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGSafeLog.h"
#include "crashlog/capture/CLGTaskFile.h"
#include "crashlog/capture/CLGUnfrozenThread.h"
#include "crashlog/record/CLGRecordWriter.h"
#include "platform/core/ThreadQueueLabels.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zm {
namespace {

// How long the writer waits for the threads to freeze (each has only to be scheduled and leave its
// registers: far less, even on a loaded machine), and a frozen thread for the writer to finish.
constexpr int64_t kFreezeWaitNanoseconds = 2'000'000'000;
constexpr int64_t kFrozenWaitNanoseconds = 10'000'000'000;
// How long a thread that blocks the freeze signal is waited for (from the moment all were asked), how
// often a thread that has not answered is looked at, and how long it must have run between two looks
// with the signal blocked all the while to count as running rather than about to run.
constexpr int64_t kBlockedWaitNanoseconds = 50'000'000;
constexpr int64_t kBlockedCheckNanoseconds = 10'000'000;
constexpr uint64_t kRunningBlockedNanoseconds = 1'000'000;
constexpr size_t kLabelLimit = 128;
constexpr size_t kNameSize = 64;

std::atomic<CLGFreezeSlot*> g_slots = nullptr;
// How many of the slots a freeze uses: those of the threads asked.
std::atomic<uint32_t> g_slotsInUse = 0;

std::atomic_ref<uint32_t> stateOf(CLGFreezeSlot& slot) {
    return std::atomic_ref<uint32_t>(slot.state);
}

std::atomic_ref<int32_t> threadOf(CLGFreezeSlot& slot) {
    return std::atomic_ref<int32_t>(slot.thread);
}

int32_t currentThreadId() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

bool moveState(CLGFreezeSlot& slot, uint32_t from, uint32_t to) {
    return stateOf(slot).compare_exchange_strong(from, to);
}

CLGFreezeSlot& slotOf(const CLGThreadList& list, uint32_t index) {
    return list.slots[list.slotIndex[index]];
}

// The calling thread's slot, or null when it has none.
CLGFreezeSlot* ownSlot() {
    CLGFreezeSlot* slots = g_slots.load();
    const int32_t self = currentThreadId();
    const uint32_t inUse = g_slotsInUse.load();
    for (uint32_t i = 0; slots && i < inUse; ++i) {
        if (threadOf(slots[i]).load() == self)
            return &slots[i];
    }
    return nullptr;
}

// Runs on a thread asked to freeze: leaves its registers in its slot and waits until released.
void freezeHandler(int, siginfo_t*, void* userContext) {
    const int savedErrno = errno;
    if (userContext)
        CLGThreadFreezeAnswer(*static_cast<const ucontext_t*>(userContext));
    errno = savedErrno;
}

// The kernel's name for `thread` into `name` (NUL-terminated, without the line feed); empty when it
// cannot be read.
void readThreadName(int32_t thread, char (&name)[kNameSize]) {
    size_t length = CLGReadTaskFile(thread, "comm", name, kNameSize);
    if (length > 0 && name[length - 1] == '\n')
        name[--length] = '\0';
}

// The thread ids listed in /proc/self/task, read with getdents64 (no allocation).
bool listThreads(CLGThreadList& list) {
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    alignas(8) char buffer[4096];
    for (;;) {
        const long count = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (count <= 0) {
            close(fd);
            return count == 0;
        }
        for (long at = 0; at < count;) {
            uint16_t recordLength = 0;
            memcpy(&recordLength, buffer + at + 16, sizeof recordLength);
            const char* name = buffer + at + 19;
            int32_t thread = 0;
            bool digits = *name != '\0';
            for (const char* letter = name; *letter; ++letter) {
                digits = digits && *letter >= '0' && *letter <= '9';
                thread = thread * 10 + (*letter - '0');
            }
            if (digits && list.known < kCLGFreezeLimit)
                list.threads[list.known++] = thread;
            else if (digits)
                ++list.unlisted;
            at += recordLength;
        }
    }
}

enum class FreezeWait { Answered, GivenUp, Ended };

// Waits until `thread`, asked through `slot`, has frozen or is given up: at `deadline`, or once
// `blockedDeadline` has passed while it keeps the freeze signal blocked and sleeps (it will not take
// the signal before something wakes it) or has run since the last look (it let no signal in meanwhile).
// A thread that has ended will never answer.
FreezeWait waitForFreeze(int32_t thread, CLGFreezeSlot& slot, int64_t blockedDeadline, int64_t deadline) {
    bool looked = false;
    uint64_t ranBefore = 0;
    for (uint32_t seen = CLGFreezeSlot::Requested;;) {
        const int64_t wake = CLGMonotonicNanoseconds() + kBlockedCheckNanoseconds;
        seen = CLGFutexWaitWhile(&slot.state, seen, wake < deadline ? wake : deadline);
        if (seen == CLGFreezeSlot::Frozen)
            return FreezeWait::Answered;
        const int64_t now = CLGMonotonicNanoseconds();
        if (now >= deadline)
            return FreezeWait::GivenUp;
        // A thread that is answering is about to be frozen.
        if (seen != CLGFreezeSlot::Requested)
            continue;
        const CLGThreadLook look = CLGThreadLookAt(thread, CLGFreezeSignal());
        if (look.gone)
            return FreezeWait::Ended;
        const bool ran = looked && look.ranNanoseconds - ranBefore >= kRunningBlockedNanoseconds;
        if (now >= blockedDeadline && look.blocks && (look.sleeps || ran))
            return FreezeWait::GivenUp;
        looked = true;
        ranBefore = look.ranNanoseconds;
    }
}

// Drops the threads that ended after they were listed: nothing of them is left to write.
void dropEnded(CLGThreadList& list, const bool (&ended)[kCLGFreezeLimit]) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < list.known; ++i) {
        if (ended[i])
            continue;
        list.threads[kept] = list.threads[i];
        list.slotIndex[kept] = list.slotIndex[i];
        list.frozen[kept] = list.frozen[i];
        ++kept;
    }
    for (uint32_t i = kept; i < list.known; ++i)
        list.frozen[i] = false;
    list.known = kept;
}

// Chooses the threads the record describes: the first kCLGThreadLimit, the crashed thread in place of
// the last of them when it lies further on.
void chooseDescribed(CLGThreadList& list) {
    list.count = list.known < kCLGThreadLimit ? list.known : static_cast<uint32_t>(kCLGThreadLimit);
    list.omitted = list.unlisted + list.known - list.count;
    for (uint32_t i = list.count; i < list.known; ++i) {
        if (list.threads[i] != list.crashedThread)
            continue;
        const uint32_t last = list.count - 1;
        std::swap(list.threads[i], list.threads[last]);
        std::swap(list.slotIndex[i], list.slotIndex[last]);
        std::swap(list.frozen[i], list.frozen[last]);
        break;
    }
}

bool ownContext(CLGMachineContext& context) {
    ucontext_t own;
    if (getcontext(&own) != 0)
        return false;
    context = CLGMachineContext::fromUserContext(own);
    return true;
}

} // namespace

int CLGFreezeSignal() {
    return SIGRTMIN + 6;
}

void CLGThreadFreezeAnswer(const ucontext_t& context) {
    CLGFreezeSlot* slot = ownSlot();
    if (!slot || !moveState(*slot, CLGFreezeSlot::Requested, CLGFreezeSlot::Answering))
        return;
    slot->context = CLGMachineContext::fromUserContext(context);
    if (moveState(*slot, CLGFreezeSlot::Answering, CLGFreezeSlot::Frozen)) {
        CLGFutexWake(&slot->state);
        CLGFutexWaitWhile(&slot->state, CLGFreezeSlot::Frozen, CLGMonotonicNanoseconds() + kFrozenWaitNanoseconds);
    }
}

bool CLGThreadAnsweringFreeze() {
    CLGFreezeSlot* slot = ownSlot();
    if (!slot)
        return false;
    const uint32_t state = stateOf(*slot).load();
    return state == CLGFreezeSlot::Answering || state == CLGFreezeSlot::Frozen;
}

bool CLGThreadFreezeInstall(CLGFreezeSlot* slots) {
    g_slots.store(slots);
    struct sigaction action{};
    action.sa_sigaction = freezeHandler;
    // On the alternate stack where the thread has one.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return sigaction(CLGFreezeSignal(), &action, nullptr) == 0;
}

bool CLGThreadListCreate(CLGThreadList& list, int32_t crashedThread, const ucontext_t* userContext,
                         bool registerDump, CLGFreezeSlot* slots, const CLGCrashImages* images) {
    list.task = static_cast<int32_t>(getpid());
    list.currentThread = currentThreadId();
    list.crashedThread = crashedThread;
    list.userContext = userContext;
    list.registerDump = registerDump;
    list.slots = slots;
    list.images = images;
    list.known = 0;
    list.count = 0;
    list.unlisted = 0;
    list.omitted = 0;
    if (!listThreads(list)) {
        CLGSafeLog("unable to get task threads\n");
        list.known = 0;
        list.unlisted = 0;
        return false;
    }
    for (uint32_t i = 0; i < list.known; ++i) {
        list.slotIndex[i] = static_cast<uint16_t>(i);
        list.frozen[i] = false;
    }
    chooseDescribed(list);
    CLGUnwindCacheEmpty(list.cache);
    return true;
}

bool CLGThreadListSuspend(CLGThreadList& list) {
    if (!list.slots)
        return list.known <= 1;
    // Every thread is asked at once, so that freezing takes one scheduling round, not one per thread.
    bool asked[kCLGFreezeLimit] = {};
    bool ended[kCLGFreezeLimit] = {};
    g_slotsInUse.store(list.known);
    for (uint32_t i = 0; i < list.known; ++i) {
        if (list.threads[i] == list.currentThread)
            continue;
        CLGFreezeSlot& slot = slotOf(list, i);
        stateOf(slot).store(CLGFreezeSlot::Requested);
        threadOf(slot).store(list.threads[i]);
        asked[i] = syscall(SYS_tgkill, list.task, list.threads[i], CLGFreezeSignal()) == 0;
        ended[i] = !asked[i] && errno == ESRCH;
    }
    const int64_t start = CLGMonotonicNanoseconds();
    bool all = true;
    for (uint32_t i = 0; i < list.known; ++i) {
        if (list.threads[i] == list.currentThread)
            continue;
        CLGFreezeSlot& slot = slotOf(list, i);
        if (asked[i]) {
            ended[i] = waitForFreeze(list.threads[i], slot, start + kBlockedWaitNanoseconds,
                                     start + kFreezeWaitNanoseconds) == FreezeWait::Ended;
        }
        // A thread that did not freeze in time must not wait later for a release that never comes.
        if (moveState(slot, CLGFreezeSlot::Requested, CLGFreezeSlot::Released) ||
            moveState(slot, CLGFreezeSlot::Answering, CLGFreezeSlot::Released)) {
            threadOf(slot).store(0);
            all = false;
            continue;
        }
        list.frozen[i] = true;
    }
    dropEnded(list, ended);
    chooseDescribed(list);
    return all;
}

bool CLGThreadListResume(CLGThreadList& list) {
    for (uint32_t i = 0; list.slots && i < list.known; ++i) {
        if (!list.frozen[i] || list.threads[i] == list.currentThread)
            continue;
        CLGFreezeSlot& slot = slotOf(list, i);
        stateOf(slot).store(CLGFreezeSlot::Released);
        CLGFutexWake(&slot.state);
        threadOf(slot).store(0);
        list.frozen[i] = false;
    }
    return true;
}

bool CLGThreadGetContext(const CLGThreadList& list, uint32_t index, CLGMachineContext& context) {
    if (index >= list.count)
        return false;
    const int32_t thread = list.threads[index];
    if (thread == list.crashedThread && list.userContext) {
        context = CLGMachineContext::fromUserContext(*list.userContext);
        return true;
    }
    if (thread == list.currentThread)
        return ownContext(context);
    if (list.slots && list.frozen[index]) {
        context = slotOf(list, index).context;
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
    uint64_t crashedIndex = uint64_t{list.count} + 1;
    // The stacks of the threads that could not be frozen, for the list after the frames.
    CLGStackBounds unfrozenStacks[kCLGThreadLimit];
    bool anyUnfrozen = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.threads[i] == list.crashedThread)
            crashedIndex = i;
        writer.beginArray();
        CLGThreadFrames frames;
        frames.count = 0;
        ucontext_t own;
        CLGMachineContext context;
        if (CLGThreadListUnfrozen(list, i)) {
            const CLGUnfrozenThread unfrozen = CLGUnfrozenThreadRead(list.threads[i]);
            CLGUnfrozenThreadUnwind(unfrozen, list.images, list.cache, frames);
            unfrozenStacks[i] = unfrozen.stack;
            anyUnfrozen = true;
        } else if (list.threads[i] == list.currentThread && !(list.threads[i] == list.crashedThread && list.userContext)) {
            // The writer's own stack from where it stands: from this frame, which stays in place while
            // the walk reads above it. What the cache holds of it from before may have changed.
            CLGUnwindCacheEmpty(list.cache);
            if (getcontext(&own) == 0)
                CLGThreadUnwind(CLGMachineContext::fromUserContext(own), list.images, list.cache, frames);
        } else if (CLGThreadGetContext(list, i, context)) {
            CLGThreadUnwind(context, list.images, list.cache, frames);
        }
        for (uint32_t k = 0; k < frames.count; ++k)
            CLGWriteStackFrame(writer, frames.addresses[k], nullptr, nullptr, 0, 0, 0);
        writer.endArray();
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
    writer.stringMember("objc_selector", nullptr);
    writer.endObject();
    writer.endLine();
}

} // namespace zm
