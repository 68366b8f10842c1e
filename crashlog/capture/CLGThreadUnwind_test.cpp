#include "crashlog/capture/CLGThreadUnwind.h"

#include "crashlog/capture/CLGCrashImages.h"
#include "crashlog/testing/Crasher.h"
#include "crashlog/testing/Debugger.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <signal.h>

namespace zm {
namespace {

// Whether `frame` belongs to the C library's start of a thread, where a thread caught as it starts
// still is.
bool startsAThread(const testing::ShownFrame& frame) {
    return testing::isThreadStart(frame) || frame.symbol == "start_thread";
}

// For every way the crasher dies: one whole record; the crashed thread's frames name the crasher's
// own functions down to main or the thread's start; every other thread shows its whole stack, down to
// where threads begin (a thread frozen while it holds the dynamic linker's lock, one that has little
// stack left and no alternate stack, one sent a crash signal while it is being frozen); every frame
// lies in an image the record lists; and the frames of the crasher and the C library are named.
TEST(CLGThreadUnwind, EveryCrashRecordsEveryThreadsWholeStackInListedImages) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Case {
        const char* name;
        // Functions of the crasher the crashed thread's frames name, innermost first.
        std::vector<std::string> functions;
        // The crashed thread's name (the main thread's is the program's).
        const char* thread;
    };
    const Case cases[] = {
        {"null-write", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"divide-by-zero", {"crasherDivide", "main"}, "crashlog-crashe"},
        {"trap", {"crasherTrap", "main"}, "crashlog-crashe"},
        // abort is called by the crasher's function, which the record names.
        {"abort", {"crasherAbort", "main"}, "crashlog-crashe"},
        {"breakpoint", {"crasherBreakpoint", "main"}, "crashlog-crashe"},
        {"bus", {"crasherRaise", "main"}, "crashlog-crashe"},
        {"sys", {"crasherRaise", "main"}, "crashlog-crashe"},
        {"uncaught-exception", {"crasherThrow", "main"}, "crashlog-crashe"},
        {"threads", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"stack-overflow", {"crasherRecurse", "main"}, "crashlog-crashe"},
        {"thread-stack-overflow", {"crasherRecurse"}, "overflow-1"},
        {"early", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"two-threads", {"crasherNullWrite"}, "faulter-"},
        {"late-library", {"crasherLateLibrary", "main"}, "crashlog-crashe"},
        {"crash-under-loader-lock", {"crasherNullWrite", "dl_iterate_phdr", "main"}, "crashlog-crashe"},
        {"loader-lock-thread", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"fault-under-loader-lock", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"signal-under-loader-lock", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"signals-to-every-thread", {"crasherNullWrite", "main"}, "crashlog-crashe"},
        {"short-stack-threads", {"crasherNullWrite", "main"}, "crashlog-crashe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::TemporaryFolder folder;
        const testing::CrasherRun run = testing::runCrasher(c.name, folder.path());
        ASSERT_EQ(run.records.size(), 1u) << run.child.err;
        ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
        const auto shown = testing::showRecord(run.records.front());
        ASSERT_TRUE(shown);
        SCOPED_TRACE(shown->text);

        size_t crashedCount = 0;
        for (const testing::ShownThread& thread : shown->threads) {
            SCOPED_TRACE(thread.name);
            // A whole stack: at least a few frames, ending where the thread began; fewer only for a
            // thread caught as it starts, still in the C library's start of a thread.
            ASSERT_FALSE(thread.frames.empty());
            EXPECT_TRUE(thread.reachesItsStart()) << thread.frames.back().symbol;
            const bool starting = std::all_of(thread.frames.begin(), thread.frames.end(), startsAThread);
            EXPECT_TRUE(thread.frames.size() >= 3 || starting);
            for (const testing::ShownFrame& frame : thread.frames) {
                EXPECT_NE(frame.image, "(no image)") << std::hex << frame.address;
                // The crasher's own code, built with debug information here, is named with its file
                // and line (all but the C library's start code linked into it); so is the C library's,
                // from its detached debug symbols.
                if (frame.image.find("crashlog-crasher") != std::string::npos) {
                    EXPECT_NE(frame.symbol, "?") << std::hex << frame.address;
                    EXPECT_TRUE(frame.symbol == "_start" || frame.source.starts_with("/")) << std::hex << frame.address;
                }
                if (frame.image.find("/libc.so") != std::string::npos) {
                    EXPECT_NE(frame.symbol, "?") << std::hex << frame.address;
                }
                // C++ names are shown as their source spells them.
                EXPECT_FALSE(frame.symbol.starts_with("_Z")) << frame.symbol;
            }
            if (!thread.crashed)
                continue;
            ++crashedCount;
            EXPECT_TRUE(thread.name.starts_with(c.thread));
            for (const std::string& function : c.functions)
                EXPECT_TRUE(thread.names(function)) << function;
            if (thread.names("main")) {
                EXPECT_TRUE(std::any_of(
                    thread.frames.begin(), thread.frames.end(), [](const testing::ShownFrame& frame) {
                        return frame.symbol.starts_with("zm::crasher::crash(std::basic_string_view<char");
                    }));
            }
        }
        EXPECT_EQ(crashedCount, 1u);
    }
}

// Stacks that run through code without unwind tables (hand-written assembly, as FFmpeg's scaler runs
// in; C built without tables or frame pointers; code copied into an anonymous page, as a JIT makes it;
// no code at all, for a call through a null pointer) are whole: each thread's frames are gdb's (an
// unwinder of its own, which finds such code's callers by its own means), frame for frame from where
// it stopped to where it began. A thread frozen while it spins in such code stands elsewhere in its
// loop than where gdb saw it, so its first frame is only matched by its function.
TEST(CLGThreadUnwind, StacksThroughCodeWithoutUnwindTablesAreTheDebuggers) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Thread {
        // The crashed thread ("crashlog-crashe" is the main thread), or one that spins while it faults.
        std::string name;
        // The function its first frame lies in ("?" for code no image holds).
        std::string innermost;
        bool spins = false;
    };
    struct Case {
        const char* name;
        std::vector<Thread> threads;
    };
    const Case cases[] = {
        {"fault-in-assembly", {{"crashlog-crashe", "crasherAssemblyFault"}}},
        // Assembly that calls assembly, reached through a pointer: its caller's call names no target.
        {"fault-in-assembly-callee", {{"crashlog-crashe", "crasherAssemblyFault"}}},
        // C without tables that calls C without tables, each by a direct call.
        {"fault-without-unwind-tables", {{"crashlog-crashe", "crasherUntabledFault"}}},
        {"fault-in-copied-code", {{"crashlog-crashe", "?"}}},
        {"fault-in-scaler", {{"crashlog-crashe", "?"}}},
        {"threads-in-code-without-tables",
         {{"spin-assembly-1", "crasherAssemblySpin", true},
          {"spin-copied-1", "?", true},
          {"spin-untabled-1", "crasherUntabledSpin", true}}},
        // A callback never set, called on a thread of the program: the first frame is the pc, 0, and
        // its caller follows.
        {"null-call-thread", {{"null-call-1", "?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::TemporaryFolder folder;
        const testing::DebuggedRun debugged = testing::runCrasherUnderDebugger(c.name, folder.path());
        ASSERT_EQ(debugged.run.records.size(), 1u) << debugged.text;
        ASSERT_TRUE(CLGRecordIsValid(debugged.run.record)) << debugged.text;
        const auto shown = testing::showRecord(debugged.run.records.front());
        ASSERT_TRUE(shown);
        SCOPED_TRACE(shown->text);
        for (const Thread& compared : c.threads) {
            SCOPED_TRACE(compared.name);
            const auto thread =
                std::find_if(shown->threads.begin(), shown->threads.end(),
                             [&](const testing::ShownThread& t) { return t.name == compared.name; });
            ASSERT_NE(thread, shown->threads.end());
            const auto seen = debugged.stacks.find(compared.name);
            ASSERT_NE(seen, debugged.stacks.end()) << debugged.text;
            std::vector<uint64_t> recorded;
            for (const testing::ShownFrame& frame : thread->frames)
                recorded.push_back(frame.address);
            std::vector<uint64_t> expected = seen->second;
            ASSERT_FALSE(recorded.empty());
            EXPECT_EQ(thread->frames.front().symbol, compared.innermost);
            if (compared.spins) {
                recorded.erase(recorded.begin());
                expected.erase(expected.begin());
            }
            EXPECT_EQ(recorded, expected) << debugged.text;
            EXPECT_TRUE(thread->reachesItsStart());
        }
    }
}

// Code without unwind tables that keeps words on its stack above its return address, that aligns its
// stack, or under which lie words left over from calls that have returned, and a call through a null
// pointer: the crashed thread's frames are the call chain the crasher's source makes, function for
// function from the fault to where the thread began. gdb is no reference for these: it takes the top
// of the stack of such code for its return address, and so a saved register, a word kept there or one
// left over from an earlier call.
TEST(CLGThreadUnwind, PastCodeWithoutTablesEachCallerOfTheSourceIsFound) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Case {
        const char* name;
        // The functions from the fault up to the crasher's case table, or up to the body of the thread
        // that faults, innermost first ("?" for no code, or for a function its image does not name).
        std::vector<std::string> functions;
        bool onAThread = false;
    };
    const Case cases[] = {
        // A callback never set: the first frame is the pc, 0, and its caller follows.
        {"null-call", {"?", "crasherCallNull"}},
        // Calls into data that cannot be run: numbers, and the bytes of a way out (add $8, %rsp; ret)
        // over a return address left over from an earlier call, which its caller's room lies over.
        {"call-into-data", {"?", "crasherCallIntoData"}},
        {"call-into-data-under-stale-words", {"?", "crasherDataRoomCaller", "crasherDataWordCaller"}},
        // A leaf that saves two registers before it faults, under code that keeps data in rbp, and
        // under code with a frame pointer.
        {"fault-after-pushes", {"crasherPushingFault", "crasherDataInFramePointerCaller"}},
        {"fault-after-pushes-under-frame-pointer", {"crasherPushingFault", "crasherPushingFaultCaller"}},
        // A function that keeps three words on its stack, reached through a pointer, under code with a
        // frame pointer and under code without one.
        {"fault-under-kept-words",
         {"crasherAssemblyFault", "crasherKeepingWords", "crasherKeepingWordsThroughPointer"}},
        {"fault-under-kept-words-without-frame-pointer",
         {"crasherAssemblyFault", "crasherKeepingWords", "crasherPointerCallerWithoutFramePointer"}},
        // A leaf that has made room for spills it has not written: its top word is a return address
        // into crasherRoomPrepare, left over from a call that has returned; its own lies further up,
        // after the direct call into it.
        {"fault-in-unwritten-room", {"crasherRoomFault", "crasherRoomCaller"}},
        // A leaf that keeps nothing, its return address at the top of its stack, reached through a
        // pointer by code that made room over return addresses left by direct calls to the function
        // just below the leaf; the room made by assembly and by compiled code, on the main thread and
        // on another.
        {"fault-under-stale-words", {"crasherStaleLeaf", "crasherStaleRoomCaller", "crasherStaleWordCaller"}},
        {"fault-under-stale-words-thread",
         {"crasherStaleLeaf", "crasherStaleRoomCaller", "crasherStaleWordCaller"},
         true},
        {"fault-under-stale-locals",
         {"crasherStaleLeaf", "crasherStaleLocals24", "crasherStaleLocalsCaller24"}},
        {"fault-under-stale-locals-thread",
         {"crasherStaleLeaf", "crasherStaleLocals32", "crasherStaleLocalsCaller32"},
         true},
        // The same after twenty threads that wait in code whose way out cannot be followed, each where
        // it must be followed every way: more than a record follows, all walked before the crashed
        // thread were it walked in its turn.
        {"fault-under-stale-words-after-unfollowable-threads",
         {"crasherStaleLeaf", "crasherStaleRoomCaller", "crasherStaleWordCaller"},
         true},
        // Leaves that fault before a switch through a table of 4-byte offsets from the table, and
        // before 65 or 200 forward conditional branches.
        {"fault-before-offset-switch", {"crasherOffsetSwitchFault", "crasherOffsetSwitchCaller"}},
        {"fault-before-65-branches", {"crasherBranchesFault65", "crasherBranchesCaller65"}},
        {"fault-before-200-branches", {"crasherBranchesFault200", "crasherBranchesCaller200"}},
        // Leaves that align their stack, keep the stack pointer they came with, save 4, 6 or 12 registers
        // and keep data in rbp; the words the alignment skips hold return addresses left over.
        {"fault-in-aligned-leaf-4", {"crasherAlignedFault4", "crasherAlignedCaller4"}},
        {"fault-in-aligned-leaf-6", {"crasherAlignedFault6", "crasherAlignedCaller6"}},
        {"fault-in-aligned-leaf-12", {"crasherAlignedFault12", "crasherAlignedCaller12"}},
        // The game's JPEG reader, whose libjpeg faults in its SIMD colour conversion (which aligns its
        // stack and saves registers, a copy of its stack pointer in rbp): the conversion, the
        // upsampler that calls it through a pointer (the C wrapper between them leaves by a jump), the
        // main controller, then the library's entry and the reader.
        {"fault-in-jpeg-simd",
         {"?", "?", "?", "jpeg_read_scanlines", "gfx::decodeJpeg(", "void std::__invoke_impl<",
          "std::enable_if<", "std::_Function_handler<",
          "std::function<void (jpeg_decompress_struct*)>::operator()",
          "gfx::(anonymous namespace)::JpegReading::run(", "gfx::decodeJpeg(",
          "zm::crasher::decodeJpegIntoReadOnlyPixels()"}},
    };
    // Below the case table's entry: the crasher's own frames, then the C library's start of the
    // program; below a thread's body, the lambda that runs it (and on to where the thread began).
    const std::vector<std::string> fromTheTable = {"zm::crasher::crash(std::basic_string_view<char",
                                                   "(anonymous namespace)::crash(std::basic_string_view<char",
                                                   "main",
                                                   "__libc_start_call_main",
                                                   "__libc_start_main",
                                                   "_start"};
    const std::vector<std::string> fromTheThreadsBody = {
        "zm::crasher::(anonymous namespace)::faultOnAThread("};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::TemporaryFolder folder;
        const testing::CrasherRun run = testing::runCrasher(c.name, folder.path());
        ASSERT_EQ(run.records.size(), 1u) << run.child.err;
        const auto shown = testing::showRecord(run.records.front());
        ASSERT_TRUE(shown);
        const auto crashed = std::find_if(shown->threads.begin(), shown->threads.end(),
                                          [](const testing::ShownThread& thread) { return thread.crashed; });
        ASSERT_NE(crashed, shown->threads.end()) << shown->text;
        std::vector<std::string> expected = c.functions;
        const std::vector<std::string>& below = c.onAThread ? fromTheThreadsBody : fromTheTable;
        expected.insert(expected.end(), below.begin(), below.end());
        const auto isExpected = [&](const std::string& function, const testing::ShownFrame& frame) {
            return frame.symbol.starts_with(function);
        };
        // A thread's frames go on below its body to where it began; the main thread's end at _start.
        const bool whole = c.onAThread
                               ? crashed->frames.size() > expected.size() && crashed->reachesItsStart()
                               : crashed->frames.size() == expected.size();
        EXPECT_TRUE(whole &&
                    std::equal(expected.begin(), expected.end(), crashed->frames.begin(), isExpected))
            << shown->text;
    }
}

// Four threads 600 calls deep in code without tables whose way out cannot be followed, each frame of it
// at one of two places: the main thread faults at the bottom, three others wait there. A thread the
// record cannot freeze faults as soon as the record appears, and its crash waits 10 s for the record
// before it ends the process: a record that spends time on every frame, following each the ways it may
// go, is cut short there; one that follows each place once closes in a fraction of a second, far inside
// that bound however loaded the machine. Every thread's frames are the calls the source makes, to the
// frame bound.
TEST(CLGThreadUnwind, ADeepRecursionWithoutTablesIsRecordedWholeBeforeASecondFault) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const testing::CrasherRun run = testing::runCrasher("deep-recursion-without-tables", folder.path());
    ASSERT_TRUE(run.child.killedBy(SIGSEGV)) << run.child.status << "\n" << run.child.err;
    ASSERT_EQ(run.records.size(), 1u) << run.child.err;
    ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
    const auto shown = testing::showRecord(run.records.front());
    ASSERT_TRUE(shown);
    int deep = 0;
    for (const testing::ShownThread& thread : shown->threads) {
        if (!thread.crashed && !thread.name.starts_with("deep-"))
            continue;
        SCOPED_TRACE(thread.name);
        ++deep;
        // The bottom: the fault, or the wait (below the C library's pause).
        const std::vector<std::string> bottom =
            thread.crashed ? std::vector<std::string>{"crasherNullWrite", "crasherFaultAtTheBottom"}
                           : std::vector<std::string>{"crasherWait", "zm::crasher::(anonymous namespace)::waitAtTheBottom("};
        ASSERT_EQ(thread.frames.size(), kCLGFrameLimit) << shown->text;
        const auto first = std::find_if(thread.frames.begin(), thread.frames.begin() + 3,
                                        [&](const testing::ShownFrame& frame) { return frame.symbol == bottom.front(); });
        ASSERT_NE(first, thread.frames.begin() + 3) << shown->text;
        EXPECT_TRUE(first[1].symbol.starts_with(bottom.back())) << first[1].symbol;
        EXPECT_TRUE(std::all_of(first + 2, thread.frames.end(), [](const testing::ShownFrame& frame) {
            return frame.symbol == "crasherUnfollowableRecurse";
        })) << shown->text;
    }
    EXPECT_EQ(deep, 4);
}

// Two threads leave their barrier together, but which of them faults before the first fault freezes
// the other is up to the scheduler: the second may still be on its way out of the barrier, the more
// often the more loaded the machine. Every run must leave one whole record; run after run, the second
// faulter is caught in its own fault, waiting for the first record rather than ending the process in
// the middle of it.
TEST(CLGThreadUnwind, TheOtherFaultingThreadShowsItsOwnFault) {
    CLG_SKIP_UNDER_SANITIZER();
    bool bothFaultsShown = false;
    const auto giveUp = std::chrono::steady_clock::now() + core::testing::kPatience;
    while (!bothFaultsShown && std::chrono::steady_clock::now() < giveUp) {
        core::TemporaryFolder folder;
        const testing::CrasherRun run = testing::runCrasher("two-threads", folder.path());
        ASSERT_EQ(run.records.size(), 1u) << run.child.err;
        ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
        const auto shown = testing::showRecord(run.records.front());
        ASSERT_TRUE(shown);
        int faulters = 0;
        int faulting = 0;
        for (const testing::ShownThread& thread : shown->threads) {
            if (!thread.name.starts_with("faulter-"))
                continue;
            ++faulters;
            faulting += thread.names("crasherNullWrite") ? 1 : 0;
        }
        ASSERT_EQ(faulters, 2) << shown->text;
        bothFaultsShown = faulting == 2;
    }
    EXPECT_TRUE(bothFaultsShown);
}

TEST(CLGThreadUnwind, ALibraryOpenedAfterTheStartIsListedWithTheFrameInIt) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const testing::CrasherRun run = testing::runCrasher("late-library", folder.path());
    ASSERT_EQ(run.records.size(), 1u) << run.child.err;
    const auto shown = testing::showRecord(run.records.front());
    ASSERT_TRUE(shown);
    for (const testing::ShownThread& thread : shown->threads) {
        if (thread.crashed) {
            ASSERT_FALSE(thread.frames.empty());
            EXPECT_NE(thread.frames.front().image.find("libcrashlog-crasher-library.so"), std::string::npos)
                << shown->text;
            EXPECT_EQ(thread.frames.front().symbol, "crasherLibraryCrash") << shown->text;
        }
    }
}

// The index of the thread called `name` in the record's thread order, or -1.
int64_t threadIndex(const core::Dictionary& record, const char* name) {
    const core::Array& names = *record.find("thread_names")->asArray();
    const auto found = std::find(names.begin(), names.end(), core::Value(name));
    return found == names.end() ? -1 : found - names.begin();
}

// Threads that block the signal a thread is frozen by cannot be frozen: the record says so, gives
// their stacks' bounds, and walks each from where it waits in the kernel.
TEST(CLGThreadUnwind, ThreadsThatBlockEverySignalAreRecordedWithWhatCanBeHadAndMarkedAsNotFrozen) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const testing::CrasherRun run = testing::runCrasher("blocked-threads", folder.path());
    ASSERT_EQ(run.records.size(), 1u) << run.child.err;
    ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
    const core::Value* unfrozen = run.record.find("unfrozen_threads");
    ASSERT_TRUE(unfrozen && unfrozen->asArray()) << run.child.err;
    std::vector<int64_t> marked;
    for (const core::Value& thread : *unfrozen->asArray()) {
        marked.push_back(thread.find("index")->integerValue());
        const core::Value* low = thread.find("stack_low");
        const core::Value* high = thread.find("stack_high");
        ASSERT_TRUE(low && high);
        EXPECT_LT(static_cast<uint64_t>(low->integerValue()), static_cast<uint64_t>(high->integerValue()));
    }
    EXPECT_EQ(marked, (std::vector<int64_t>{threadIndex(run.record, "blocked-1"), threadIndex(run.record, "blocked-2")}));

    const auto shown = testing::showRecord(run.records.front());
    ASSERT_TRUE(shown);
    for (const int64_t index : marked) {
        const testing::ShownThread& thread = shown->threads[static_cast<size_t>(index)];
        EXPECT_TRUE(thread.names("crasherWait")) << shown->text;
        EXPECT_TRUE(thread.reachesItsStart()) << shown->text;
    }
}

// A thread that keeps every signal out while it runs cannot be frozen either, and must not hold the
// record up: it stops the crasher on its own after half a second of processor time. A thread that
// ends once asked to freeze is left out of the record, not listed without a name.
TEST(CLGThreadUnwind, ThreadsThatRunWithEverySignalBlockedOrEndMeanwhileDoNotHoldTheRecordUp) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder running;
    const testing::CrasherRun spun = testing::runCrasher("running-blocked-thread", running.path());
    ASSERT_TRUE(spun.child.killedBy(SIGSEGV)) << spun.child.status << "\n" << spun.child.err;
    ASSERT_TRUE(CLGRecordIsValid(spun.record)) << spun.child.err;
    const core::Value* unfrozen = spun.record.find("unfrozen_threads");
    ASSERT_TRUE(unfrozen && unfrozen->asArray() && unfrozen->asArray()->size() == 1) << spun.child.err;
    EXPECT_EQ(unfrozen->asArray()->front().find("index")->integerValue(),
              threadIndex(spun.record, "spinner-1"));

    core::TemporaryFolder exiting;
    const testing::CrasherRun ended = testing::runCrasher("exiting-thread", exiting.path());
    ASSERT_TRUE(ended.child.killedBy(SIGSEGV)) << ended.child.status << "\n" << ended.child.err;
    ASSERT_TRUE(CLGRecordIsValid(ended.record)) << ended.child.err;
    const core::Array& names = *ended.record.find("thread_names")->asArray();
    EXPECT_EQ(static_cast<int64_t>(names.size()), ended.record.find("thread_count")->integerValue());
    EXPECT_EQ(ended.record.find("threads")->asArray()->size(), names.size());
    EXPECT_EQ(std::find(names.begin(), names.end(), core::Value("")), names.end());
    EXPECT_EQ(threadIndex(ended.record, "exiting-1"), -1);
    EXPECT_EQ(ended.record.find("unfrozen_threads"), nullptr);
}

TEST(CLGThreadUnwind, TheThreadsPastTheLimitAreCountedAsLeftOut) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const testing::CrasherRun run = testing::runCrasher("many-threads", folder.path());
    ASSERT_EQ(run.records.size(), 1u) << run.child.err;
    ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
    EXPECT_EQ(run.record.find("thread_count")->integerValue(), 512);
    const core::Value* omitted = run.record.find("omitted_thread_count");
    ASSERT_TRUE(omitted);
    // The crasher's 600 waiting threads, its main thread, and the reporter's and the queues' own.
    EXPECT_GE(omitted->integerValue(), 601 - 512);
    EXPECT_LE(omitted->integerValue(), 601 + 32 - 512);
}

// How many threads the crasher's watcher found still waiting where they waited before the crash, looked
// at while the record of `run` was being written; nothing when its look came after the record was
// whole, which measures nothing.
std::optional<int> pausingWhileRecorded(const testing::CrasherRun& run) {
    if (run.records.empty())
        return std::nullopt;
    std::ifstream counted(run.records.front().parent_path() / "pausing-while-recorded");
    int pausing = 0;
    if (counted >> pausing)
        return pausing;
    return std::nullopt;
}

// crashlog-crasher run on `name` in `folder`, again (at most five times) while its watcher's look at
// the threads came too late.
testing::CrasherRun runUntilLookedAtWhileRecorded(const char* name, const std::filesystem::path& folder) {
    testing::CrasherRun run;
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
        run = testing::runCrasher(name, folder);
        if (run.child.exitedWith(5) || pausingWhileRecorded(run))
            break;
    }
    return run;
}

// 1,000 threads, or 10,000, and the last one made faults: the record describes 512 of them, the
// crashed thread among them with its registers and its stack, and every thread is frozen while the
// record is written, described or not (none still waits where it waited before).
TEST(CLGThreadUnwind, PastTheLimitTheCrashedThreadIsDescribedAndEveryThreadFrozen) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Case {
        const char* name;
        int64_t threads;
    };
    for (const Case& c :
         {Case{"many-threads-last-faults", 1000}, Case{"ten-thousand-threads-last-faults", 10000}}) {
        SCOPED_TRACE(c.name);
        core::TemporaryFolder folder;
        const testing::CrasherRun run = runUntilLookedAtWhileRecorded(c.name, folder.path());
        if (run.child.exitedWith(5))
            GTEST_SKIP() << "the system lets a process have fewer threads: " << run.child.err;
        ASSERT_EQ(run.records.size(), 1u) << run.child.err;
        ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
        EXPECT_EQ(run.record.find("thread_count")->integerValue(), 512);
        EXPECT_GE(run.record.find("omitted_thread_count")->integerValue(), c.threads - 512);
        const int64_t crashed = run.record.find("crashed_thread")->integerValue();
        ASSERT_LT(crashed, 512);
        EXPECT_EQ(crashed, threadIndex(run.record, "faulter-1"));
        EXPECT_TRUE(run.record.find("thread_state")->find("rip"));
        const auto shown = testing::showRecord(run.records.front());
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->threads[static_cast<size_t>(crashed)].names("crasherNullWrite"));

        const std::optional<int> stillPausing = pausingWhileRecorded(run);
        ASSERT_TRUE(stillPausing) << "no look at the threads came while the record was written";
        EXPECT_EQ(*stillPausing, 0);
    }
}

// Unwinding in this process, from a signal's registers, as the record's writer unwinds a frozen thread
// from the registers it left.
struct Unwound {
    CLGThreadFrames frames;
    CLGCrashImages images;
    CLGStackWalks walks;
};
Unwound* g_unwound = nullptr;

extern "C" __attribute__((noipa)) void unwindTestInnermost() {
    raise(SIGUSR2);
}

extern "C" __attribute__((noipa)) void unwindTestCaller() {
    unwindTestInnermost();
}

TEST(CLGThreadUnwind, AThreadUnwindsItselfFromItsSignalThroughCodeWithoutFramePointers) {
    CLG_SKIP_UNDER_SANITIZER();
    CLGThreadUnwindPrepare();
    auto unwound = std::make_unique<Unwound>();
    g_unwound = unwound.get();
    CLGCrashImagesRead(unwound->images);
    CLGStackWalksStart(unwound->walks);
    struct sigaction action{};
    struct sigaction before{};
    action.sa_sigaction = [](int, siginfo_t*, void* context) {
        CLGThreadUnwind(CLGMachineContext::fromUserContext(*static_cast<const ucontext_t*>(context)), &g_unwound->images,
                        g_unwound->walks, g_unwound->frames);
    };
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGUSR2, &action, &before);
    unwindTestCaller();
    sigaction(SIGUSR2, &before, nullptr);

    // raise (in the C library, built without frame pointers) has its caller found all the same, and
    // the walk goes on down to the test's callers.
    const CLGThreadFrames& frames = unwound->frames;
    const auto within = [&](void* function, size_t k) {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(frames.addresses[k]), &info) && info.dli_saddr == function;
    };
    bool innermost = false;
    bool caller = false;
    for (uint32_t k = 0; k < frames.count; ++k) {
        innermost = innermost || within(reinterpret_cast<void*>(unwindTestInnermost), k);
        caller = caller || within(reinterpret_cast<void*>(unwindTestCaller), k);
        EXPECT_TRUE(k == 0 || unwound->images.holds(frames.addresses[k]));
    }
    EXPECT_TRUE(innermost);
    EXPECT_TRUE(caller);
    EXPECT_GT(frames.count, 5u);
}

} // namespace
} // namespace zm
