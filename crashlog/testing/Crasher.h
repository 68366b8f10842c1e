#pragma once

#include "crashlog/record/CLGRecordReader.h"
#include "crashlog/testing/ChildProcess.h"
#include "platform/core/Value.h"
#include "platform/core/testing/Eventually.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zm::testing {

// crashlog-crasher run on one case with its data root in `folder`: how it ended, the crash records
// and markers it left, and the first record read back.
struct CrasherRun {
    ChildResult child;
    std::vector<std::filesystem::path> records;
    std::vector<std::filesystem::path> markers;
    core::Dictionary record;

    const core::Value& at(std::string_view line, std::string_view member) const {
        static const core::Value none;
        const core::Value* found = record.find(line);
        found = found ? found->find(member) : nullptr;
        return found ? *found : none;
    }
};

// A crash that takes longer hangs: its run is ended (killed) and fails.
inline constexpr std::chrono::seconds kCrasherLimit = core::testing::kPatience;

inline CrasherRun runCrasher(const std::string& name, const std::filesystem::path& folder) {
    CrasherRun run;
    run.child = runChild({CRASHLOG_CRASHER, name, folder.string()}, {}, kCrasherLimit);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".clgrecord")
            run.records.push_back(entry.path());
        if (entry.path().filename() == "crash_marker")
            run.markers.push_back(entry.path());
    }
    if (!run.records.empty())
        run.record = CLGRecordParse(run.records.front());
    return run;
}

// One frame of `crashlog-crasher show`: the symbol the conversion gave ("?" for none, demangled, without
// its offset), the image's path ("(no image)" for none) and the source "FILE:LINE" where the image's
// line tables gave one.
struct ShownFrame {
    uint64_t address = 0;
    std::string symbol;
    std::string image;
    std::string source;
};

// Whether `frame` is where a thread's stack begins: the C library's clone3 (or clone, under whichever
// of its internal names) for a thread it started, the program's entry below main for the main thread.
inline bool isThreadStart(const ShownFrame& frame) {
    return frame.symbol.ends_with("clone3") || frame.symbol.ends_with("clone") || frame.symbol == "_start";
}

struct ShownThread {
    std::string name;
    bool crashed = false;
    std::vector<ShownFrame> frames;

    // Whether the frames reach where the thread began: its stack is whole, not cut short.
    bool reachesItsStart() const { return !frames.empty() && isThreadStart(frames.back()); }

    bool names(std::string_view symbol) const {
        for (const ShownFrame& frame : frames) {
            if (frame.symbol == symbol)
                return true;
        }
        return false;
    }
};

struct ShownRecord {
    std::string signalLine;
    std::vector<ShownThread> threads;
    std::string text;
};

// `crashlog-crasher show RECORD`, read back.
inline std::optional<ShownRecord> showRecord(const std::filesystem::path& record) {
    const ChildResult child = runChild({CRASHLOG_CRASHER, "show", record.string()});
    if (!child.exitedWith(0))
        return std::nullopt;
    ShownRecord shown;
    shown.text = child.out;
    std::istringstream lines(child.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "signal") {
            shown.signalLine = line;
        } else if (first == "thread") {
            ShownThread thread;
            thread.crashed = line.find(" crashed \"") != std::string::npos;
            const size_t quote = line.find('"');
            thread.name = line.substr(quote + 1, line.rfind('"') - quote - 1);
            shown.threads.push_back(thread);
        } else if (first.starts_with("#") && !shown.threads.empty()) {
            // "ADDRESS SYMBOL+OFFSET IMAGE (SOURCE)": a demangled symbol may hold blanks, an image path
            // does not.
            ShownFrame frame;
            std::string address;
            std::string rest;
            words >> address;
            std::getline(words >> std::ws, rest);
            static constexpr std::string_view kNoImage = "(no image)";
            if (rest.ends_with(")") && !rest.ends_with(kNoImage)) {
                const size_t open = rest.rfind(" (");
                frame.source = rest.substr(open + 2, rest.size() - open - 3);
                rest.erase(open);
            }
            const size_t image =
                rest.ends_with(kNoImage) ? rest.size() - kNoImage.size() : rest.rfind(' ') + 1;
            frame.image = rest.substr(image);
            frame.symbol = rest.substr(0, image - 1);
            frame.symbol = frame.symbol.substr(0, frame.symbol.rfind("+0x"));
            frame.address = std::stoull(address, nullptr, 16);
            shown.threads.back().frames.push_back(frame);
        }
    }
    return shown;
}

} // namespace zm::testing
