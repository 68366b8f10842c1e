#include "crashlog/capture/CLGSignalHandler.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGCrashRecord.h"
#include "crashlog/capture/CLGFutex.h"
#include "crashlog/capture/CLGSafeLog.h"
#include "crashlog/capture/CLGTaskFile.h"
#include "crashlog/capture/CLGThreadFreeze.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zm {

const int kCLGSignals[kCLGSignalCount] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};

namespace {

constexpr uintptr_t kLowestPointer = 4096;
// How long a crash waits for another thread's record: far longer than a record takes (the freeze is
// given up after 2 s), so that only a writer that cannot go on lets the crash end the process
// without its record. How often a writer in another process is looked at meanwhile.
constexpr int64_t kRecordWaitNanoseconds = 10'000'000'000;
constexpr timespec kHolderLook{0, 1'000'000};

bool stackWasSet(const stack_t& stack) {
    return !(stack.ss_flags & SS_DISABLE) && stack.ss_sp != nullptr;
}

// The number after "TracerPid:" in /proc/self/status, read without allocating.
int tracerPid(bool* ok) {
    char text[2048];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ssize_t length = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0)
        close(fd);
    *ok = length > 0;
    if (!*ok)
        return 0;
    text[length] = '\0';
    const char* at = strstr(text, "TracerPid:");
    if (!at) {
        *ok = false;
        return 0;
    }
    at += strlen("TracerPid:");
    while (*at == ' ' || *at == '\t')
        ++at;
    int pid = 0;
    while (*at >= '0' && *at <= '9')
        pid = pid * 10 + (*at++ - '0');
    return pid;
}

// Whether `thread` is one of this process's threads.
bool isOwnThread(int32_t thread) {
    return syscall(SYS_tgkill, getpid(), thread, 0) == 0 || errno == EPERM;
}

// Makes the calling thread, `self`, the one that writes the record of `space`, unless another thread
// of this process is writing it: then `holder` is that thread. A holder that is no thread of this
// process is another process that shares our memory and writes its own record in the same space (two
// children made by vfork): its mark is taken over once that process has ended, as it does when its
// record is closed, or once the wait for a record is over.
bool claimRecording(CLGRecordSpace& space, int32_t self, int32_t& holder) {
    const int64_t deadline = CLGMonotonicNanoseconds() + kRecordWaitNanoseconds;
    holder = 0;
    while (!space.recordingThread.compare_exchange_strong(holder, self)) {
        if (holder == self || isOwnThread(holder))
            return false;
        while (CLGThreadLives(holder) && CLGMonotonicNanoseconds() < deadline)
            nanosleep(&kHolderLook, nullptr);
    }
    if (holder != 0)
        space.recordComplete.store(0);
    return true;
}

// Keeps `signal`, sent to the thread that writes the record or to a thread answering the freeze, until
// that thread's handler is done: it is made pending again, and blocked in the handler it interrupted
// until that handler returns.
void holdUntilRecorded(int signal, const siginfo_t& information, ucontext_t& interrupted) {
    sigaddset(&interrupted.uc_sigmask, signal);
    siginfo_t again = information;
    syscall(SYS_rt_tgsigqueueinfo, getpid(), syscall(SYS_gettid), signal, &again);
}

} // namespace

void CLGSignalHandlersInstall(CLGSavedSignalState& saved, void* alternateStack) {
    stack_t ours{alternateStack, 0, kCLGAlternateStackSize};
    stack_t previous{};
    if (sigaltstack(&ours, &previous) != 0) {
        CLGSafeLog("Unable to setup stack %s\n");
        return;
    }
    if (stackWasSet(previous) && previous.ss_sp != ours.ss_sp && previous.ss_sp != saved.stack.ss_sp)
        CLGSafeLog("Installed a stack, but the original did not match our saved stack %p %p\n");
    saved.stack = previous;

    struct sigaction action{};
    action.sa_sigaction = CLGSignalHandler;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCLGSignalCount; ++i) {
        struct sigaction before{};
        if (sigaction(kCLGSignals[i], &action, &before) != 0)
            CLGSafeLog("Unable to install handler for %d (%s)\n");
        saved.actions[i] = {};
        if (before.sa_handler != nullptr)
            saved.actions[i] = before;
    }
}

void CLGSignalHandlersSetDefault(bool firstToo) {
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int i = firstToo ? 0 : 1; i < kCLGSignalCount; ++i) {
        if (sigaction(kCLGSignals[i], &fallback, nullptr) != 0)
            CLGSafeLog("Unable to set default handler for %d (%s)\n");
    }
}

bool CLGSignalHandlersRestore(const CLGSavedSignalState& saved) {
    CLGSignalHandlersSetDefault(true);
    bool restored = true;
    // Puts the earlier stack back; while we run on our own stack the kernel refuses (EPERM), which
    // must not keep the earlier handlers from their signal.
    if (stackWasSet(saved.stack) && sigaltstack(&saved.stack, nullptr) != 0) {
        CLGSafeLog("Unable to setup stack %s\n");
        restored = false;
    }
    for (int i = 0; i < kCLGSignalCount; ++i) {
        if (saved.actions[i].sa_handler == nullptr)
            continue;
        if (sigaction(kCLGSignals[i], &saved.actions[i], nullptr) != 0) {
            CLGSafeLog("Unable to install handler for %d (%s)\n");
            restored = false;
        }
    }
    return restored;
}

void CLGSignalHandler(int signal, siginfo_t* information, void* userContext) {
    const int savedErrno = errno;
    if (reinterpret_cast<uintptr_t>(information) < kLowestPointer)
        information = nullptr;
    if (reinterpret_cast<uintptr_t>(userContext) < kLowestPointer)
        userContext = nullptr;
    CLGCaptureContext& context = CLGCaptureContextShared();
    CLGCaptureMutablePart* part = context.mutablePart;
    CLGRecordSpace* space = CLGRecordSpaceOfThisProcess();
    const auto self = static_cast<int32_t>(syscall(SYS_gettid));
    // A signal sent (kill, tgkill, raise) to the thread writing the record is no fault of the handler;
    // one sent to a thread answering the freeze must not keep it from being frozen.
    if (space && information && information->si_code <= 0 && userContext &&
        (space->recordingThread.load() == self || CLGThreadAnsweringFreeze())) {
        holdUntilRecorded(signal, *information, *static_cast<ucontext_t*>(userContext));
        errno = savedErrno;
        return;
    }
    errno = 0;
    // Unblocked, so that a thread waiting here below can still be frozen and a fault inside the
    // handler is not held back.
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0)
        CLGSafeLog("Unable to unmask signals - we risk infinite recursion here.");
    CLGSafeLog("signal %d, info %p, uapVoid %p\n");

    int32_t recording = 0;
    if (!space) {
        CLGSignalHandlersSetDefault(true);
    } else if (claimRecording(*space, self, recording)) {
        // The first crash of the process: our handlers stay in place while it is recorded, so that a
        // second thread that faults meanwhile waits below instead of ending the process mid-record.
        const bool recorded = part->crashCounter.fetch_add(0) & 1;
        if (!recorded)
            CLGCrashRecordWrite(nullptr, savedErrno, information, static_cast<const ucontext_t*>(userContext));
        CLGSignalHandlersRestore(context.staticPart->savedSignals);
        space->recordComplete.store(1);
        CLGFutexWake(space->recordComplete);
    } else if (recording == self) {
        // A fault inside the handler itself ends the process at once.
        CLGSignalHandlersSetDefault(true);
    } else {
        if (userContext)
            CLGThreadFreezeAnswer(*static_cast<const ucontext_t*>(userContext));
        // Once the record is whole the earlier handlers are back: this thread's signal goes to them. A
        // writer that never finishes must not keep the process from ending: the earlier handlers are
        // put back here.
        const int64_t deadline = CLGMonotonicNanoseconds() + kRecordWaitNanoseconds;
        if (CLGFutexWaitWhile(space->recordComplete, 0, deadline) == 0)
            CLGSignalHandlersRestore(context.staticPart->savedSignals);
    }

    errno = savedErrno;
    if (raise(signal) != 0) {
        CLGSafeLog("Unable to re-raise signal %d");
        // Ending with a success status would report the crash as a clean exit.
        _exit(128 + signal);
    }
}

uint32_t CLGSignalExceptionMask(int signal) {
    switch (signal) {
    case SIGILL: return 4;
    case SIGTRAP: return 64;
    case SIGABRT: return 1024;
    case SIGFPE: return 8;
    case SIGBUS: return 2;
    case SIGSEGV: return 2;
    case SIGSYS: return 1024;
    default: return 0;
    }
}

int32_t CLGOSVersionCode(std::string_view systemVersion) {
    if (systemVersion.empty())
        return 0;
    switch (systemVersion.front()) {
    case '4': return 40000;
    case '5': return 50000;
    case '6': return 60000;
    case '7': return 70000;
    default: return 0;
    }
}

int CLGDebuggerAttached() {
    bool ok = false;
    const int pid = tracerPid(&ok);
    if (!ok) {
        CLGSafeLog("sysctl failed while trying to get kinfo_proc\n");
        return 0;
    }
    return pid != 0 ? 1 : 0;
}

} // namespace zm
