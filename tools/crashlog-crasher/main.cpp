// crashlog-crasher CASE DIRECTORY
// crashlog-crasher convert RECORD REPORT
// crashlog-crasher show RECORD
//
// Starts crash reporting the way the game does (Crashlog::startWithAPIKey), with DIRECTORY as its
// data root, and crashes the way CASE names; the crash record is then
// DIRECTORY/.../com.crashlog.data/<bundle>/<session>.clgrecord. Every case but the early ones waits for
// the start-up to finish first (a crash during play); "early" crashes as soon as the start call returns,
// "startup-thread" aborts the reporter's start-up thread as soon as it runs, and "early-signal" sends a
// crash signal to a thread drawn at random at a moment drawn at random within 300 ms of the start
// call's return. Some cases crash while another thread stands where a crash record is hard to write:
// inside a dl_iterate_phdr callback (holding the dynamic linker's lock: loader-lock-thread,
// fault-under-loader-lock, signal-under-loader-lock; crash-under-loader-lock crashes there itself),
// with little stack left and no alternate stack (short-stack-threads), or sent crash signals from
// another process while the record is written (second-signal, signals-to-every-thread). Others crash
// where a record is hard to write itself: in code without unwind tables (fault-in-assembly,
// fault-in-assembly-callee, fault-without-unwind-tables, fault-in-copied-code; such code that keeps
// words on its stack in fault-after-pushes, fault-after-pushes-under-frame-pointer,
// fault-under-kept-words, fault-under-kept-words-without-frame-pointer and fault-in-unwritten-room;
// that aligns its stack and saves 4, 6 or 12 registers in fault-in-aligned-leaf-4, -6, -12; that keeps
// nothing under words left over from earlier calls in fault-under-stale-words, -stale-locals and their
// -thread kinds; threads stand in such code in threads-in-code-without-tables; that faults before a
// switch through a table of offsets, fault-before-offset-switch, or before many branches,
// fault-before-65-branches and -200-branches; whose way out cannot be followed, 600 calls deep on four
// threads with one beside them that faults as the record appears in deep-recursion-without-tables, on
// 10,000 waiting threads in many-threads-in-code-without-tables, at twenty places on as many threads
// before another faults under stale words in fault-under-stale-words-after-unfollowable-threads), in
// no code at all (a call through a null pointer: null-call, null-call-thread; into data that cannot be
// run: call-into-data, and call-into-data-under-stale-words, whose bytes would return over a return
// address left over), in FFmpeg's scaler (fault-in-scaler,
// scaler-thread, from a library of their own), in the SIMD code of the game's own JPEG reader's
// libjpeg (fault-in-jpeg-simd, writing into pixels that cannot be written; jpeg-thread, a thread that
// decodes again and again), on a library's kind of thread short of stack (short-stack-fault-16k, -24k,
// -32k, -8k-left), as the last of 1,000 or 10,000 threads (many-threads-last-faults,
// ten-thousand-threads-last-faults), beside a child made by vfork that crashes a moment before
// (vfork-beside-a-crash), or while a thread opens and closes a library (library-closing-thread).
// Before the start the program installs, as sanitizers and other crash handlers do, an alternate
// signal stack and a handler of its own for the crash signals, which says "earlier handler" on
// standard error and then lets the signal end the process: capture must hand every crash on to it.
//
// convert turns a crash record this program left (the SESSION.clgrecord file; the SESSION.clglog beside
// it is the session's log, empty here) into a session report file, and show prints it for a person
// (crashlog-crasher's RecordText.h): its frames are named as the conversion names them, from the symbol
// and line tables of the images the record lists, while they are still the builds that crashed, and C++
// names are demangled.

#include "crashlog/Crashlog.h"
#include "crashlog/capture/CLGSignalHandler.h"
#include "crashlog/report/CLGCrashFile.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/HelpOption.h"
#include "tools/crashlog-crasher/CrashCases.h"
#include "tools/crashlog-crasher/RecordText.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace {

void earlierHandler(int signal) {
    static const char kText[] = "earlier handler\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void installEarlierHandlers() {
    static char stack[65536];
    const stack_t alternate{stack, 0, sizeof stack};
    sigaltstack(&alternate, nullptr);
    for (const int signal : zm::kCLGSignals)
        ::signal(signal, earlierHandler);
}

// The record at `path`, whole and symbolicated from the images it names; nothing when it is not whole.
std::optional<zm::CLGCrashFile> symbolicated(const char* path) {
    zm::CLGCrashFile file(path);
    if (!file.isValid()) {
        fprintf(stderr, "%s is not a whole crash record (the record is the .clgrecord file a crash left)\n",
                path);
        return std::nullopt;
    }
    zm::CLGSymbolStore symbols;
    file.symbolicate(symbols);
    return file;
}

int convert(const char* record, const char* report) {
    const auto file = symbolicated(record);
    if (!file)
        return 1;
    if (!file->writeCLSFileToPath(report)) {
        fprintf(stderr, "cannot write %s\n", report);
        return 1;
    }
    return 0;
}

int show(const char* record) {
    const auto file = symbolicated(record);
    if (!file)
        return 1;
    fputs(zm::crasher::recordText(*file).c_str(), stdout);
    return 0;
}

int crash(std::string_view name, const char* directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The data root is taken only when absolute: a relative one would leave the crash in the user's own
    // folders.
    setenv("ZEMBRIX_HOME", std::filesystem::absolute(directory, error).c_str(), 1);
    installEarlierHandlers();
    zm::Crashlog& crashlog = zm::Crashlog::startWithAPIKey("crashlog-crasher");
    if (!zm::crasher::crashesAtOnce(name)) {
        crashlog.queue()->sync([] {});
        printf("crash directory %s\n", crashlog.crashDirectory().c_str());
        fflush(stdout);
    }
    if (!zm::crasher::crash(name)) {
        fprintf(stderr, "unknown case '%.*s'\ncases: %s\n", static_cast<int>(name.size()), name.data(),
                zm::crasher::caseNames().c_str());
        return 2;
    }
    return 0;
}

void printUsage(FILE* stream) {
    fprintf(stream,
            "usage: crashlog-crasher CASE DIRECTORY\n       crashlog-crasher convert RECORD REPORT\n"
            "       crashlog-crasher show RECORD\n"
            "RECORD is the SESSION.clgrecord file a crash left (the SESSION.clglog beside it is the "
            "session's log)\n"
            "cases: %s\n",
            zm::crasher::caseNames().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (core::asksForHelp(std::vector<std::string>(argv + 1, argv + argc))) {
        printUsage(stdout);
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "convert")
        return convert(argv[2], argv[3]);
    if (argc == 3 && std::string_view(argv[1]) == "show")
        return show(argv[2]);
    if (argc == 3)
        return crash(argv[1], argv[2]);
    printUsage(stderr);
    return 2;
}
