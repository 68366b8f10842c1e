/*
 * Checks CLGRecordParse and CLGRecordReader on bytes written to a temporary file and, once,
 * through a pipe. A table covers the forgiving grammar, string limits, UTF-8, merging and number
 * wrap-around; the line count is checked against the 22-object cap and the schema's expected
 * lines. The remaining tests bound the nesting depth, count the read calls made on a large record
 * with /proc/thread-self/io, and place values across buffer edges and short pipe reads.
 */
#include "crashlog/record/CLGRecordReader.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace zm {
namespace {

class CLGRecordReaderTest : public ::testing::Test {
protected:
    core::Dictionary parse(const std::string& bytes) {
        // Every call rewrites the same file name, so each case parses only its own bytes.
        const auto path = m_folder.path() / "record.clgrecord";
        EXPECT_TRUE(core::writeFileAtomically(path, bytes).ok());
        return CLGRecordParse(path);
    }

    core::TemporaryFolder m_folder;
};

std::string lines(int count) {
    // A schema line expecting 21 lines plus count - 1 empty objects: count objects in all.
    std::string text = "{\"schema\":{\"version\":1,\"expected_lines\":21}}\n";
    for (int i = 1; i < count; ++i)
        text += "{\"line" + std::to_string(i) + "\":{}}\n";
    return text;
}

TEST_F(CLGRecordReaderTest, ReadsWhatTheWriterWritesAndForgivesWhatACutRecordLacks) {
    struct Case {
        const char* name;
        std::string bytes;
        core::Dictionary expected;
    };
    // The longest string accepted, with one more byte making the next case fail.
    const std::string longString(10239, 'x');
    const Case cases[] = {
        {"members without commas", "{\"a\":{\"x\":1\"y\":true\"z\":false}}",
         {{"a", core::Dictionary{{"x", 1}, {"y", true}, {"z", false}}}, {"file_lines", 1}}},
        {"no final brace at the end of the file", "{\"a\":{\"x\":[1,2]}",
         {{"a", core::Dictionary{{"x", core::Array{1, 2}}}}, {"file_lines", 1}}},
        {"whitespace between tokens", " {\n\"a\" : [ \"s\" , { } ] }\r\n\t",
         {{"a", core::Array{"s", core::Dictionary{}}}, {"file_lines", 1}}},
        {"a raw quote ends the string, the object and the record",
         "{\"a\":{\"k\":\"say \"hi\"\"}}\n{\"b\":{}}\n", {{"a", core::Dictionary{{"k", "say "}}}, {"file_lines", 1}}},
        {"the longest string", "{\"a\":\"" + longString + "\"}", {{"a", longString}, {"file_lines", 1}}},
        {"a string one byte too long fails", "{\"a\":\"" + longString + "x\"}", {{"file_lines", 1}}},
        {"bad UTF-8", "{\"a\":\"\xff\xfe\"}", {{"a", "(invalid UTF8)"}, {"file_lines", 1}}},
        {"a later line's key replaces an earlier one", "{\"a\":1}\n{\"a\":2}\n", {{"a", 2}, {"file_lines", 2}}},
        {"the largest number reads back as -1", "{\"a\":18446744073709551615}", {{"a", -1}, {"file_lines", 1}}},
        {"nothing that starts an object", "garbage", {{"file_lines", 0}}},
        {"a misspelt literal", "{\"a\":tru}", {{"file_lines", 1}}},
    };
    // In the raw-quote case the string ends at the second quote, the 'h' after it fails as a name
    // and ends both objects, and the next object cannot start at 'h', so "b" is never read.
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.bytes), c.expected) << c.name;
}

TEST_F(CLGRecordReaderTest, ARecordIsValidWithExactlyTheExpectedLineCount) {
    struct Case {
        int objects;
        int64_t fileLines;
        bool valid;
    };
    // 25 objects are capped at 22, which matches no expectation of 21.
    for (const Case& c : {Case{20, 20, false}, Case{21, 21, true}, Case{25, 22, false}}) {
        const core::Dictionary record = parse(lines(c.objects));
        EXPECT_EQ(record.find("file_lines")->integerValue(), c.fileLines) << c.objects;
        EXPECT_EQ(CLGRecordIsValid(record), c.valid) << c.objects;
    }
    // No "schema" line, so no expected count to match.
    EXPECT_FALSE(CLGRecordIsValid(parse("{\"line\":{}}")));
}

TEST_F(CLGRecordReaderTest, AMissingFileHasNoLines) {
    EXPECT_EQ(CLGRecordParse(m_folder.path() / "missing.clgrecord"), (core::Dictionary{{"file_lines", 0}}));
}

TEST_F(CLGRecordReaderTest, DeepNestingEndsInsteadOfExhaustingTheStack) {
    // Only the line count matters: the run of brackets must end at the depth limit without
    // exhausting the stack, and the object still counts as one line.
    const core::Dictionary record = parse("{\"a\":" + std::string(100000, '[') + "}");
    EXPECT_EQ(record.find("file_lines")->integerValue(), 1);
}

// The read calls this thread has made so far.
int64_t readCallsOfThisThread() {
    // Linux's per-thread I/O counters; -1 when the file or its syscr entry cannot be read, which
    // the test rejects.
    std::ifstream io("/proc/thread-self/io");
    for (std::string name; io >> name;) {
        int64_t value = 0;
        io >> value;
        if (name == "syscr:")
            return value;
    }
    return -1;
}

// A record of about a megabyte: many threads of frames, as a crash of a busy process leaves.
std::string largeRecord() {
    std::string frames;
    // Frames are appended until the text passes a million bytes, then the trailing comma is
    // dropped.
    while (frames.size() < 1'000'000)
        frames += "{\"address\":" + std::to_string(140737488351232 + frames.size()) + "},";
    frames.pop_back();
    return "{\"threads\":[[" + frames + "]],\"crashed_thread\":0}\n{\"tail\":\"end\"}\n";
}

TEST_F(CLGRecordReaderTest, ReadsALargeRecordABufferAtATime) {
    const std::string bytes = largeRecord();
    const auto path = m_folder.path() / "large.clgrecord";
    ASSERT_TRUE(core::writeFileAtomically(path, bytes).ok());
    const int64_t before = readCallsOfThisThread();
    const core::Dictionary record = CLGRecordParse(path);
    const int64_t reads = readCallsOfThisThread() - before;
    ASSERT_GE(before, 0);
    // About sixteen buffer refills for a megabyte, with four reads to spare, such as the one that
    // finds the end of the file.
    EXPECT_LE(reads, static_cast<int64_t>(bytes.size() / CLGRecordReader::kBufferSize) + 4);
    EXPECT_EQ(record.find("file_lines")->integerValue(), 2);
    EXPECT_EQ(record.find("tail")->stringValue(), "end");
    EXPECT_GT(record.find("threads")->asArray()->front().asArray()->size(), 30000u);
}

TEST_F(CLGRecordReaderTest, ValuesAcrossTheBufferEdgesAndShortReadsReadWhole) {
    // A string that starts a few bytes before the first buffer ends, a number across the second's.
    const size_t edge = CLGRecordReader::kBufferSize;
    const std::string text = "across the edge";
    // The prefix is 5 bytes and the spaces edge - 11, so the opening quote sits at edge - 6 and
    // the 15-byte text runs from edge - 5 into the second buffer.
    std::string bytes = "{\"a\":" + std::string(edge - 11, ' ') + "\"" + text + "\"}\n";
    // The first line is edge + 13 bytes, so the 12-digit number starts at 2 * edge - 4 and crosses
    // the second buffer's end.
    bytes += "{\"b\":" + std::string(2 * edge - bytes.size() - 9, ' ') + "123456789012}\n";
    const core::Dictionary expected{{"a", text}, {"b", 123456789012}, {"file_lines", 2}};
    EXPECT_EQ(parse(bytes), expected);

    // Through a pipe the reads come back short, a page or so at a time (to the reader itself: a record
    // is read from a regular file only).
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        // Chunks of 4093 bytes, so the reads of the pipe split values at places unrelated to the
        // reader's buffer size.
        for (size_t at = 0; at < bytes.size(); at += 4093) {
            if (write(ends[1], bytes.data() + at, std::min<size_t>(4093, bytes.size() - at)) <= 0)
                break;
        }
        close(ends[1]);
    });
    CLGRecordReader reader(ends[0]);
    const auto first = reader.nextObject();
    const auto second = reader.nextObject();
    // Whatever the reader left, so that the writer finishes.
    char rest[4096];
    // The reader may leave bytes in the pipe; reading them to the end lets a blocked write return
    // and the writer thread finish.
    while (read(ends[0], rest, sizeof rest) > 0) {
    }
    writer.join();
    close(ends[0]);
    EXPECT_EQ(first, (core::Dictionary{{"a", text}}));
    EXPECT_EQ(second, (core::Dictionary{{"b", 123456789012}}));
}

} // namespace
} // namespace zm
