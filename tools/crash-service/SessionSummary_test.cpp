/*
 * Checks summarizeSession on reports built with the SessionBytes helpers. Texts that are valid
 * UTF-8 come out as plain strings, and other texts come out as a dictionary holding their
 * percent-escaped bytes. Reports that would unpack past the bounds keep no summary, and
 * notUnpacked gives the reason. Some inputs are encoded by hand because the packer never produces
 * those shapes.
 */
#include "tools/crash-service/SessionSummary.h"

#include "tools/crash-service/testing/SessionBytes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(SessionSummaryTest, TextsThatAreNotUtf8KeepTheirBytesEscapedAndSaySo) {
    const auto plain = summarizeSession(testing::sessionBytes({.userName = "Ada", .customValue = "3", .crashedFrames = {}})).summary;
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->find("user")->find("name")->stringValue(), "Ada");
    EXPECT_EQ(plain->find("custom_keys")->find("level")->stringValue(), "3");

    // Same report with bytes that are not valid UTF-8; each such byte becomes an uppercase %XX
    // while the valid ones stay, so the name reads Ad%E9.
    const auto broken = summarizeSession(testing::sessionBytes({.userName = "Ad\xe9", .customValue = "\xff\xfe", .crashedFrames = {}})).summary;
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken->find("user")->find("name"), core::Value(core::Dictionary{{"percent_escaped", "Ad%E9"}}));
    EXPECT_EQ(*broken->find("custom_keys")->find("level"), core::Value(core::Dictionary{{"percent_escaped", "%FF%FE"}}));
}

// `threads` threads of `frames` frames of four bytes each, the first one the crashed one.
std::string framesInThreads(size_t threads, size_t frames) {
    // Field 1 set to 1 is two bytes; wrapping it as length-prefixed field 3 adds a tag and a
    // length, four bytes per frame.
    std::string frame = testing::wireField(3, testing::wireNumber(1, 1));
    std::string execution;
    for (size_t i = 0; i < threads; ++i) {
        // Only the first thread gets 4 in field 2, which is what makes it the crashed one.
        std::string thread = testing::wireNumber(2, i == 0 ? 4 : 0);
        for (size_t j = 0; j < frames; ++j)
            thread += frame;
        // sessionAround adds no required fields, so these bytes can be measured but never
        // unpacked.
        execution += testing::wireField(1, thread);
    }
    return testing::sessionAround(execution);
}

TEST(SessionSummaryTest, AReportThatWouldUnpackIntoMoreThanTheReporterMakesIsNotUnpackedAndSaysWhy) {
    // Forty nested field 6 wrappers plus the levels sessionAround adds exceed the 32-deep bound.
    std::string exception = testing::wireField(1, "deepest");
    for (int i = 0; i < 40; ++i)
        exception = testing::wireField(6, exception);
    // 8192 frames sits exactly at the list bound; 8193 is one over. 60 threads of 8000 frames each
    // stay under the list bound but total 480,000 frames, past 64 MiB.
    const struct {
        const char* what;
        std::string bytes;
        size_t frames; // of the summary's crashed thread
        std::string notUnpacked;
    } cases[] = {
        {"frames up to the bound", testing::sessionBytes({.crashedFrames = std::vector<const char*>(8192, "f")}), 8192, ""},
        {"one frame more", testing::sessionBytes({.crashedFrames = std::vector<const char*>(8193, "f")}), 0,
         "Crashlog.Session.Event.Application.Execution.Thread.frames holds 8193 entries, more than 8192"},
        {"threads within the bound, too many frames together", framesInThreads(60, 8000), 0,
         "it would unpack into 69 MiB, more than 64"},
        {"exceptions within exceptions", testing::sessionAround(testing::wireField(2, exception)), 0,
         "messages nested more than 32 deep"},
        {"no session report", "not a session", 0, ""},
    };
    for (const auto& c : cases) {
        const SessionSummary read = summarizeSession(c.bytes);
        EXPECT_EQ(read.notUnpacked, c.notUnpacked) << c.what;
        // With no summary the frame count is taken as 0, which is what the refused and non-report
        // cases expect.
        const core::Value* frames = read.summary ? read.summary->find("crashed_thread")->find("frames") : nullptr;
        EXPECT_EQ(frames ? frames->asArray()->size() : 0, c.frames) << c.what;
    }
}

} // namespace
} // namespace zm
