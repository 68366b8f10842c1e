/*
 * Tests that a capture sees every level word for word, that the newest capture takes the lines
 * while it lives, and that a silenced thread says nothing once its silence is requested.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Log, CaptureReceivesEveryLevelWordForWord) {
    LogCapture capture;
    log(LogLevel::Debug, "[Crashlog] Settings load scheduled (600)");
    logf(LogLevel::Info, "supposedly invalid number: %s", "1..2");
    log(LogLevel::Error, "ABORT: replacement limit reached");
    EXPECT_EQ(capture.entries(),
              (std::vector<LogEntry>{{LogLevel::Debug, "[Crashlog] Settings load scheduled (600)"},
                                     {LogLevel::Info, "supposedly invalid number: 1..2"},
                                     {LogLevel::Error, "ABORT: replacement limit reached"}}));
    EXPECT_TRUE(capture.contains("ABORT: replacement limit reached"));
    // contains compares whole messages, so a prefix is no match.
    EXPECT_FALSE(capture.contains("ABORT"));
}

TEST(Log, InnermostCaptureWinsAndTheOuterResumesAfterIt) {
    LogCapture outer;
    log(LogLevel::Info, "one");
    {
        LogCapture inner;
        log(LogLevel::Info, "two");
        // The outer capture gets nothing while the inner one lives.
        EXPECT_EQ(inner.messages(), std::vector<std::string>{"two"});
    }
    log(LogLevel::Info, "three");
    EXPECT_EQ(outer.messages(), (std::vector<std::string>{"one", "three"}));
}

TEST(Log, ASilencedThreadSaysNothingOnceTheSilenceIsRequested) {
    LogCapture capture;
    std::stop_source silence;
    {
        const LogSilence silenced(silence.get_token());
        log(LogLevel::Warning, "before");
        silence.request_stop();
        // Dropped, because the stop has been requested while the silence is in force; the Info
        // line after the scope comes through again.
        log(LogLevel::Error, "after");
    }
    log(LogLevel::Info, "out of its scope");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"before", "out of its scope"}));
}

} // namespace
} // namespace core
