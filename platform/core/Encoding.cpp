/*
 * Converts between bytes and text: hexadecimal, base64 and percent escapes, plus a UTF-8 validity
 * check. Each is a pure function on strings, and the Bytes overloads view the vector as text
 * through asText and forward to it. percentUnescape layers the UTF-8 check over percentDecode. The
 * decoders give nullopt at the first malformed input rather than a partial result.
 */
#include "platform/core/Encoding.h"

#include <array>

namespace core {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Answers 0 to 15 for a hex digit of either case, and -1 for anything else, which the caller
// treats as malformed.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The position of c in kBase64Alphabet, or -1; '=' is not a digit here and is handled by the
// caller.
int base64DigitValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// ASCII only, whatever the locale, unlike std::isalnum.
bool isAsciiAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Bytes asBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// High nibble first: the byte 0xAB gives "ab", or "AB" in upper case. The loop takes unsigned char
// so that the shift never sees a negative value.
std::string hexString(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::string hexString(const Bytes& bytes, bool upperCase) {
    return hexString(asText(bytes), upperCase);
}

std::string base64Encode(std::string_view bytes) {
    std::string text;
    // Four characters for every three bytes or part of three: 4 bytes reserve (4+2)/3*4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Packs three bytes big-endian into 24 bits, then writes four 6-bit digits from the top,
        // at shifts 18, 12, 6 and 0.
        const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                               static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kBase64Alphabet[(group >> shift) & 0x3F];
    }
    // rest is 0, 1 or 2. One leftover byte gives two digits and "==", two give three digits and
    // "=", as "f" becomes "Zg=="; zeros fill the missing low bits.
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::string base64Encode(const Bytes& bytes) {
    return base64Encode(asText(bytes));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Whitespace is dropped before the length check, so line breaks anywhere don't count toward
    // the multiple of four.
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (!isBlank(c))
            digits += c;
    }
    // An empty or all-blank text passes this check and decodes to no bytes.
    if (digits.size() % 4 != 0)
        return std::nullopt;
    Bytes bytes;
    bytes.reserve(digits.size() / 4 * 3);
    for (size_t i = 0; i < digits.size(); i += 4) {
        const bool last = i + 4 == digits.size();
        int padding = 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = digits[i + j];
            int value = 0;
            if (c == '=') {
                // Padding stands only in the last two places of the last group.
                if (!last || j < 2)
                    return std::nullopt;
                ++padding;
            } else {
                value = base64DigitValue(c);
                // A digit after a '=' in the same group is refused, so "Zm=v" fails.
                if (value < 0 || padding > 0)
                    return std::nullopt;
            }
            // A '=' shifts in zero bits, which keeps the real bytes at the top of the group.
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // With padding 2 only the top byte is real, with 1 the top two: "Zg==" gives one byte and
        // "Zm8=" gives two.
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<uint8_t>(group));
    }
    return bytes;
}

std::string percentEscape(std::string_view text, std::string_view keep) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text) {
        // Bytes of 0x80 and above are always escaped, even when keep lists them, so each byte of a
        // multi-byte character becomes its own escape.
        if (isAsciiAlphanumeric(c) ||
            (c < 0x80 && keep.find(static_cast<char>(c)) != std::string_view::npos)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kDigits[c >> 4];
            escaped += kDigits[c & 0xF];
        }
    }
    return escaped;
}

std::optional<std::string> percentUnescape(std::string_view text) {
    std::optional<std::string> plain = percentDecode(text);
    // A decode that succeeds but gives bytes that are not UTF-8, such as "%FF", is refused here.
    if (!plain || !isValidUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        // An escape needs two characters after the '%': "%2" at the end fails, while "%20" passes
        // because 0 + 2 < 3.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += static_cast<char>(high << 4 | low);
        // Together with the loop's own increment, this moves past the '%' and both digits.
        i += 2;
    }
    return plain;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    // Walks one sequence at a time; the lead byte sets its length and gives the top bits of the
    // code point.
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            // A continuation byte (10xxxxxx) or a byte of 0xF8 and above cannot lead a sequence.
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + length > text.size())
            return false;
        for (size_t j = 1; j < length; ++j) {
            const auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        // kSmallest, indexed by length, refuses overlong forms such as a two-byte sequence that
        // decodes below 0x80. The next test also refuses values past 0x10FFFF and the surrogates
        // D800 to DFFF.
        static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace core
