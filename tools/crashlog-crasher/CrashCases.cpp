#include "tools/crashlog-crasher/CrashCases.h"

#include "crashlog/Crashlog.h"
#include "crashlog/capture/CLGThreadFreeze.h"
#include "platform/core/Thread.h"
#include "tools/crashlog-crasher/CodeWithoutTables.h"
#include "tools/crashlog-crasher/ReadOnlyPixels.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <semaphore.h>
#include <stdexcept>
#include <sys/auxv.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Makes room of `Size` bytes it never writes (only its address is taken, so that the room is kept) and
// calls crasherStaleLeaf through a pointer: the words above the leaf's stack pointer are whatever an
// earlier call left there.
template <size_t Size> [[gnu::always_inline]] inline void callStaleLeafUnderRoom() {
    char room[Size];
    asm volatile("" : : "r"(room) : "memory");
    static void (*volatile const leaf)() = crasherStaleLeaf;
    leaf();
    asm volatile("");
}

// The crashing functions have external names, so that a record's frames can be matched to them.
extern "C" {

__attribute__((noipa)) void crasherNullWrite(volatile int* target) {
    *target = 1;
}

__attribute__((noipa)) int crasherDivide(int dividend, int divisor) {
    // Read through volatile, so that the division is made at run time.
    const volatile int divisorAtRunTime = divisor;
    return dividend / divisorAtRunTime;
}

__attribute__((noipa)) void crasherTrap() {
    __builtin_trap();
}

__attribute__((noipa)) void crasherAbort() {
    abort();
}

__attribute__((noipa)) void crasherBreakpoint() {
    asm volatile("int3");
}

__attribute__((noipa)) void crasherRaise(int signal) {
    // The answer is looked at, so that the call is not made as a jump that leaves no frame of ours.
    if (raise(signal) != 0)
        abort();
}

__attribute__((noipa)) void crasherThrow() {
    throw std::runtime_error("the crasher threw \"this\"");
}

// Calls a callback that was never set. The empty statement after the call keeps it a call (a jump
// would leave no frame of ours).
__attribute__((noipa)) void crasherCallNull() {
    static void (*volatile const callback)() = nullptr;
    callback();
    asm volatile("");
}

// Calls crasherKeepingWords through a pointer, with a frame record of its own.
__attribute__((noipa)) void crasherKeepingWordsThroughPointer() {
    static void (*volatile const function)() = crasherKeepingWords;
    function();
    asm volatile("");
}

__attribute__((noipa)) void crasherStaleLocals24() {
    callStaleLeafUnderRoom<24>();
}

__attribute__((noipa)) void crasherStaleLocals32() {
    callStaleLeafUnderRoom<32>();
}

// crasherStaleSpray first, from the same depth: its return addresses lie in the room made next.
__attribute__((noipa)) void crasherStaleLocalsCaller24() {
    crasherStaleSpray();
    crasherStaleLocals24();
    asm volatile("");
}

__attribute__((noipa)) void crasherStaleLocalsCaller32() {
    crasherStaleSpray();
    crasherStaleLocals32();
    asm volatile("");
}

// Calls crasherPushingFault with a frame record of its own.
__attribute__((noipa)) void crasherPushingFaultCaller() {
    crasherPushingFault();
    asm volatile("");
}

// Numbers the program holds, called as if they were a function: a callback pointer gone astray.
int crasherDataTable[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

__attribute__((noipa)) void crasherCallIntoData() {
    static void (*volatile const callback)() = reinterpret_cast<void (*)()>(crasherDataTable);
    callback();
    asm volatile("");
}

// Callers, with frame records of their own, of leaves without tables.
__attribute__((noipa)) void crasherOffsetSwitchCaller() {
    crasherOffsetSwitchFault(2);
    asm volatile("");
}

__attribute__((noipa)) void crasherBranchesCaller65() {
    crasherBranchesFault65(1);
    asm volatile("");
}

__attribute__((noipa)) void crasherBranchesCaller200() {
    crasherBranchesFault200(1);
    asm volatile("");
}

// Frames of some 8 KiB each, every byte of which is written: the stack runs into its guard a frame at
// a time (never past it), after a hundred frames or so.
__attribute__((noipa)) int crasherRecurse(int depth) {
    if (depth < 0)
        return 0;
    volatile char frame[8192];
    for (size_t at = 0; at < sizeof frame; at += 512)
        frame[at] = static_cast<char>(depth);
    return crasherRecurse(depth + 1) + frame[depth % sizeof frame];
}

// A thread that waits for ever where its frames can be found.
__attribute__((noipa)) void crasherWait() {
    for (;;)
        pause();
}

// Goes down the stack a frame of some 256 bytes at a time until the frame lies at `floor` or below,
// then posts `deep` and waits there.
__attribute__((noipa)) void crasherDescend(uintptr_t floor, sem_t* deep) {
    volatile char frame[256];
    frame[0] = 0;
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) > floor) {
        crasherDescend(floor, deep);
    } else {
        sem_post(deep);
        crasherWait();
    }
    frame[1] = frame[0];
}

// Goes down the stack like crasherDescend, then faults there.
__attribute__((noipa)) void crasherDescendAndFault(uintptr_t floor) {
    volatile char frame[256];
    frame[0] = 0;
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) > floor)
        crasherDescendAndFault(floor);
    else
        crasherNullWrite(nullptr);
    frame[1] = frame[0];
}

// The bottom of a recursion on the main thread: a fault.
__attribute__((noipa)) void crasherFaultAtTheBottom() {
    crasherNullWrite(nullptr);
    asm volatile("");
}

// Runs without sleeping until the calling thread has had half a second of processor time, then ends
// the process with status 3.
__attribute__((noipa)) void crasherSpin() {
    constexpr long long kLimit = 500'000'000;
    for (timespec ran{}; static_cast<long long>(ran.tv_sec) * 1'000'000'000 + ran.tv_nsec < kLimit;)
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran);
    static const char kText[] = "the running thread had half a second and the crash was still not recorded\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(3);
}

} // extern "C"

namespace zm::crasher {
namespace {

// Tells the parent where a function lies, so that it can find the function among a record's frames.
void announce(const char* name, void* function) {
    Dl_info info;
    void* symbol = nullptr;
    size_t size = 0;
    if (dladdr1(function, &info, &symbol, RTLD_DL_SYMENT) && symbol)
        size = static_cast<const ElfW(Sym)*>(symbol)->st_size;
    printf("function %s %p %zu\n", name, function, size);
    fflush(stdout);
}

// The function `name` of the library `file`, opened from beside the program; null (said on standard
// error) when there is none.
template <typename Function> Function librarySymbol(const char* file, const char* name) {
    const auto library = std::filesystem::read_symlink("/proc/self/exe").parent_path() / file;
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    if (!symbol)
        fprintf(stderr, "cannot open %s: %s\n", library.c_str(), dlerror());
    return reinterpret_cast<Function>(symbol);
}

// `count` threads named PREFIX-1 ... that each run `body(i)`, started the way the program starts its
// threads; answers once each has begun.
template <typename Body> void startThreads(const char* prefix, int count, Body body) {
    static sem_t started;
    sem_init(&started, 0, 0);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        snprintf(name, sizeof name, "%s-%d", prefix, i);
        core::Thread::detach(name, [i, body] {
            sem_post(&started);
            body(i);
        });
    }
    for (int i = 0; i < count; ++i)
        sem_wait(&started);
}

// `count` threads named PREFIX-1 ... that block every signal from their start (a thread begins with
// its maker's mask) and run `body(i)`.
template <typename Body> void startThreadsBlockingSignals(const char* prefix, int count, Body body) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    startThreads(prefix, count, body);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Two threads that block every signal wait where their frames can be found; the main thread faults.
void threadsBlockingSignals() {
    startThreadsBlockingSignals("blocked", 2, [](int) { crasherWait(); });
    crasherNullWrite(nullptr);
}

// A thread that blocks every signal runs without sleeping while the main thread faults. The record must
// not wait for it: once it has had half a second of processor time it ends the process without one.
void runningBlockedThread() {
    startThreadsBlockingSignals("spinner", 1, [](int) { crasherSpin(); });
    crasherNullWrite(nullptr);
}

// A thread that blocks every signal ends as soon as it is asked to freeze: after the record listed it.
void exitingThread() {
    startThreadsBlockingSignals("exiting", 1, [](int) {
        sigset_t freeze;
        sigemptyset(&freeze);
        sigaddset(&freeze, CLGFreezeSignal());
        sigwaitinfo(&freeze, nullptr);
    });
    crasherNullWrite(nullptr);
}

// Runs `body` in a watcher process of its own, forked from this one, and answers at once. Only system
// calls in the watcher (a fork of a process with threads), and the crasher's output is left to it
// alone.
template <typename Body> void startWatcher(Body body) {
    if (fork() != 0)
        return;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    body();
    _exit(0);
}

// A watch on the crash directory, for a crash record to appear in it.
int watchForRecord() {
    const std::string directory = Crashlog::sharedInstance().crashDirectory().string();
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, directory.c_str(), IN_CREATE);
    return watch;
}

// Waits until a crash record appears under `watch`; false when none does within five seconds.
bool awaitRecord(int watch) {
    alignas(inotify_event) char events[4096];
    for (pollfd ready{watch, POLLIN, 0}; poll(&ready, 1, 5000) > 0;) {
        const ssize_t length = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const char* extension = event->len > 0 ? strrchr(event->name, '.') : nullptr;
            if (extension && strcmp(extension, ".clgrecord") == 0)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// A second crash signal from outside, sent the moment the first one's record appears: a watcher process
// sends SIGSEGV to this one, watches the crash directory and sends SIGSEGV again.
void secondSignal() {
    const pid_t crasher = getpid();
    const int watch = watchForRecord();
    startWatcher([crasher, watch] {
        kill(crasher, SIGSEGV);
        if (awaitRecord(watch))
            kill(crasher, SIGSEGV);
    });
    crasherWait();
}

// The state of the process or thread whose status file is `path` (R, S, T, Z, ...), read with system
// calls alone; '\0' when it is gone.
char stateIn(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    char text[512];
    const ssize_t length = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0)
        close(fd);
    if (length <= 0)
        return '\0';
    text[length] = '\0';
    // "PID (NAME) STATE ...": the name may hold blanks and parentheses, the state follows the last ")".
    const char* state = strrchr(text, ')');
    return state && state[1] != '\0' ? state[2] : '\0';
}

bool hasEnded(char state) {
    return state == '\0' || state == 'Z' || state == 'X';
}

// Whether process `pid` has ended (it is gone, or a zombie).
bool processEnded(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    return hasEnded(stateIn(path));
}

// Calls `visit(thread)` for every thread of process `pid`, listed with getdents64 (no allocation).
template <typename Visit> void forEachThread(pid_t pid, Visit visit) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", pid);
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    alignas(8) char entries[4096];
    for (long count; fd >= 0 && (count = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < count;) {
            unsigned short length = 0;
            memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            if (*name >= '0' && *name <= '9')
                visit(static_cast<pid_t>(atoi(name)));
            at += length;
        }
    }
    if (fd >= 0)
        close(fd);
}

// Sends `signal` to every thread of process `pid`.
void signalEveryThread(pid_t pid, int signal) {
    forEachThread(pid, [pid, signal](pid_t thread) { syscall(SYS_tgkill, pid, thread, signal); });
}

void startWaitingWorkers() {
    startThreads("worker", 8, [](int) { crasherWait(); });
}

// Crash signals from outside to every thread while the record is written: once the record appears a
// watcher process sends SIGSEGV to each thread of this one, in rounds 1 ms apart until it has ended.
// Workers wait; the main thread faults.
void signalsToEveryThread() {
    startWaitingWorkers();
    const pid_t crasher = getpid();
    const int watch = watchForRecord();
    startWatcher([crasher, watch] {
        if (!awaitRecord(watch))
            return;
        constexpr timespec kRound{0, 1'000'000};
        for (int round = 0; round < 5000 && !processEnded(crasher); ++round) {
            signalEveryThread(crasher, SIGSEGV);
            nanosleep(&kRound, nullptr);
        }
    });
    crasherNullWrite(nullptr);
}

// The lowest address of the calling thread's stack.
uintptr_t ownStackLow() {
    pthread_attr_t own;
    void* low = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &own);
    pthread_attr_getstack(&own, &low, &size);
    pthread_attr_destroy(&own);
    return reinterpret_cast<uintptr_t>(low);
}

// Threads made with pthread_create, as libraries make theirs: with no alternate signal stack (the
// program's own threads have one), each with a stack of 64 KiB used up to 12, 8 or 6 KiB of its end,
// wait while the main thread faults.
void shortStackThreads() {
    static sem_t deep;
    sem_init(&deep, 0, 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    constexpr uintptr_t kFree[] = {12 * 1024, 8 * 1024, 6 * 1024};
    for (const uintptr_t free : kFree) {
        pthread_t thread;
        const auto body = [](void* argument) -> void* {
            const auto free = reinterpret_cast<uintptr_t>(argument);
            char name[16];
            snprintf(name, sizeof name, "short-%u", static_cast<unsigned>(free / 1024 % 100));
            pthread_setname_np(pthread_self(), name);
            crasherDescend(ownStackLow() + free, &deep);
            return nullptr;
        };
        if (pthread_create(&thread, &attributes, body, reinterpret_cast<void*>(free)) != 0)
            abort();
        pthread_detach(thread);
    }
    pthread_attr_destroy(&attributes);
    for (size_t i = 0; i < std::size(kFree); ++i)
        sem_wait(&deep);
    crasherNullWrite(nullptr);
}

// A thread made with pthread_create, as libraries make theirs (with no alternate signal stack), with a
// stack of `size` bytes, faults: at once, or once it has gone down its stack until `left` bytes lie
// below it (with `left` 0: at once). The main thread waits.
void shortStackFault(size_t size, size_t left) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (pthread_attr_setstacksize(&attributes, size) != 0)
        abort();
    pthread_t thread;
    const auto body = [](void* argument) -> void* {
        pthread_setname_np(pthread_self(), "short-stack");
        const auto left = reinterpret_cast<uintptr_t>(argument);
        if (left == 0)
            crasherNullWrite(nullptr);
        crasherDescendAndFault(ownStackLow() + left);
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, body, reinterpret_cast<void*>(left)) != 0)
        abort();
    pthread_attr_destroy(&attributes);
    crasherWait();
}

// What a crash handler has left below the kernel's signal frame when a thread faults with `below`
// bytes of stack below it: the frame (as large as the processor's register state makes it) and the
// red zone the kernel keeps beside it come off.
size_t stackLeftAboveHandler(size_t below) {
    return below + getauxval(AT_MINSIGSTKSZ) + 128;
}

// Runs `body` on the calling thread inside a dl_iterate_phdr callback: with the dynamic linker's lock
// held, as an unwinder, dlopen or a library holds it.
template <typename Body> void underLoaderLock(Body body) {
    dl_iterate_phdr(
        [](dl_phdr_info*, size_t, void* data) {
            (*static_cast<Body*>(data))();
            return 1;
        },
        &body);
}

void sleepMilliseconds(long milliseconds) {
    const timespec length{milliseconds / 1000, milliseconds % 1000 * 1'000'000};
    // Slept out whole, whatever signal comes between.
    for (timespec left = length; clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR;) {
    }
}

// The main thread crashes inside a dl_iterate_phdr callback, holding the dynamic linker's lock, while
// workers wait.
void crashUnderLoaderLock() {
    startWaitingWorkers();
    underLoaderLock([] { crasherNullWrite(nullptr); });
}

// A thread runs dl_iterate_phdr again and again, with callbacks of 2 ms, while the main thread crashes
// (once the first callback runs).
void loaderLockThread() {
    startWaitingWorkers();
    static sem_t inside;
    sem_init(&inside, 0, 0);
    startThreads("loader", 1, [](int) {
        for (;;) {
            underLoaderLock([] {
                sem_post(&inside);
                sleepMilliseconds(2);
            });
        }
    });
    sem_wait(&inside);
    crasherNullWrite(nullptr);
}

// A thread inside a dl_iterate_phdr callback faults once the main thread's record has appeared.
void faultUnderLoaderLock() {
    startWaitingWorkers();
    static sem_t inside;
    static int watch = -1;
    sem_init(&inside, 0, 0);
    watch = watchForRecord();
    startThreads("loader", 1, [](int) {
        underLoaderLock([] {
            sem_post(&inside);
            // The wait is cut short when the thread is frozen (the record has appeared by then).
            while (!awaitRecord(watch)) {
            }
            crasherNullWrite(nullptr);
        });
    });
    sem_wait(&inside);
    crasherNullWrite(nullptr);
}

// A thread inside a dl_iterate_phdr callback of 300 ms is sent SIGSEGV by another process once the
// record of the main thread's fault has appeared. The watcher is forked first (fork waits for the
// linker's lock) and told the thread when the crash begins.
void signalUnderLoaderLock() {
    int crashing[2];
    if (pipe(crashing) != 0)
        abort();
    const pid_t crasher = getpid();
    const int watch = watchForRecord();
    startWatcher([crasher, crashing, watch] {
        pid_t loader = 0;
        if (read(crashing[0], &loader, sizeof loader) != sizeof loader)
            return;
        if (awaitRecord(watch))
            syscall(SYS_tgkill, crasher, loader, SIGSEGV);
    });
    startWaitingWorkers();
    static sem_t inside;
    static pid_t loader = 0;
    sem_init(&inside, 0, 0);
    startThreads("loader", 1, [](int) {
        loader = gettid();
        underLoaderLock([] {
            sem_post(&inside);
            sleepMilliseconds(300);
        });
        crasherWait();
    });
    sem_wait(&inside);
    [[maybe_unused]] const ssize_t told = write(crashing[1], &loader, sizeof loader);
    crasherNullWrite(nullptr);
}

// Whether the first 8 KiB of the file at `path` hold `text`.
bool fileHolds(const char* path, const char* text) {
    char bytes[8192];
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    const ssize_t length = fd >= 0 ? read(fd, bytes, sizeof bytes - 1) : -1;
    if (fd >= 0)
        close(fd);
    if (length <= 0)
        return false;
    bytes[length] = '\0';
    return strstr(bytes, text) != nullptr;
}

// Whether the crash record at `path` is provably unfinished: it holds fewer lines than its first line
// expects. The threads are let go only after its last line.
bool recordUnfinished(const char* path) {
    static constexpr char kExpected[] = "\"expected_lines\":";
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    long expected = -1;
    long lines = 0;
    char bytes[4096];
    for (ssize_t length; fd >= 0 && (length = read(fd, bytes, sizeof bytes - 1)) > 0;) {
        bytes[length] = '\0';
        if (expected < 0) {
            const char* at = strstr(bytes, kExpected);
            expected = at ? atol(at + strlen(kExpected)) : 0;
        }
        lines += std::count(bytes, bytes + length, '\n');
    }
    if (fd >= 0)
        close(fd);
    return lines < expected;
}

// Whether the process that the descriptor `process` (a pidfd) stands for has ended. Unlike its pid, the
// descriptor never comes to stand for another process.
bool hasExited(int process) {
    pollfd exited{process, POLLIN, 0};
    return poll(&exited, 1, 0) != 0;
}

// How many threads of process `pid` (`process` its pidfd), which is being stopped, wait in pause(): each
// is looked at once it has stopped, and a thread stopped in a system call shows that call.
int stoppedThreadsPausing(pid_t pid, int process) {
    int pausing = 0;
    forEachThread(pid, [pid, process, &pausing](pid_t thread) {
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/task/%d/stat", pid, thread);
        char state = stateIn(path);
        for (; !hasEnded(state) && state != 'T' && state != 't'; state = stateIn(path)) {
            if (hasExited(process))
                return;
            sleepMilliseconds(1);
        }
        if (hasEnded(state))
            return;
        snprintf(path, sizeof path, "/proc/%d/task/%d/syscall", pid, thread);
        char text[32] = {};
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && read(fd, text, sizeof text - 1) > 0 && atoi(text) == SYS_pause)
            ++pausing;
        if (fd >= 0)
            close(fd);
    });
    return pausing;
}

// `count` threads wait, and the last one made faults: its record's thread list is past the limit of
// threads a record describes. The waiting threads are made as libraries make theirs (pthread_create,
// small stacks, no alternate signal stack) and wait in pause(); a process that cannot have that many
// ends with status 5. A watcher process stops this one (SIGSTOP) once the record is being written (its
// "identity" line, written once the threads are frozen, is there), looks at every thread once it has
// stopped and, when the record is still unfinished then (so that no thread has been let go), writes
// how many of them wait in pause() to "pausing-while-recorded" in the crash directory before it lets
// this process go on (SIGCONT): a frozen thread waits in the freeze. A watcher that comes too late, the
// record whole, writes nothing: its look is no measurement.
void threadsLastFaults(int count) {
    const std::string directory = Crashlog::sharedInstance().crashDirectory().string();
    const pid_t crasher = getpid();
    startWatcher([crasher, directory] {
        const auto process = static_cast<int>(syscall(SYS_pidfd_open, crasher, 0));
        if (process < 0 || getppid() != crasher)
            return;
        char counted[4096];
        snprintf(counted, sizeof counted, "%s/pausing-while-recorded", directory.c_str());
        // The record's path, once it exists; then its "identity" line.
        char record[4096] = {};
        while (!hasExited(process)) {
            if (record[0] == '\0') {
                const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                alignas(8) char entries[4096];
                const long found = fd >= 0 ? syscall(SYS_getdents64, fd, entries, sizeof entries) : -1;
                for (long at = 0; at < found;) {
                    unsigned short length = 0;
                    memcpy(&length, entries + at + 16, sizeof length);
                    const char* name = entries + at + 19;
                    const char* extension = strrchr(name, '.');
                    if (extension && strcmp(extension, ".clgrecord") == 0)
                        snprintf(record, sizeof record, "%s/%s", directory.c_str(), name);
                    at += length;
                }
                if (fd >= 0)
                    close(fd);
            } else if (fileHolds(record, "\"identity\"")) {
                syscall(SYS_pidfd_send_signal, process, SIGSTOP, nullptr, 0);
                const int pausing = stoppedThreadsPausing(crasher, process);
                if (recordUnfinished(record) && !hasExited(process)) {
                    char text[16];
                    const int length = snprintf(text, sizeof text, "%d", pausing);
                    const int fd = open(counted, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<size_t>(length));
                    close(fd);
                }
                syscall(SYS_pidfd_send_signal, process, SIGCONT, nullptr, 0);
                return;
            }
            sleepMilliseconds(1);
        }
    });
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 32 * 1024);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    for (int made = 0; made < count - 1; ++made) {
        pthread_t thread;
        const auto wait = [](void*) -> void* {
            for (;;)
                pause();
        };
        if (pthread_create(&thread, &attributes, wait, nullptr) != 0) {
            fprintf(stderr, "could start only %d of %d threads\n", made, count);
            _exit(5);
        }
    }
    pthread_attr_destroy(&attributes);
    startThreads("faulter", 1, [](int) { crasherNullWrite(nullptr); });
    crasherWait();
}

// A thread opens a library, runs in it for 100 us and closes it, again and again, while the main
// thread faults (once the thread has run a while).
void libraryClosingThread() {
    static sem_t running;
    sem_init(&running, 0, 0);
    startThreads("library-loop", 1, [](int) {
        const auto library =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libcrashlog-crasher-library.so";
        for (int round = 0;; ++round) {
            void* handle = dlopen(library.c_str(), RTLD_NOW);
            auto* work = handle ? reinterpret_cast<void (*)(long)>(dlsym(handle, "crasherLibraryWork")) : nullptr;
            if (!work)
                abort();
            work(100);
            dlclose(handle);
            if (round == 50)
                sem_post(&running);
        }
    });
    sem_wait(&running);
    crasherNullWrite(nullptr);
}

// More threads than a record describes, each waiting; the main thread faults.
void manyThreads() {
    // Small stacks: the threads only wait.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_setattr_default_np(&attributes);
    startThreads("many", 600, [](int) { crasherWait(); });
    crasherNullWrite(nullptr);
}

void nullWriteAnnounced() {
    announce("crasherNullWrite", reinterpret_cast<void*>(crasherNullWrite));
    crasherNullWrite(nullptr);
}

void nullWriteWithWorkers() {
    startThreads("worker", 3, [](int) { crasherWait(); });
    announce("crasherNullWrite", reinterpret_cast<void*>(crasherNullWrite));
    crasherNullWrite(nullptr);
}

// Two threads fault at the same moment; the main thread waits.
void twoThreads() {
    static pthread_barrier_t together;
    pthread_barrier_init(&together, nullptr, 2);
    startThreads("faulter", 2, [](int) {
        pthread_barrier_wait(&together);
        crasherNullWrite(nullptr);
    });
    crasherWait();
}

// The threads of this process that the kernel names `name`, lowest id first.
std::vector<pid_t> threadsNamed(std::string_view name) {
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(entry.path() / "comm");
        std::string found;
        if (std::getline(comm, found) && found == name)
            threads.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

// The thread of this process that the kernel names `name`, once it runs (0 when none appears within
// five seconds). A thread starts under its creator's name until it names itself, so the threads the
// named one starts bear its name for a moment, and a look can find them before it has seen their
// creator renamed: a second look sees the creator, the first started (lowest id) of them.
pid_t threadNamed(std::string_view name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (threadsNamed(name).empty())
            continue;
        const std::vector<pid_t> threads = threadsNamed(name);
        if (!threads.empty())
            return threads.front();
    }
    return 0;
}

// Waits until the thread whose processor-time clock is `clock` has run for `time` on a processor.
void awaitProcessorTime(clockid_t clock, std::chrono::nanoseconds time) {
    timespec ran{};
    while (clock_gettime(clock, &ran) == 0 &&
           std::chrono::seconds(ran.tv_sec) + std::chrono::nanoseconds(ran.tv_nsec) < time)
        sleepMilliseconds(1);
}

// The reporter's own start-up thread aborts as soon as it runs, while it sets the start up.
void startupThread() {
    const pid_t startup = threadNamed(core::Thread::kernelName("com.crashlog.queue"));
    if (startup == 0) {
        fprintf(stderr, "the reporter's start-up thread never ran\n");
        _exit(3);
    }
    tgkill(getpid(), startup, SIGABRT);
    crasherWait();
}

// A crash signal to a thread of the process, both drawn at random, at a random moment within 300 ms of
// the start call's return (the moment `started` holds): what a launch that crashes at once may meet.
// Says on standard output which signal went to which thread when.
void signalAtARandomMoment(std::chrono::steady_clock::time_point started) {
    std::random_device seed;
    std::mt19937 random(seed());
    const auto moment = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 299'999)(random));
    std::this_thread::sleep_until(started + moment);
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        threads.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    const int signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
    const int signal = signals[std::uniform_int_distribution<size_t>(0, std::size(signals) - 1)(random)];
    const pid_t thread = threads[std::uniform_int_distribution<size_t>(0, threads.size() - 1)(random)];
    printf("signal %d to thread %d of %zu at %lld us\n", signal, thread, threads.size(),
           static_cast<long long>(moment.count()));
    fflush(stdout);
    tgkill(getpid(), thread, signal);
}

// Waits for a child that crashes, then says "parent PID child PID" on standard output. A child still
// there after a minute (its record takes moments, even on a loaded machine) hangs: it is killed, and
// the process ends with status 4.
void awaitCrashedChild(pid_t child) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            fprintf(stderr, "the crashed child %d hung\n", child);
            _exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    printf("parent %d child %d\n", getpid(), child);
    fflush(stdout);
}

// A child forked after the start crashes; once it is gone, so does the parent.
void forkedChild() {
    const pid_t child = fork();
    if (child == 0)
        crasherNullWrite(nullptr);
    awaitCrashedChild(child);
    crasherNullWrite(nullptr);
}

// The same with a child made by vfork, which shares the parent's memory until it ends.
void vforkedChild() {
    const pid_t child = vfork();
    if (child == 0)
        crasherNullWrite(nullptr);
    awaitCrashedChild(child);
    crasherNullWrite(nullptr);
}

// A thread vforks and its child faults at once; the main thread faults 2 ms later, while the child's
// record, in the memory the two share, is being written.
void vforkedChildBesideACrash() {
    static sem_t forking;
    sem_init(&forking, 0, 0);
    startThreads("vforker", 1, [](int) {
        sem_post(&forking);
        if (vfork() == 0)
            crasherNullWrite(nullptr);
        crasherWait();
    });
    sem_wait(&forking);
    sleepMilliseconds(2);
    crasherNullWrite(nullptr);
}

// The same with the child forked while another thread holds the dynamic linker's lock (inside
// dl_iterate_phdr, as an unwinder is while an exception is thrown); the lock is let go once the child
// is gone.
void forkUnderLoaderLock() {
    static sem_t held;
    static sem_t release;
    sem_init(&held, 0, 0);
    sem_init(&release, 0, 0);
    std::thread holder([] {
        dl_iterate_phdr(
            [](dl_phdr_info*, size_t, void*) {
                sem_post(&held);
                sem_wait(&release);
                return 1;
            },
            nullptr);
    });
    sem_wait(&held);
    const pid_t child = fork();
    if (child == 0)
        crasherNullWrite(nullptr);
    awaitCrashedChild(child);
    sem_post(&release);
    holder.join();
    crasherNullWrite(nullptr);
}

// Threads stand in code without unwind tables (spinning there) while the main thread faults: an
// assembly leaf, its copy in an anonymous page, and C built without tables or frame pointers.
void threadsInCodeWithoutTables() {
    static const volatile int never = 0;
    // Each spinner's processor-time clock, told before it enters its loop. Told and read with calls the
    // program bound at its start: no binding may come between the crash directory's line and the crash.
    static clockid_t clocks[3];
    static sem_t told;
    sem_init(&told, 0, 0);
    const auto tell = [](int spinner) {
        pthread_getcpuclockid(pthread_self(), &clocks[spinner]);
        sem_post(&told);
    };
    startThreads("spin-assembly", 1, [tell](int) { tell(0); crasherAssemblySpin(&never); });
    startThreads("spin-copied", 1, [tell](int) { tell(1); copiedSpin()(&never); });
    startThreads("spin-untabled", 1, [tell](int) { tell(2); crasherUntabledSpinCaller(&never); });
    for (int spinner = 0; spinner < 3; ++spinner)
        sem_wait(&told);
    // Each reaches its loop within microseconds of processor time and never leaves it: once it has
    // run for 20 ms, it is in its loop, however long the machine took to give it that time.
    for (const clockid_t clock : clocks)
        awaitProcessorTime(clock, std::chrono::milliseconds(20));
    crasherNullWrite(nullptr);
}

// Threads that have reached the bottom of a recursion through code without tables, and wait there.
sem_t g_atTheBottom;

void waitAtTheBottom() {
    sem_post(&g_atTheBottom);
    crasherWait();
}

// Three threads recurse 600 calls deep through code without tables whose way out cannot be followed
// and wait at the bottom; the main thread does the same and faults there. Meanwhile a thread that keeps
// the freeze signal blocked (a record cannot hold it still) waits for the record to appear and faults
// at once: its crash waits for the record a while, and a record open longer than that is cut short.
void deepRecursionWithoutTables() {
    constexpr int kDepth = 600;
    sem_init(&g_atTheBottom, 0, 0);
    startThreads("deep", 3, [](int) { crasherUnfollowableRecurse(kDepth, waitAtTheBottom); });
    for (int i = 0; i < 3; ++i)
        sem_wait(&g_atTheBottom);
    const int watch = watchForRecord();
    startThreads("second-fault", 1, [watch](int) {
        sigset_t freeze;
        sigemptyset(&freeze);
        sigaddset(&freeze, CLGFreezeSignal());
        pthread_sigmask(SIG_BLOCK, &freeze, nullptr);
        if (awaitRecord(watch))
            crasherNullWrite(nullptr);
        crasherWait();
    });
    crasherUnfollowableRecurse(kDepth, crasherFaultAtTheBottom);
}

// 10,000 threads wait three calls deep in code without tables whose way out cannot be followed, made
// as libraries make theirs (pthread_create, small stacks); the main thread faults. A process that cannot
// have that many ends with status 5.
void manyThreadsInCodeWithoutTables() {
    constexpr int kThreads = 10000;
    sem_init(&g_atTheBottom, 0, 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    for (int made = 0; made < kThreads; ++made) {
        pthread_t thread;
        const auto body = [](void*) -> void* {
            crasherUnfollowableRecurse(2, waitAtTheBottom);
            return nullptr;
        };
        if (pthread_create(&thread, &attributes, body, nullptr) != 0) {
            fprintf(stderr, "could start only %d of %d threads\n", made, kThreads);
            _exit(5);
        }
    }
    pthread_attr_destroy(&attributes);
    for (int i = 0; i < kThreads; ++i)
        sem_wait(&g_atTheBottom);
    crasherNullWrite(nullptr);
}

// A thread converts pictures with FFmpeg's scaler again and again while the main thread faults.
void scalerThread() {
    static std::atomic<bool> never = false;
    using ScaleUntil = void (*)(const std::atomic<bool>*);
    static const auto scale = librarySymbol<ScaleUntil>("libcrashlog-crasher-scaler.so", "crasherScaleUntil");
    if (!scale)
        return;
    startThreads("scaler", 1, [](int) { scale(&never); });
    sleepMilliseconds(100);
    crasherNullWrite(nullptr);
}

// A thread decodes pictures with the game's own JPEG reader again and again while the main thread
// faults.
void jpegThread() {
    startThreads("jpeg", 1, [](int) { decodeJpegForEver(); });
    sleepMilliseconds(100);
    crasherNullWrite(nullptr);
}

void stackOverflow() {
    // A small stack overflows soon, within the frames a record keeps.
    const rlimit limit{1 << 20, RLIM_INFINITY};
    setrlimit(RLIMIT_STACK, &limit);
    crasherRecurse(0);
}

// A thread named NAME-1 runs `body` while the main thread waits.
void faultOnAThread(const char* name, void (*body)()) {
    startThreads(name, 1, [body](int) { body(); });
    crasherWait();
}

// Twenty threads wait in code without tables whose way out cannot be followed, each at a call site of
// its own (more than a record follows every way of); then a thread that keeps nothing under words left
// over from earlier calls faults.
void threadsInUnfollowableCodeThenStaleWords() {
    constexpr int kSites = 20;
    sem_init(&g_atTheBottom, 0, 0);
    startThreads("unfollowable", kSites, [](int i) { crasherUnfollowableSites(i - 1, waitAtTheBottom); });
    for (int i = 0; i < kSites; ++i)
        sem_wait(&g_atTheBottom);
    faultOnAThread("stale-words", crasherStaleWordCaller);
}

void threadStackOverflow() {
    // Threads made from now on get a small stack with a guard larger than one frame.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_attr_setguardsize(&attributes, 64 * 1024);
    pthread_setattr_default_np(&attributes);
    startThreads("overflow", 1, [](int) { crasherRecurse(0); });
    crasherWait();
}

} // namespace
} // namespace zm::crasher

extern "C" __attribute__((noipa)) void crasherLateLibrary() {
    // The library is opened only now, long after capture started.
    using Crash = void (*)();
    if (auto* crash = zm::crasher::librarySymbol<Crash>("libcrashlog-crasher-library.so", "crasherLibraryCrash"))
        crash();
}

namespace zm::crasher {

namespace {

struct CrashCase {
    std::string_view name;
    void (*run)();
};

// Every case, in the order the usage text lists them. A case named by its function is reached through
// the table's pointer, as code without unwind tables often is (FFmpeg's hand-written code).
constexpr CrashCase kCases[] = {
    {"null-write", nullWriteAnnounced},
    {"divide-by-zero", [] { crasherDivide(1, 0); }},
    {"trap", crasherTrap},
    {"abort", crasherAbort},
    {"breakpoint", crasherBreakpoint},
    {"bus", [] { crasherRaise(SIGBUS); }},
    {"sys", [] { crasherRaise(SIGSYS); }},
    {"uncaught-exception", crasherThrow},
    {"threads", nullWriteWithWorkers},
    {"stack-overflow", stackOverflow},
    {"thread-stack-overflow", threadStackOverflow},
    {"early", nullWriteAnnounced},
    {"startup-thread", startupThread},
    {"early-signal",
     [] {
         std::thread([started = std::chrono::steady_clock::now()] {
             signalAtARandomMoment(started);
         }).detach();
         crasherWait();
     }},
    {"two-threads", twoThreads},
    {"late-library", crasherLateLibrary},
    {"fork", forkedChild},
    {"vfork", vforkedChild},
    {"vfork-beside-a-crash", vforkedChildBesideACrash},
    {"fork-under-loader-lock", forkUnderLoaderLock},
    {"blocked-threads", threadsBlockingSignals},
    {"running-blocked-thread", runningBlockedThread},
    {"exiting-thread", exitingThread},
    {"many-threads", manyThreads},
    {"many-threads-last-faults", [] { threadsLastFaults(1000); }},
    {"ten-thousand-threads-last-faults", [] { threadsLastFaults(10000); }},
    {"second-signal", secondSignal},
    {"signals-to-every-thread", signalsToEveryThread},
    {"crash-under-loader-lock", crashUnderLoaderLock},
    {"loader-lock-thread", loaderLockThread},
    {"fault-under-loader-lock", faultUnderLoaderLock},
    {"signal-under-loader-lock", signalUnderLoaderLock},
    {"short-stack-threads", shortStackThreads},
    {"fault-in-assembly", crasherAssemblyFault},
    {"fault-in-assembly-callee", crasherAssemblyCaller},
    {"fault-without-unwind-tables", [] { crasherUntabledCaller(nullptr); }},
    {"fault-in-copied-code", [] { copiedFault()(); }},
    {"fault-after-pushes", crasherDataInFramePointerCaller},
    {"fault-after-pushes-under-frame-pointer", crasherPushingFaultCaller},
    {"fault-under-kept-words", crasherKeepingWordsThroughPointer},
    {"fault-under-kept-words-without-frame-pointer", crasherPointerCallerWithoutFramePointer},
    {"fault-in-unwritten-room", crasherRoomCaller},
    {"fault-under-stale-words", crasherStaleWordCaller},
    {"fault-under-stale-words-thread", [] { faultOnAThread("stale-words", crasherStaleWordCaller); }},
    {"fault-under-stale-locals", crasherStaleLocalsCaller24},
    {"fault-under-stale-locals-thread", [] { faultOnAThread("stale-locals", crasherStaleLocalsCaller32); }},
    {"fault-in-aligned-leaf-4", crasherAlignedCaller4},
    {"fault-in-aligned-leaf-6", crasherAlignedCaller6},
    {"fault-in-aligned-leaf-12", crasherAlignedCaller12},
    {"call-into-data", crasherCallIntoData},
    {"call-into-data-under-stale-words", crasherDataWordCaller},
    {"fault-before-offset-switch", crasherOffsetSwitchCaller},
    {"fault-before-65-branches", crasherBranchesCaller65},
    {"fault-before-200-branches", crasherBranchesCaller200},
    {"deep-recursion-without-tables", deepRecursionWithoutTables},
    {"many-threads-in-code-without-tables", manyThreadsInCodeWithoutTables},
    {"fault-under-stale-words-after-unfollowable-threads", threadsInUnfollowableCodeThenStaleWords},
    {"fault-in-jpeg-simd", decodeJpegIntoReadOnlyPixels},
    {"jpeg-thread", jpegThread},
    {"null-call", crasherCallNull},
    {"null-call-thread",
     [] {
         startThreads("null-call", 1, [](int) { crasherCallNull(); });
         crasherWait();
     }},
    {"threads-in-code-without-tables", threadsInCodeWithoutTables},
    {"fault-in-scaler",
     [] {
         if (auto* scale = librarySymbol<int (*)()>("libcrashlog-crasher-scaler.so", "crasherScaleIntoGuard"))
             scale();
     }},
    {"scaler-thread", scalerThread},
    {"short-stack-fault-16k", [] { shortStackFault(16 * 1024, 0); }},
    {"short-stack-fault-24k", [] { shortStackFault(24 * 1024, 0); }},
    {"short-stack-fault-32k", [] { shortStackFault(32 * 1024, 0); }},
    {"short-stack-fault-8k-left", [] { shortStackFault(64 * 1024, stackLeftAboveHandler(8 * 1024)); }},
    {"library-closing-thread", libraryClosingThread},
};

} // namespace

bool crash(std::string_view name) {
    const auto* found = std::find_if(std::begin(kCases), std::end(kCases),
                                     [name](const CrashCase& c) { return c.name == name; });
    if (found == std::end(kCases))
        return false;
    found->run();
    // A case whose signal was handled and returned still ends here.
    abort();
}

bool crashesAtOnce(std::string_view name) {
    return name == "early" || name == "startup-thread" || name == "early-signal";
}

std::string caseNames() {
    std::string names;
    for (const CrashCase& crashCase : kCases)
        names.append(names.empty() ? "" : ", ").append(crashCase.name);
    return names;
}

} // namespace zm::crasher
