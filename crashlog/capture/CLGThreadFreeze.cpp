#include "crashlog/capture/CLGThreadFreeze.h"

#include "crashlog/capture/CLGFutex.h"
#include "crashlog/capture/CLGTaskFile.h"
#include "crashlog/capture/CLGUnfrozenThread.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace zm {
namespace {

// How long the writer waits for all threads to answer at most (each has only to be scheduled and
// leave its registers: far less, even on a loaded machine), and a frozen thread for the writer to let
// it go.
constexpr int64_t kFreezeWaitNanoseconds = 2'000'000'000;
constexpr int64_t kFrozenWaitNanoseconds = 10'000'000'000;
// How long after the threads were asked one that keeps the freeze signal blocked is given up on (it
// sleeps: it will not take the signal before something wakes it; or it has run since the last look:
// it let no signal in meanwhile), how often the writer looks again at the threads that have not
// answered, and how long one must have run between two looks to count as running rather than about
// to run.
constexpr int64_t kBlockedWaitNanoseconds = 50'000'000;
constexpr int64_t kBlockedCheckNanoseconds = 10'000'000;
constexpr uint64_t kRunningBlockedNanoseconds = 1'000'000;
// The freezes a thread may be asked by (the process's and its children's).
constexpr size_t kFreezeCount = 2;

std::atomic<CLGFreeze*> g_freezes[kFreezeCount] = {};

template <typename T> std::atomic_ref<T> atomic(T& value) {
    return std::atomic_ref<T>(value);
}

template <typename T> std::atomic_ref<const T> atomic(const T& value) {
    return std::atomic_ref<const T>(value);
}

int32_t currentThreadId() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

bool isThreadId(int32_t thread) {
    return thread > 0 && static_cast<uint32_t>(thread) < kCLGThreadIdLimit;
}

bool holds(uint32_t round) {
    return round % 2 == 1;
}

bool moveState(CLGFreezeSlot& slot, uint32_t from, uint32_t to) {
    return atomic(slot.state).compare_exchange_strong(from, to);
}

// `thread`'s slot in `freeze`, or null when the record does not describe it.
CLGFreezeSlot* slotOf(CLGFreeze& freeze, int32_t thread) {
    const uint32_t count = atomic(freeze.slotCount).load();
    for (uint32_t i = 0; i < count && i < kCLGThreadLimit; ++i) {
        if (atomic(freeze.slots[i].thread).load() == thread)
            return &freeze.slots[i];
    }
    return nullptr;
}

// Takes a slot back from a thread that has not frozen: its registers will not be read, and it will not
// leave them. False when it has frozen meanwhile.
bool revoke(CLGFreezeSlot& slot) {
    return moveState(slot, CLGFreezeSlot::Requested, CLGFreezeSlot::Released) ||
           moveState(slot, CLGFreezeSlot::Answering, CLGFreezeSlot::Released);
}

// Leaves the registers of a thread the record describes in its slot (nothing for a thread without one);
// false when the slot was taken back first.
bool leaveRegisters(CLGFreezeSlot* slot, const ucontext_t& context) {
    if (!slot)
        return true;
    if (!moveState(*slot, CLGFreezeSlot::Requested, CLGFreezeSlot::Answering))
        return false;
    slot->context = CLGMachineContext::fromUserContext(context);
    return moveState(*slot, CLGFreezeSlot::Answering, CLGFreezeSlot::Frozen);
}

// Runs on a thread asked to freeze: answers the freeze that asked it.
void freezeHandler(int, siginfo_t*, void* userContext) {
    const int savedErrno = errno;
    if (userContext)
        CLGThreadFreezeAnswer(*static_cast<const ucontext_t*>(userContext));
    errno = savedErrno;
}

// The freeze that holds now and has asked `thread`, or null.
CLGFreeze* freezeAsking(int32_t thread, uint32_t& round) {
    for (std::atomic<CLGFreeze*>& installed : g_freezes) {
        CLGFreeze* freeze = installed.load();
        if (!freeze)
            continue;
        round = atomic(freeze->round).load();
        if (holds(round) && freeze->asked.contains(thread))
            return freeze;
    }
    return nullptr;
}

// What the writer last saw of the threads that have not answered: how long each had run.
struct Looks {
    struct Look {
        int32_t thread;
        uint64_t ranNanoseconds;
    };
    Look looks[kCLGThreadLimit];
    uint32_t count = 0;

    // The time `thread` had run at the last look, now `ran`; false when it was not looked at before.
    bool exchange(int32_t thread, uint64_t ran, uint64_t& before) {
        for (uint32_t i = 0; i < count; ++i) {
            if (looks[i].thread == thread) {
                before = looks[i].ranNanoseconds;
                looks[i].ranNanoseconds = ran;
                return true;
            }
        }
        if (count < kCLGThreadLimit)
            looks[count++] = {thread, ran};
        return false;
    }
};

struct Described {
    const int32_t* threads;
    uint32_t count;
    bool* ended;

    // Thread `thread`'s index among them, or `count`.
    uint32_t indexOf(int32_t thread) const {
        uint32_t k = 0;
        while (k < count && threads[k] != thread)
            ++k;
        return k;
    }
};

// Looks at every thread still listed that has not answered: one that keeps the freeze signal blocked
// while it sleeps or runs is given up on, as is one that has ended. A described thread among them
// that the list no longer holds has ended. Answers the threads given up on now, and in `pending` those
// still waited for.
uint32_t lookAtTheSlowOnes(CLGFreeze& freeze, int32_t current, const Described& described, Looks& looks,
                           uint32_t& pending) {
    uint32_t givenUp = 0;
    pending = 0;
    bool listed[kCLGThreadLimit] = {};
    CLGForEachThread([&](int32_t thread) {
        if (thread == current || !freeze.asked.contains(thread) || freeze.settled.contains(thread))
            return;
        const uint32_t k = described.indexOf(thread);
        if (k < described.count)
            listed[k] = true;
        const CLGThreadLook look = CLGThreadLookAt(thread, CLGFreezeSignal());
        uint64_t ranBefore = 0;
        const bool ran = looks.exchange(thread, look.ranNanoseconds, ranBefore) &&
                         look.ranNanoseconds - ranBefore >= kRunningBlockedNanoseconds;
        if (!look.gone && !(look.blocks && (look.sleeps || ran))) {
            ++pending;
            return;
        }
        // A described thread's slot is taken back first, unless it froze meanwhile.
        if (k < described.count && !revoke(freeze.slots[k]))
            return;
        if (k < described.count)
            described.ended[k] = look.gone;
        givenUp += freeze.settled.insert(thread) ? 1 : 0;
    });
    for (uint32_t k = 0; k < described.count; ++k) {
        if (!listed[k] && freeze.asked.contains(described.threads[k]) &&
            !freeze.settled.contains(described.threads[k]) && revoke(freeze.slots[k])) {
            described.ended[k] = true;
            givenUp += freeze.settled.insert(described.threads[k]) ? 1 : 0;
        }
    }
    return givenUp;
}

} // namespace

bool CLGThreadSet::contains(int32_t thread) const {
    return isThreadId(thread) && (atomic(words[thread / 64]).load() >> (thread % 64) & 1);
}

bool CLGThreadSet::insert(int32_t thread) {
    const uint64_t bit = uint64_t{1} << (thread % 64);
    return isThreadId(thread) && !(atomic(words[thread / 64]).fetch_or(bit) & bit);
}

void CLGThreadSet::remove(int32_t thread) {
    if (isThreadId(thread))
        atomic(words[thread / 64]).fetch_and(~(uint64_t{1} << (thread % 64)));
}

void CLGThreadSet::clear(int32_t highest) {
    for (int32_t word = 0; isThreadId(highest) && word <= highest / 64; ++word)
        atomic(words[word]).store(0);
}

int CLGFreezeSignal() {
    return SIGRTMIN + 6;
}

bool CLGThreadFreezeInstall(CLGFreeze* const* freezes, size_t count) {
    for (size_t i = 0; i < kFreezeCount; ++i)
        g_freezes[i].store(i < count ? freezes[i] : nullptr);
    struct sigaction action{};
    action.sa_sigaction = freezeHandler;
    // On the alternate stack where the thread has one.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return sigaction(CLGFreezeSignal(), &action, nullptr) == 0;
}

void CLGThreadFreezeAnswer(const ucontext_t& context) {
    const int32_t self = currentThreadId();
    uint32_t round = 0;
    CLGFreeze* freeze = freezeAsking(self, round);
    // Answering from here on; a handler above one that answers beneath leaves the answer to it.
    if (!freeze || !freeze->answering.insert(self))
        return;
    // Unless given up on meanwhile.
    if (leaveRegisters(slotOf(*freeze, self), context) && freeze->settled.insert(self)) {
        if (atomic(freeze->answers).fetch_add(1) + 1 >= atomic(freeze->expected).load())
            CLGFutexWake(&freeze->answers);
        CLGFutexWaitWhile(&freeze->round, round, CLGMonotonicNanoseconds() + kFrozenWaitNanoseconds);
    }
    freeze->answering.remove(self);
}

bool CLGThreadAnsweringFreeze() {
    const int32_t self = currentThreadId();
    uint32_t round = 0;
    CLGFreeze* freeze = freezeAsking(self, round);
    return freeze && freeze->answering.contains(self);
}

bool CLGFreezeThreads(CLGFreeze& freeze, int32_t current, const int32_t* described, uint32_t count,
                      bool* ended) {
    count = count < kCLGThreadLimit ? count : static_cast<uint32_t>(kCLGThreadLimit);
    const uint32_t round = (atomic(freeze.round).load() + 1) | 1;
    for (uint32_t k = 0; k < count; ++k) {
        atomic(freeze.slots[k].thread).store(described[k]);
        atomic(freeze.slots[k].state)
            .store(described[k] == current ? CLGFreezeSlot::Idle : CLGFreezeSlot::Requested);
        ended[k] = false;
    }
    atomic(freeze.slotCount).store(count);
    atomic(freeze.answers).store(0);
    atomic(freeze.expected).store(UINT32_MAX);
    atomic(freeze.round).store(round);

    // Every thread is asked at once, so that freezing takes one scheduling round, not one per thread.
    uint32_t asked = 0;
    int32_t highest = 0;
    const auto task = static_cast<pid_t>(getpid());
    CLGForEachThread([&](int32_t thread) {
        if (thread == current || !isThreadId(thread))
            return;
        highest = thread > highest ? thread : highest;
        freeze.settled.remove(thread);
        freeze.asked.insert(thread);
        if (syscall(SYS_tgkill, task, thread, CLGFreezeSignal()) == 0)
            ++asked;
        else
            freeze.asked.remove(thread);
    });
    atomic(freeze.highest).store(highest);
    atomic(freeze.expected).store(asked);
    // A described thread that could not be asked may have ended since it was listed.
    for (uint32_t k = 0; k < count; ++k) {
        ended[k] = described[k] != current && !freeze.asked.contains(described[k]) &&
                   revoke(freeze.slots[k]) && CLGThreadLookAt(described[k], CLGFreezeSignal()).gone;
    }

    const Described threads{described, count, ended};
    auto looks = Looks{};
    const int64_t start = CLGMonotonicNanoseconds();
    const int64_t deadline = start + kFreezeWaitNanoseconds;
    uint32_t givenUp = 0;
    for (;;) {
        const uint32_t answered = atomic(freeze.answers).load();
        const int64_t now = CLGMonotonicNanoseconds();
        if (answered + givenUp >= asked || now >= deadline)
            break;
        const int64_t wake =
            now + kBlockedCheckNanoseconds < deadline ? now + kBlockedCheckNanoseconds : deadline;
        // While answers come in (the last wakes the writer; the others are seen at the next look),
        // nobody is looked at.
        if (CLGFutexWaitWhile(&freeze.answers, answered, wake) != answered ||
            CLGMonotonicNanoseconds() < start + kBlockedWaitNanoseconds)
            continue;
        uint32_t pending = 0;
        givenUp += lookAtTheSlowOnes(freeze, current, threads, looks, pending);
        // The others have ended without answering.
        if (pending == 0)
            break;
    }
    // A described thread that has not frozen in time is given up on: its registers are not read.
    for (uint32_t k = 0; k < count; ++k)
        revoke(freeze.slots[k]);
    return atomic(freeze.answers).load() >= asked;
}

bool CLGFreezeHolds(const CLGFreeze& freeze, uint32_t slot) {
    return slot < kCLGThreadLimit && atomic(freeze.slots[slot].state).load() == CLGFreezeSlot::Frozen;
}

void CLGFreezeRelease(CLGFreeze& freeze) {
    atomic(freeze.round).fetch_add(1);
    CLGFutexWake(&freeze.round);
    // A thread that takes its request only now finds the round over and goes on; what the round asked
    // is forgotten, so that it asks nothing of the next.
    const int32_t highest = atomic(freeze.highest).load();
    freeze.asked.clear(highest);
    freeze.settled.clear(highest);
}

} // namespace zm
