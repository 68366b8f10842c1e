#pragma once

#include "crashlog/capture/CLGThreadFreeze.h"
#include "crashlog/testing/Crasher.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zm::testing {

// crashlog-crasher run on one case under gdb, an unwinder independent of ours: gdb stops the crasher
// at its crash signal and shows every thread's stack there, then lets the signal go on to the
// crasher's capture, which writes its record in the same run (same addresses: gdb turns address
// randomisation off).
struct DebuggedRun {
    CrasherRun run;
    // Each thread's frames as gdb shows them at the crash, by thread name: the program counter, then
    // each caller's return address (a function inlined into another shares its frame's address and
    // is left out), down to where the thread began.
    std::map<std::string, std::vector<uint64_t>> stacks;
    std::string text;
};

inline DebuggedRun runCrasherUnderDebugger(const std::string& name, const std::filesystem::path& folder) {
    DebuggedRun debugged;
    // The freeze signal (SIGRTMIN + 6) and the crash signal once it has been seen pass straight to the
    // crasher.
    const std::string freeze = "handle SIG" + std::to_string(CLGFreezeSignal()) + " nostop noprint pass";
    const ChildResult child = runChild({"/usr/bin/gdb",
                                        "-nx",
                                        "-batch",
                                        "-ex",
                                        "set backtrace past-main on",
                                        "-ex",
                                        "set backtrace past-entry on",
                                        "-ex",
                                        "set print frame-info location-and-address",
                                        "-ex",
                                        "set print frame-arguments none",
                                        "-ex",
                                        freeze,
                                        "-ex",
                                        "run",
                                        "-ex",
                                        "thread apply all bt",
                                        "-ex",
                                        "handle SIGSEGV nostop noprint pass",
                                        "-ex",
                                        "continue",
                                        "--args",
                                        CRASHLOG_CRASHER,
                                        name,
                                        folder.string()},
                                       {}, kCrasherLimit);
    debugged.text = child.out + child.err;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".clgrecord")
            debugged.run.records.push_back(entry.path());
    }
    if (!debugged.run.records.empty())
        debugged.run.record = CLGRecordParse(debugged.run.records.front());
    // "Thread 3 (Thread 0x7f... (LWP 12) "name"):", then "#K  0xADDRESS in SYMBOL ..." per frame.
    std::istringstream lines(child.out);
    std::vector<uint64_t>* stack = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Thread ") && line.ends_with("\"):")) {
            const size_t open = line.rfind('"', line.size() - 4);
            stack = &debugged.stacks[line.substr(open + 1, line.size() - open - 4)];
        } else if (stack && line.starts_with("#")) {
            std::istringstream words(line);
            std::string number;
            std::string address;
            words >> number >> address;
            const uint64_t value = address.starts_with("0x") ? std::stoull(address, nullptr, 16) : 0;
            if (stack->empty() || stack->back() != value)
                stack->push_back(value);
        }
    }
    return debugged;
}

} // namespace zm::testing
