#include "crashlog/record/CLGRecordWriter.h"

#include "crashlog/capture/CLGMemory.h"

#include <cstring>
#include <unistd.h>

namespace zm {
namespace {

constexpr size_t kUnlimited = static_cast<size_t>(-1);

} // namespace

void CLGRecordWriter::write(const char* bytes, size_t length) {
    if (length == 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(m_fd, bytes, length);
}

void CLGRecordWriter::write(const char* text) {
    write(text, strlen(text));
}

void CLGRecordWriter::separate() {
    if (m_comma)
        write(",", 1);
}

void CLGRecordWriter::beginLine(const char* kind) {
    beginObject();
    key(kind);
}

void CLGRecordWriter::endLine() {
    endObject();
    write("\n", 1);
}

void CLGRecordWriter::beginObject() {
    separate();
    write("{", 1);
    ++m_depth;
    m_comma = false;
}

void CLGRecordWriter::beginArray() {
    separate();
    write("[", 1);
    ++m_depth;
    m_comma = false;
}

void CLGRecordWriter::endObject() {
    write("}", 1);
    --m_depth;
    m_comma = m_depth != 0;
}

void CLGRecordWriter::endArray() {
    write("]", 1);
    --m_depth;
    m_comma = m_depth != 0;
}

void CLGRecordWriter::key(const char* name, size_t maxLength) {
    separate();
    string(name, maxLength);
    write(":", 1);
    m_comma = false;
}

namespace {

// The length of the UTF-8 character at `text` (whose first byte is at least 0x80), at most `left`
// bytes long; 0 when the bytes are no UTF-8 character (a stray or missing continuation byte, an
// overlong form, a surrogate, past U+10FFFF).
size_t utf8Length(const unsigned char* text, size_t left) {
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || length > left || text[1] < low || text[1] > high)
        return 0;
    for (size_t k = 2; k < length; ++k) {
        if (text[k] < 0x80 || text[k] > 0xbf)
            return 0;
    }
    return length;
}

// The length of the character at `text` that may stand in a JSON string as it is, at most `left` bytes
// long; 0 for a byte that must be escaped.
size_t plainLength(const unsigned char* text, size_t left) {
    if (text[0] >= 0x80)
        return utf8Length(text, left);
    return text[0] < 0x20 || text[0] == '"' || text[0] == '\\' ? 0 : 1;
}

// Whether any byte of the first `maxLength` bytes of `text` must be escaped.
bool needsEscapes(const unsigned char* text, size_t maxLength) {
    for (size_t index = 0; index < maxLength && text[index] != '\0';) {
        const size_t length = plainLength(text + index, maxLength - index);
        if (length == 0)
            return true;
        index += length;
    }
    return false;
}

} // namespace

void CLGRecordWriter::string(const char* text, size_t maxLength) {
    if (!text) {
        write("\"(null)\"");
        return;
    }
    write("\"", 1);
    // Runs of bytes that may stand in a JSON string go out whole; each other byte as its percent escape.
    // A string that holds escapes has its own "%" escaped too, so that it reads back to its bytes,
    // whatever follows a "%" of its own; one that needs none (escaped text among them) goes out as it is.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const bool escapePercent = needsEscapes(bytes, maxLength);
    size_t run = 0;
    size_t index = 0;
    while (index < maxLength && bytes[index] != '\0') {
        size_t length = plainLength(bytes + index, maxLength - index);
        if (escapePercent && bytes[index] == '%')
            length = 0;
        if (length > 0) {
            index += length;
            continue;
        }
        const unsigned char byte = bytes[index];
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const char escape[3] = {'%', kDigits[byte >> 4], kDigits[byte & 0x0f]};
        write(text + run, index - run);
        write(escape, sizeof escape);
        run = ++index;
    }
    write(text + run, index - run);
    write("\"", 1);
}

void CLGRecordWriter::number(uint64_t value) {
    char digits[20];
    size_t start = sizeof digits;
    do {
        digits[--start] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    write(digits + start, sizeof digits - start);
}

void CLGRecordWriter::stringMember(const char* name, const char* value) {
    stringMember(name, value, kUnlimited);
}

void CLGRecordWriter::stringMember(const char* name, const char* value, size_t maxLength) {
    key(name);
    string(value, maxLength);
    m_comma = true;
}

void CLGRecordWriter::checkedStringMember(const char* name, const char* value, size_t limit) {
    size_t length = 0;
    if (!value)
        stringMember(name, nullptr);
    else if (CLGReadString(value, limit, &length))
        stringMember(name, value, length);
    else
        stringMember(name, "(string unreadable)");
}

void CLGRecordWriter::numberMember(const char* name, uint64_t value) {
    key(name);
    number(value);
    m_comma = true;
}

void CLGRecordWriter::booleanMember(const char* name, int value) {
    key(name);
    write(value == 1 ? "true" : "false");
    m_comma = true;
}

void CLGRecordWriter::stringElement(const char* text) {
    stringElement(text, kUnlimited);
}

void CLGRecordWriter::stringElement(const char* text, size_t maxLength) {
    separate();
    string(text, maxLength);
    m_comma = true;
}

void CLGRecordWriter::checkedStringElement(const char* text, size_t limit) {
    size_t length = 0;
    if (!text)
        stringElement(nullptr);
    else if (CLGReadString(text, limit, &length))
        stringElement(text, length);
    else
        stringElement("(string unreadable)");
}

} // namespace zm
