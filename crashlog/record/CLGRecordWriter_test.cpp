/*
 * Checks the writer's exact output by running writer calls and comparing the bytes, then checks
 * that whole records survive hostile strings. A whole record is built by a RecordFixture with one
 * array swapped for custom calls, written to a temporary file, and read back through
 * CLGRecordParse and CLGRecordIsValid. The table cases cover commas and depth, numbers, Booleans,
 * truncation and percent escaping, each traced against the rules in the writer's header.
 */
#include "crashlog/record/CLGRecordReader.h"
#include "crashlog/record/CLGRecordWriter.h"
#include "crashlog/testing/RecordFixture.h"
#include "crashlog/testing/Written.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace zm {
namespace {

using testing::written;

// Each case pairs a name with a sequence of writer calls and the exact bytes expected; the name is
// printed with any mismatch.
TEST(CLGRecordWriter, WritesLinesByteForByte) {
    struct Case {
        const char* name;
        std::function<void(CLGRecordWriter&)> write;
        const char* bytes;
    };
    const Case cases[] = {
        {"empty object line",
         [](CLGRecordWriter& w) {
             w.beginLine("mach_exception");
             w.beginObject();
             w.endObject();
             w.endLine();
         },
         "{\"mach_exception\":{}}\n"},
        {"signal line without signal information",
         [](CLGRecordWriter& w) {
             w.beginLine("signal");
             w.beginObject();
             // `false` converts to the int 0, and only exactly 1 writes true.
             w.booleanMember("preexisting_handlers", false);
             // number() runs its digit loop at least once, so zero is written as "0" and not as
             // nothing.
             w.numberMember("errno", 0);
             w.endObject();
             w.endLine();
         },
         "{\"signal\":{\"preexisting_handlers\":false,\"errno\":0}}\n"},
        {"two lines in a row",
         [](CLGRecordWriter& w) {
             // endLine brings the depth back to 0, which clears m_comma, so the second line starts
             // with "{" and no comma.
             for (const char* kind : {"user", "custom_attributes"}) {
                 w.beginLine(kind);
                 w.beginObject();
                 w.endObject();
                 w.endLine();
             }
         },
         "{\"user\":{}}\n{\"custom_attributes\":{}}\n"},
        {"arrays of frames separated by a comma",
         [](CLGRecordWriter& w) {
             // An inner endArray leaves the depth at 1, so m_comma becomes true and the second
             // inner array is preceded by a comma.
             w.beginArray();
             for (uint64_t address : {1, 2}) {
                 w.beginArray();
                 w.beginObject();
                 w.numberMember("address", address);
                 w.endObject();
                 w.endArray();
             }
             w.endArray();
         },
         "[[{\"address\":1}],[{\"address\":2}]]"},
        {"a signed -1 as its 64-bit two's complement",
         [](CLGRecordWriter& w) {
             w.beginObject();
             // -1 becomes 2^64 - 1, whose 20 digits exactly fill number()'s 20-byte buffer.
             w.numberMember("parent_pid", static_cast<uint64_t>(int64_t{-1}));
             w.numberMember("zero", 0);
             w.endObject();
         },
         "{\"parent_pid\":18446744073709551615,\"zero\":0}"},
        {"Booleans are true only for exactly 1",
         [](CLGRecordWriter& w) {
             w.beginObject();
             w.booleanMember("one", 1);
             w.booleanMember("two", 2);
             w.endObject();
         },
         "{\"one\":true,\"two\":false}"},
        {"strings: null, quotes escaped, a length limit, escaped text unchanged",
         [](CLGRecordWriter& w) {
             w.beginArray();
             w.stringElement(nullptr);
             w.stringElement("say \"hi\"");
             // Only the first 5 bytes are written: "trunc".
             w.stringElement("truncated", 5);
             // No byte needs escaping, so the "%" signs are not escaped and the text comes out
             // unchanged.
             w.stringElement("caf%C3%A9%20%22");
             w.endArray();
         },
         "[\"(null)\",\"say %22hi%22\",\"trunc\",\"caf%C3%A9%20%22\"]"},
        {"strings: bytes that are no UTF-8, control bytes and backslashes escaped, UTF-8 kept",
         [](CLGRecordWriter& w) {
             w.beginArray();
             // 0x01 and 0x07 are control bytes, 0x80 and 0xB8 are stray continuation bytes, and
             // 0xF6 lies above the 0xF4 lead limit, so all five are escaped.
             w.stringElement("\x01\x80\xb8\xf6\x07");
             // The 2-, 3- and 4-byte characters are kept as they are, while the backslash (0x5C)
             // and the tab (0x09) are escaped.
             w.stringElement("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 a\\b\tc");
             // 0xC0 is below 0xC2 (overlong), 0xED 0xA0 exceeds the 0x9F bound (surrogate), 0xF4
             // 0x90 exceeds 0x8F, 0xE0 0x80 is under 0xA0, and the final 0xE2 0x82 meets the
             // terminating zero; each lead is escaped, then each orphaned continuation. With limit
             // 4, "ab\xe2\x82\xac" leaves 2 bytes for a 3-byte character, so 0xE2 and then 0x82
             // are escaped.
             w.stringElement("\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe0\x80\x80 \xe2\x82");
             // A character the length limit cuts.
             w.stringElement("ab\xe2\x82\xac", 4);
             w.endArray();
         },
         "[\"%01%80%B8%F6%07\",\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 a%5Cb%09c\","
         "\"%C0%AF %ED%A0%80 %F4%90%80%80 %E0%80%80 %E2%82\",\"ab%E2%82\"]"},
        {"strings: a \"%\" of a string written with escapes escaped too, of one without kept",
         [](CLGRecordWriter& w) {
             // The 0xFF forces escapes, so every "%" becomes "%25". A quote does the same. Without
             // escapes the "%" signs stay. needsEscapes looks only at the 3 bytes the limit
             // allows, so "%41" stays.
             w.beginArray();
             w.stringElement("/lib-%41-\xff/%zz%");
             w.stringElement("50% \"done\"");
             w.stringElement("/lib-%41/%zz%");
             // The bytes the length limit leaves hold no escape.
             w.stringElement("%41\xff", 3);
             w.endArray();
         },
         "[\"/lib-%2541-%FF/%25zz%25\",\"50%25 %22done%22\",\"/lib-%41/%zz%\",\"%41\"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write), c.bytes) << c.name;
}

// A name read from memory being freed (a library closing as the images are read) may be any bytes:
// every line of the record is JSON all the same, and the record whole.
TEST(CLGRecordWriter, AWholeRecordWithAnyBytesInAnImagesPathIsJsonLineByLine) {
    core::TemporaryFolder folder;
    const auto path = folder.path() / "record.clgrecord";
    auto fixture = testing::RecordFixture::standard();
    fixture.replaceArray("binary_images", [](CLGRecordWriter& w) {
        w.beginObject();
        // The path holds control bytes, stray bytes, a backslash, a quote and a newline; raw, the
        // newline alone would split the line.
        w.stringMember("path", "\x01\x80\xb8\xf6\x07\\\"\n");
        w.stringMember("uuid", "(invalid)");
        w.endObject();
    });
    fixture.write(path);

    const auto text = core::readRegularFile(path, 1 << 20);
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    // Each line is parsed as its own JSON document, since the writer ends every line with a
    // newline.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(core::parseJson(line)) << line;
    const core::Dictionary record = CLGRecordParse(path);
    EXPECT_TRUE(CLGRecordIsValid(record));
    // The path is read back still percent-escaped; unescaping it is left to the code that uses it.
    EXPECT_EQ((*record.find("binary_images")->asArray())[0].find("path")->stringValue(), "%01%80%B8%F6%07%5C%22%0A");
}

TEST(CLGRecordWriter, AWholeRecordWithAQuoteInAThreadNameReadsBackValid) {
    core::TemporaryFolder folder;
    const auto path = folder.path() / "record.clgrecord";
    auto fixture = testing::RecordFixture::standard();
    // The quotes inside the name must come back as "%22" and must not end the string early.
    fixture.replaceArray("thread_names", [](CLGRecordWriter& w) { w.stringElement("worker \"7\""); });
    fixture.write(path);

    const core::Dictionary record = CLGRecordParse(path);
    EXPECT_TRUE(CLGRecordIsValid(record));
    EXPECT_EQ(record.find("file_lines")->integerValue(), 21);
    EXPECT_EQ((*record.find("thread_names")->asArray())[0], core::Value("worker %227%22"));
    // The unsigned decimal written for -1 is expected to read back as a signed -1.
    EXPECT_EQ(record.find("process_info")->find("parent_pid")->integerValue(), -1);
    EXPECT_EQ(record.find("custom_attributes")->asDictionary()->size(), 0u);
}

} // namespace
} // namespace zm
