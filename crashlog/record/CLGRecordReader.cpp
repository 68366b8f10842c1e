/*
 * Reads crash records as a sequence of JSON-like objects through a hand-written recursive parser
 * over a buffered file descriptor. advance keeps one byte of look-ahead in m_current, refilling
 * the buffer only when it is used up and giving 0 at end of input; skipWhitespace, object, value,
 * array, string, number and literal all read from that byte. object, value and array call one
 * another, and m_depth, raised by DepthScope, stops nesting at kMaxDepth. CLGRecordParse merges up
 * to kMaxObjects objects into one dictionary and adds their count, which CLGRecordIsValid compares
 * with the schema's expected line count.
 */
#include "crashlog/record/CLGRecordReader.h"

#include "platform/core/Encoding.h"
#include "platform/core/Files.h"

#include <cerrno>
#include <unistd.h>

namespace zm {
namespace {

// A string that reaches this many bytes before its closing quote fails.
constexpr size_t kMaxStringBytes = 10239;
constexpr int kMaxObjects = 22;
// Records nest four levels deep; anything far deeper is not a record, and must not exhaust the stack.
constexpr int kMaxDepth = 32;

// Lowers the depth again on every return, the early failure returns included.
struct DepthScope {
    explicit DepthScope(int& depth)
        : depth(depth) {
        ++depth;
    }
    ~DepthScope() { --depth; }
    int& depth;
};

bool isWhitespace(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

} // namespace

CLGRecordReader::CLGRecordReader(int fd)
    : m_fd(fd)
    , m_buffer(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize)) {
    advance();
}

void CLGRecordReader::advance() {
    // The buffer is refilled only once each byte in it is used; a read interrupted by a signal is
    // retried, and a read error ends input just as end of file does.
    if (m_next == m_buffered) {
        ssize_t count = 0;
        do
            count = read(m_fd, m_buffer.get(), kBufferSize);
        while (count < 0 && errno == EINTR);
        m_buffered = count > 0 ? static_cast<size_t>(count) : 0;
        m_next = 0;
        if (m_buffered == 0) {
            m_current = 0;
            return;
        }
    }
    m_current = m_buffer[m_next++];
}

void CLGRecordReader::skipWhitespace() {
    while (isWhitespace(m_current))
        advance();
}

std::optional<core::Dictionary> CLGRecordReader::nextObject() {
    return object();
}

std::optional<core::Dictionary> CLGRecordReader::object() {
    skipWhitespace();
    // The depth limit is checked before the '{' is consumed, so at the limit no object is read and
    // the enclosing container ends there.
    if (m_current != '{' || m_depth == kMaxDepth)
        return std::nullopt;
    advance();
    DepthScope nested(m_depth);
    core::Dictionary members;
    skipWhitespace();
    if (m_current == '}') {
        advance();
        return members;
    }
    for (;;) {
        skipWhitespace();
        auto name = string();
        // A failed name, a missing ':' or a failed value ends the object yet still answers it with
        // the members read so far, so it counts as a line; "{\"a\":tru}" gives a line with no "a".
        if (!name)
            return members;
        skipWhitespace();
        if (m_current != ':')
            return members;
        advance();
        auto member = value();
        if (!member)
            return members;
        members.set(std::move(*name), std::move(*member));
        skipWhitespace();
        if (m_current == '}') {
            advance();
            return members;
        }
        // An object cut off by the end of the file keeps what it read.
        if (m_current == 0)
            return members;
        // A comma is optional: any other byte is left for the next name, which fails unless it is
        // a quote, so `1"y"` reads as two members.
        if (m_current == ',')
            advance();
    }
}

std::optional<core::Value> CLGRecordReader::value() {
    skipWhitespace();
    switch (m_current) {
    case '"':
        if (auto text = string())
            return core::Value(std::move(*text));
        return std::nullopt;
    case '[':
        return array();
    case '{':
        if (auto members = object())
            return core::Value(std::move(*members));
        return std::nullopt;
    case 't':
        return literal("true") ? std::optional<core::Value>(true) : std::nullopt;
    case 'f':
        return literal("false") ? std::optional<core::Value>(false) : std::nullopt;
    // This is how "[]" and a trailing comma end: the element read sees ']', consumes it, and
    // array() returns what it has.
    case ']':
        // The end of an array: consumed, and no value.
        advance();
        return std::nullopt;
    default:
        // Only unsigned decimals: a '-' or any other byte starts no value.
        if (m_current >= '0' && m_current <= '9')
            return core::Value(number());
        return std::nullopt;
    }
}

std::optional<std::string> CLGRecordReader::string() {
    if (m_current != '"')
        return std::nullopt;
    advance();
    std::string bytes;
    // Bytes are taken raw with no escape handling, so a backslash is kept and a quote always ends
    // the string; the size check comes before each push, so 10239 bytes fit and the 10240th fails.
    while (m_current != '"' && m_current != 0) {
        if (bytes.size() == kMaxStringBytes)
            return std::nullopt;
        bytes.push_back(static_cast<char>(m_current));
        advance();
    }
    if (m_current != '"')
        return std::nullopt;
    advance();
    // Invalid UTF-8 still counts as a string read, with the placeholder as its value.
    if (!core::isValidUtf8(bytes))
        return std::string("(invalid UTF8)");
    return bytes;
}

std::optional<core::Value> CLGRecordReader::array() {
    // Checked before the '[' is consumed, as object() does.
    if (m_depth == kMaxDepth)
        return std::nullopt;
    advance();
    DepthScope nested(m_depth);
    core::Array elements;
    for (;;) {
        auto element = value();
        // A failed element ends the array with what it gathered, and the array itself still
        // succeeds.
        if (!element)
            return core::Value(std::move(elements));
        elements.push_back(std::move(*element));
        skipWhitespace();
        if (m_current == ']') {
            advance();
            return core::Value(std::move(elements));
        }
        if (m_current == 0)
            return core::Value(std::move(elements));
        if (m_current == ',')
            advance();
    }
}

int64_t CLGRecordReader::number() {
    uint64_t value = 0;
    while (m_current >= '0' && m_current <= '9') {
        // Digits past the 64-bit range wrap; once the top bit is set the value only grows by digits.
        if (!(value >> 63))
            value *= 10;
        value += static_cast<uint64_t>(m_current - '0');
        advance();
    }
    // The cast keeps the bit pattern: 18446744073709551615 reads back as -1.
    return static_cast<int64_t>(value);
}

bool CLGRecordReader::literal(const char* word) {
    // Matching letters are consumed as they are compared, so "tru}" has used up "tru" when it
    // fails.
    for (const char* letter = word; *letter; ++letter) {
        if (m_current != static_cast<unsigned char>(*letter))
            return false;
        advance();
    }
    return true;
}

core::Dictionary CLGRecordParse(const std::filesystem::path& path) {
    core::Dictionary record;
    // Far past what a crash writes: its threads' stacks and the images loaded.
    constexpr size_t kMostRecordBytes = size_t{16} << 20;
    const core::Result<core::FileDescriptor> file = core::openRegularFile(path, kMostRecordBytes);
    int64_t lines = 0;
    if (file) {
        CLGRecordReader reader(file->get());
        // Stops after 22 objects, so a file of 25 objects reports 22 lines.
        while (lines < kMaxObjects) {
            auto line = reader.nextObject();
            if (!line)
                break;
            for (auto& [key, member] : line->entries())
                record.set(key, member);
            ++lines;
        }
    }
    // Set whether or not the file opened, so an unopenable file still gives "file_lines" 0.
    record.set(std::string(kCLGRecordFileLinesKey), lines);
    return record;
}

bool CLGRecordIsValid(const core::Dictionary& record) {
    const core::Value* lines = record.find(kCLGRecordFileLinesKey);
    const core::Value* schema = record.find("schema");
    const core::Value* expected = schema ? schema->find("expected_lines") : nullptr;
    // A record without a numeric "schema.expected_lines" is invalid; 21 lines against 21 expected
    // is valid, and 20, or 25 capped at 22, is not.
    return lines && expected && expected->isNumber() && lines->integerValue() == expected->integerValue();
}

} // namespace zm
