/*
 * Compares measureUnpacked with what protobuf-c really allocates, as counted by CountingAllocator.
 * The measure must never be below that peak and no more than a tenth above it. It must also report
 * the depth and the field with the most values. Malformed encodings must be refused by the measure
 * exactly when protobuf-c refuses them too. Fields appended by hand to a packed report become
 * fields of the outer Session, because an encoding is read field by field to its end.
 */
#include "tools/crash-service/UnpackedExtent.h"

#include "crashlog/crashlog.pb-c.h"
#include "tools/crash-service/testing/CountingAllocator.h"
#include "tools/crash-service/testing/SessionBytes.h"

#include <string>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Same nesting bound of 32 that a session summary refuses beyond.
constexpr size_t kDeepest = 32;

// All `frames` frames share `symbol`, so the report grows only with the frame count or the symbol
// length.
std::string session(size_t frames, const char* symbol = "") {
    return testing::sessionBytes({.crashedFrames = std::vector<const char*>(frames, symbol)});
}

TEST(UnpackedExtentTest, IsNeverLessThanWhatProtobufCTakesAndNotFarMore) {
    const std::string longName(100, 'n');
    std::string unknownFields;
    // Field 99 as a number and field 98 as text, 500 of each, neither known to Session, so
    // protobuf-c keeps all 1000 as unknown fields.
    for (int i = 0; i < 500; ++i)
        unknownFields += testing::wireNumber(99, 7) + testing::wireField(98, "kept as it came");
    // The last case starts with bytes 0x81 0x00, which read as tag 1: field 0, wire type 1. The
    // first byte is not 0, so the tag passes, and the eight bytes that follow are kept as an
    // unknown field.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a few named frames", testing::sessionBytes({.crashedFrames = {"_ZN2zm8Crashlog5crashEv", "main", "start"}})},
        {"many frames of four bytes", session(5000)},
        {"frames with long names", session(500, longName.c_str())},
        {"fields the schema does not know", session(3) + unknownFields},
        {"a truth value sent with a length, which protobuf-c takes", session(3) + testing::wireField(5, "\x01")},
        {"field 0 written in two bytes, which protobuf-c takes", session(3) + std::string("\x81\x00", 2) + "12345678"},
    };
    for (const auto& c : cases) {
        const auto extent = measureUnpacked(crashlog__session__descriptor, c.bytes, kDeepest);
        ASSERT_TRUE(extent) << c.what;
        testing::CountingAllocator allocator;
        // Unpacked with the counting allocator so its peak is the real cost, then freed before the
        // comparison.
        Crashlog__Session* unpacked = crashlog__session__unpack(allocator.get(), c.bytes.size(),
                                                                reinterpret_cast<const uint8_t*>(c.bytes.data()));
        ASSERT_TRUE(unpacked) << c.what;
        crashlog__session__free_unpacked(unpacked, allocator.get());
        EXPECT_GE(extent->bytes, allocator.peak()) << c.what;
        // Integer arithmetic: a peak of 100,000 bytes allows a measure up to 110,000.
        EXPECT_LE(extent->bytes, allocator.peak() + allocator.peak() / 10) << c.what;
    }
}

TEST(UnpackedExtentTest, TellsTheDepthAndTheFullestField) {
    const auto frames = measureUnpacked(crashlog__session__descriptor, session(300), kDeepest);
    ASSERT_TRUE(frames);
    // Six levels: Session, Event, Application, Execution, Thread, Frame.
    EXPECT_EQ(frames->depth, 6u);
    EXPECT_EQ(frames->mostValues, 300u);
    EXPECT_EQ(frames->fullestField, "Crashlog.Session.Event.Application.Execution.Thread.frames");

    std::string unknown = session(3);
    // Fields 99 and 100 alternate, but every unknown field is counted together, giving 10 rather
    // than 5, more than the three frames.
    for (int i = 0; i < 10; ++i)
        unknown += testing::wireNumber(99 + i % 2, 1);
    const auto unknownFields = measureUnpacked(crashlog__session__descriptor, unknown, kDeepest);
    ASSERT_TRUE(unknownFields);
    EXPECT_EQ(unknownFields->mostValues, 10u);
    EXPECT_EQ(unknownFields->fullestField, "Crashlog.Session.(unknown)");

    // An exception caused by one caused by one ... 40 deep, below the session's four levels.
    std::string exception = testing::wireField(1, "deepest");
    for (int i = 0; i < 40; ++i)
        exception = testing::wireField(6, exception);
    const auto deep = measureUnpacked(crashlog__session__descriptor, testing::sessionAround(testing::wireField(2, exception)),
                                      kDeepest);
    ASSERT_TRUE(deep);
    // Messages past the bound are not looked into, so the depth stops one above it however deep
    // the bytes go.
    EXPECT_EQ(deep->depth, kDeepest + 1);
}

TEST(UnpackedExtentTest, BytesThatAreNoEncodingAreNotMeasuredAndProtobufCRefusesThemToo) {
    const std::string whole = session(3);
    // A frame whose program counter comes as text, inside an otherwise whole report.
    const std::string thread = testing::wireNumber(2, 4) + testing::wireField(3, testing::wireNumber(1, 1)) +
                               testing::wireField(3, testing::wireField(1, "pc"));
    // A few traced cases: "\x18\xff" is field 3 with a varint whose continuation bit leads
    // nowhere. "\x0b" is field 1 as a group. "\x0e" is wire type 6. Tag 82 claims 5 bytes but only
    // 2 follow.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"a length past the end", whole + testing::wireVarint(10 << 3 | 2) + testing::wireVarint(5) + "ab"},
        {"a number cut short", whole + "\x18\xff"},
        {"a group", whole + "\x0b"},
        {"a wire type that does not exist", whole + "\x0e"},
        {"field number 0", whole + std::string("\x00\x01", 2)},
        {"a message sent as a number", whole + testing::wireNumber(7, 1)},
        {"a text sent as a number", whole + testing::wireNumber(1, 1)},
        {"a number sent with a length", whole + testing::wireField(3, "\x01")},
        {"a wrong field deep inside", whole + testing::sessionAround(testing::wireField(1, thread))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(measureUnpacked(crashlog__session__descriptor, c.bytes, kDeepest)) << c.what;
        Crashlog__Session* unpacked =
            crashlog__session__unpack(nullptr, c.bytes.size(), reinterpret_cast<const uint8_t*>(c.bytes.data()));
        EXPECT_FALSE(unpacked) << c.what;
        if (unpacked)
            crashlog__session__free_unpacked(unpacked, nullptr);
    }
}

} // namespace
} // namespace zm
