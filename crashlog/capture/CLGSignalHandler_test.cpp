#include "crashlog/capture/CLGSignalHandler.h"
#include "crashlog/record/CLGRecordReader.h"
#include "crashlog/testing/Crasher.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace zm {
namespace {

using testing::CrasherRun;
using testing::runCrasher;

TEST(CLGSignalHandler, EveryCrashIsRecordedThenHandedOnSoThatTheProcessDiesByItsSignal) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Case {
        const char* name;
        int signal;
        const char* signalName;
        const char* codeName;
    };
    const Case cases[] = {
        {"null-write", SIGSEGV, "SIGSEGV", "SEGV_MAPERR"},
        {"divide-by-zero", SIGFPE, "SIGFPE", nullptr},
        {"trap", SIGILL, "SIGILL", nullptr},
        {"abort", SIGABRT, "SIGABRT", "ABORT"},
        {"breakpoint", SIGTRAP, "SIGTRAP", nullptr},
        {"bus", SIGBUS, "SIGBUS", nullptr},
        {"sys", SIGSYS, "SIGSYS", nullptr},
        {"uncaught-exception", SIGABRT, "SIGABRT", "ABORT"},
        {"stack-overflow", SIGSEGV, "SIGSEGV", nullptr},
        {"thread-stack-overflow", SIGSEGV, "SIGSEGV", nullptr},
        {"early", SIGSEGV, "SIGSEGV", "SEGV_MAPERR"},
        {"startup-thread", SIGABRT, "SIGABRT", nullptr},
        {"two-threads", SIGSEGV, "SIGSEGV", "SEGV_MAPERR"},
        {"late-library", SIGSEGV, "SIGSEGV", "SEGV_MAPERR"},
        // Sent from outside, and again the moment the record appears: the second waits for the record.
        {"second-signal", SIGSEGV, "SIGSEGV", "SEGV_NOOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::TemporaryFolder folder;
        const CrasherRun result = runCrasher(c.name, folder.path());
        EXPECT_TRUE(result.child.killedBy(c.signal)) << result.child.status << "\n" << result.child.err;
        EXPECT_EQ(result.markers.size(), 1u);
        ASSERT_EQ(result.records.size(), 1u);
        EXPECT_TRUE(CLGRecordIsValid(result.record));
        EXPECT_EQ(result.at("signal", "name"), core::Value(c.signalName));
        EXPECT_EQ(result.at("signal", "number").integerValue(), c.signal);
        if (c.codeName) {
            EXPECT_EQ(result.at("signal", "code_name"), core::Value(c.codeName));
        }
        // A signal sent by raise or abort has no fault address: the field would hold the sender's pid.
        const int64_t code = result.at("signal", "code").integerValue();
        EXPECT_EQ(result.at("signal", "address").isNull(), code <= 0) << code;
        EXPECT_EQ(result.at("signal", "preexisting_handlers"), core::Value(true));
        EXPECT_EQ(result.record.find("mach_exception")->asDictionary()->size(), 0u);
        EXPECT_EQ(result.at("process_info", "debugger"), core::Value(false));
        // The crasher's own handler and alternate stack came first: the stack cannot be put back while
        // the handler runs on ours, and the earlier handler still gets the signal.
        EXPECT_NE(result.child.err.find("Unable to setup stack %s\n"), std::string::npos);
        EXPECT_NE(result.child.err.find("earlier handler\n"), std::string::npos);
    }
}

TEST(CLGSignalHandler, AnUncaughtExceptionLeavesItsTypeAndReasonInTheRecord) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const CrasherRun result = runCrasher("uncaught-exception", folder.path());
    EXPECT_EQ(result.at("exception", "name"), core::Value("std::runtime_error"));
    EXPECT_EQ(result.at("exception", "reason"), core::Value("the%20crasher%20threw%20%22this%22"));
    EXPECT_GT(result.at("exception", "backtrace").asArray()->size(), 2u);
}

// "function NAME ADDRESS SIZE" from the crasher's output.
std::pair<uint64_t, uint64_t> announcedFunction(const std::string& out) {
    std::istringstream lines(out);
    for (std::string word; lines >> word;) {
        if (word != "function")
            continue;
        std::string name;
        std::string address;
        uint64_t size = 0;
        lines >> name >> address >> size;
        return {std::stoull(address, nullptr, 16), size};
    }
    return {0, 0};
}

TEST(CLGSignalHandler, TheRecordListsEveryThreadByNameAndTheCrashedOneStopsInTheCrashingFunction) {
    CLG_SKIP_UNDER_SANITIZER();
    core::TemporaryFolder folder;
    const CrasherRun result = runCrasher("threads", folder.path());
    ASSERT_TRUE(CLGRecordIsValid(result.record)) << result.child.err;
    // The "threads" line holds three members of the record itself.
    const core::Array& threads = *result.record.find("threads")->asArray();
    const core::Array& names = *result.record.find("thread_names")->asArray();
    const core::Array& queues = *result.record.find("dispatch_queue_names")->asArray();
    const int64_t count = result.record.find("thread_count")->integerValue();
    EXPECT_EQ(static_cast<int64_t>(threads.size()), count);
    EXPECT_EQ(static_cast<int64_t>(names.size()), count);
    EXPECT_EQ(static_cast<int64_t>(queues.size()), count);
    for (const char* worker : {"worker-1", "worker-2", "worker-3"})
        EXPECT_NE(std::find(names.begin(), names.end(), core::Value(worker)), names.end()) << worker;
    EXPECT_NE(std::find(queues.begin(), queues.end(), core::Value("com.crashlog.context-queue")), queues.end());

    const int64_t crashed = result.record.find("crashed_thread")->integerValue();
    ASSERT_GE(crashed, 0);
    ASSERT_LT(crashed, count);
    EXPECT_EQ(names[static_cast<size_t>(crashed)], core::Value("crashlog-crashe"));
    const auto [function, size] = announcedFunction(result.child.out);
    ASSERT_NE(function, 0u);
    const core::Array& frames = *threads[static_cast<size_t>(crashed)].asArray();
    ASSERT_FALSE(frames.empty());
    const auto first = static_cast<uint64_t>(frames.front().find("address")->integerValue());
    EXPECT_GE(first, function);
    EXPECT_LT(first, function + size);
    // The crashed thread's registers, and its frames past the crashing function.
    EXPECT_EQ(static_cast<uint64_t>(result.at("thread_state", "rip").integerValue()), first);
    EXPECT_GT(frames.size(), 2u);
}

// A child made by fork or vfork crashes, then the parent: each leaves a whole record of its own, named
// with its own pid, its frames in the images it lists, the crashing function's caller among them and
// down to the program's start; a child forked while another thread holds the dynamic linker's lock
// does not wait for it, and a vfork child, which shares the parent's memory, does not keep the parent's
// crash from being recorded.
TEST(CLGSignalHandler, ACrashedChildAndItsParentLeaveARecordEach) {
    CLG_SKIP_UNDER_SANITIZER();
    struct Case {
        const char* name;
        // The function that calls the crashing one, in both processes.
        const char* caller;
    };
    const Case cases[] = {{"fork", "::forkedChild()"},
                          {"vfork", "::vforkedChild()"},
                          {"fork-under-loader-lock", "::forkUnderLoaderLock()"}};
    for (const auto& [name, caller] : cases) {
        SCOPED_TRACE(name);
        core::TemporaryFolder folder;
        const CrasherRun result = runCrasher(name, folder.path());
        ASSERT_TRUE(result.child.killedBy(SIGSEGV)) << result.child.status << "\n" << result.child.err;
        int parent = 0;
        int child = 0;
        ASSERT_EQ(sscanf(result.child.out.c_str() + result.child.out.find("parent "), "parent %d child %d",
                         &parent, &child),
                  2);
        ASSERT_EQ(result.records.size(), 2u);
        std::map<int64_t, int64_t> parentOf;
        for (const auto& path : result.records) {
            const core::Dictionary record = CLGRecordParse(path);
            EXPECT_TRUE(CLGRecordIsValid(record)) << path;
            const core::Value* process = record.find("process_info");
            ASSERT_TRUE(process) << path;
            const int64_t pid = process->find("pid")->integerValue();
            parentOf[pid] = process->find("parent_pid")->integerValue();
            // The session log is the parent's: it moves with the parent's record alone.
            const auto log = std::filesystem::path(path).replace_extension(".clglog");
            EXPECT_EQ(std::filesystem::exists(log), pid == parent);
            if (pid == parent) {
                // It is no record, and show says which file is.
                const testing::ChildResult shownLog =
                    testing::runChild({CRASHLOG_CRASHER, "show", log.string()});
                EXPECT_TRUE(shownLog.exitedWith(1));
                EXPECT_NE(shownLog.err.find(".clgrecord"), std::string::npos) << shownLog.err;
            }
            const auto shown = testing::showRecord(path);
            ASSERT_TRUE(shown) << path;
            if (pid == child) {
                EXPECT_EQ(shown->threads.size(), 1u) << shown->text;
            }
            for (const testing::ShownThread& thread : shown->threads) {
                if (!thread.crashed)
                    continue;
                ASSERT_FALSE(thread.frames.empty()) << shown->text;
                EXPECT_EQ(thread.frames.front().symbol, "crasherNullWrite") << shown->text;
                EXPECT_NE(thread.frames.front().image.find("crashlog-crasher"), std::string::npos)
                    << shown->text;
                EXPECT_TRUE(thread.frames.size() > 1 && thread.frames[1].symbol.ends_with(caller)) << shown->text;
                EXPECT_TRUE(thread.names("main")) << shown->text;
                EXPECT_TRUE(thread.reachesItsStart()) << shown->text;
            }
        }
        EXPECT_EQ(parentOf, (std::map<int64_t, int64_t>{{parent, getpid()}, {child, parent}}));
    }
}

// A thread makes a child with vfork, which shares its memory, and the child faults at once; a moment
// later so does the parent's main thread, while the child's record is being written. Each writes a
// whole record of its own, neither over the other's, and the parent still ends by its signal. (Which
// of the two crashes is recorded first is up to the scheduler: a few runs.)
TEST(CLGSignalHandler, AVforkChildCrashingBesideItsParentWritesNothingOverTheParentsRecord) {
    CLG_SKIP_UNDER_SANITIZER();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        core::TemporaryFolder folder;
        const CrasherRun run = runCrasher("vfork-beside-a-crash", folder.path());
        ASSERT_TRUE(run.child.killedBy(SIGSEGV)) << run.child.status << "\n" << run.child.err;
        ASSERT_EQ(run.records.size(), 2u) << run.child.err;
        for (const auto& path : run.records) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(CLGRecordIsValid(CLGRecordParse(path))) << run.child.err;
            const auto shown = testing::showRecord(path);
            ASSERT_TRUE(shown);
            // The child's record holds its one thread; the parent's its main thread, which crashed, and
            // the others.
            const bool child = path.stem().string().find('-') != std::string::npos;
            EXPECT_EQ(shown->threads.size() == 1, child) << shown->text;
            const auto crashed =
                std::find_if(shown->threads.begin(), shown->threads.end(),
                             [](const testing::ShownThread& thread) { return thread.crashed; });
            ASSERT_NE(crashed, shown->threads.end()) << shown->text;
            ASSERT_FALSE(crashed->frames.empty()) << shown->text;
            EXPECT_TRUE(child || crashed->name == "crashlog-crashe") << shown->text;
            EXPECT_EQ(crashed->frames.front().symbol, "crasherNullWrite") << shown->text;
            EXPECT_TRUE(crashed->reachesItsStart()) << shown->text;
        }
    }
}

// A thread made with pthread_create (no alternate signal stack) that faults runs the crash handler on
// what is left of its own stack: a small stack, or a larger one nearly used up, with 8 KiB left below
// the kernel's signal frame. The record is whole all the same, down to the faulting thread's start.
TEST(CLGSignalHandler, ACrashOnAThreadShortOfStackLeavesAWholeRecord) {
    CLG_SKIP_UNDER_SANITIZER();
    for (const char* name :
         {"short-stack-fault-16k", "short-stack-fault-24k", "short-stack-fault-32k", "short-stack-fault-8k-left"}) {
        SCOPED_TRACE(name);
        core::TemporaryFolder folder;
        const testing::CrasherRun run = testing::runCrasher(name, folder.path());
        EXPECT_TRUE(run.child.killedBy(SIGSEGV)) << run.child.status << "\n" << run.child.err;
        ASSERT_EQ(run.records.size(), 1u) << run.child.err;
        ASSERT_TRUE(CLGRecordIsValid(run.record)) << run.child.err;
        const auto shown = testing::showRecord(run.records.front());
        ASSERT_TRUE(shown);
        const auto crashed = std::find_if(shown->threads.begin(), shown->threads.end(),
                                          [](const testing::ShownThread& thread) { return thread.crashed; });
        ASSERT_NE(crashed, shown->threads.end()) << shown->text;
        EXPECT_EQ(crashed->name, "short-stack");
        EXPECT_TRUE(crashed->names("crasherNullWrite")) << shown->text;
        EXPECT_TRUE(crashed->reachesItsStart()) << shown->text;
    }
}

TEST(CLGSignalHandler, MapsSignalsToExceptionMasksAndSystemVersionsToCodes) {
    struct MaskCase {
        int signal;
        uint32_t mask;
    };
    const MaskCase masks[] = {{SIGILL, 4}, {SIGTRAP, 64}, {SIGABRT, 1024}, {SIGFPE, 8}, {SIGBUS, 2},
                              {SIGSEGV, 2}, {SIGSYS, 1024}, {SIGTERM, 0}, {SIGKILL, 0}, {0, 0}};
    for (const MaskCase& c : masks)
        EXPECT_EQ(CLGSignalExceptionMask(c.signal), c.mask) << c.signal;
    struct VersionCase {
        const char* version;
        int32_t code;
    };
    const VersionCase versions[] = {{"4.3", 40000}, {"5.1.1", 50000}, {"6.1.0-18-amd64", 60000},
                                    {"7.0.4", 70000}, {"10.0", 0}, {"8.0", 0}, {"", 0}};
    for (const VersionCase& c : versions)
        EXPECT_EQ(CLGOSVersionCode(c.version), c.code) << c.version;
}

} // namespace
} // namespace zm
