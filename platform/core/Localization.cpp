/*
 * Reads .strings tables (entries of key, optional "=" and value, then ";", with quoted or bare
 * words, comments and escapes) and serves localized texts from the first folder of a bundle that
 * holds a usable table. decodeText first turns the bytes into UTF-8, then StringsReader walks them
 * once, keeping a position and a line count for its error messages.
 * preferredLanguagesFromEnvironment turns LANGUAGE and LANG into language tags, which
 * Localization::table uses to order the folders it searches. Each table is parsed once per
 * Localization and then cached. main() builds the shared Localization lazily under a lock, and
 * setMain replaces it for later callers.
 */
#include "platform/core/Localization.h"

#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace core {

namespace {

Error stringsError(size_t line, const std::string& what) {
    return Error{std::string(kStringsErrorDomain), 1, "line " + std::to_string(line) + ": " + what, {}};
}

// UTF-16 with a byte-order mark becomes UTF-8; unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string text;
    auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Steps two bytes at a time; an odd last byte is dropped because the condition needs a whole
    // unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate joins the next unit only when a whole unit follows and that unit is a
        // low surrogate: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i
        // then skips the low unit it used.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        text += utf8(c);
    }
    return text;
}

// Only a byte-order mark chooses the encoding: UTF-8 loses its mark, UTF-16 of either byte order
// is converted, and any other text is taken as UTF-8 already.
std::string decodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf8FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf8FromUtf16(bytes.substr(2), true);
    return std::string(bytes);
}

// Parses one decoded text in a single forward pass; read() is meant to run once, since the
// position is never reset.
class StringsReader {
public:
    explicit StringsReader(std::string_view text)
        : m_text(text) {}

    // A key with no "=" maps to itself, so "OK"; is the same as "OK" = "OK";. A later entry for
    // the same key replaces the earlier one, and an empty or comment-only text gives an empty
    // table.
    Result<StringsTable> read() {
        StringsTable table;
        for (;;) {
            if (auto error = skipSpaceAndComments())
                return *error;
            if (atEnd())
                return table;
            Result<std::string> key = readString();
            if (!key)
                return key.error();
            if (auto error = skipSpaceAndComments())
                return *error;
            std::string value;
            if (peek() == '=') {
                ++m_position;
                if (auto error = skipSpaceAndComments())
                    return *error;
                Result<std::string> read = readString();
                if (!read)
                    return read.error();
                value = std::move(read).value();
                if (auto error = skipSpaceAndComments())
                    return *error;
            } else {
                value = key.value();
            }
            // The error names the line where the reader stands, which may lie past the value when
            // newlines or comments follow it.
            if (peek() != ';')
                return stringsError(m_line, "expected \";\" after the entry for \"" + key.value() + "\"");
            ++m_position;
            table.insert_or_assign(std::move(key).value(), std::move(value));
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Answering '\0' at the end lets callers compare the next character without checking atEnd
    // first.
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }

    // Every character that may be a newline goes through take() so m_line stays right; the
    // two-character jumps over comment markers bypass it without losing a line, since those
    // markers hold no newline.
    char take() {
        const char c = m_text[m_position++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    // Skips any mix of whitespace, line comments and block comments; it fails only on an unclosed
    // block comment, reported at the line where the comment opened.
    std::optional<Error> skipSpaceAndComments() {
        while (!atEnd()) {
            if (std::isspace(static_cast<unsigned char>(peek()))) {
                take();
            } else if (m_text.substr(m_position).starts_with("//")) {
                while (!atEnd() && peek() != '\n')
                    take();
            } else if (m_text.substr(m_position).starts_with("/*")) {
                const size_t start = m_line;
                m_position += 2;
                while (!atEnd() && !m_text.substr(m_position).starts_with("*/"))
                    take();
                if (atEnd())
                    return stringsError(start, "a comment is never closed");
                m_position += 2;
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    // These are the characters an unquoted key or value may hold, so bare words such as a.b/c:d-1
    // need no quotes.
    static bool isWordCharacter(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '+' || c == '/' ||
               c == ':' || c == '.' || c == '-';
    }

    // A bare word runs to the first character that is no word character. Quoted text runs to the
    // next unescaped quote and may span lines, and its errors name the line of the opening quote.
    Result<std::string> readString() {
        if (peek() != '"') {
            std::string word;
            while (!atEnd() && isWordCharacter(peek()))
                word += take();
            // Nothing readable stands here: either the text ended after a key or "=", or a stray
            // character such as "{" stands where a string belongs.
            if (word.empty())
                return stringsError(m_line, atEnd() ? "the file ends inside an entry"
                                                    : std::string("unexpected \"") + peek() + "\"");
            return word;
        }
        const size_t start = m_line;
        take();
        std::string text;
        for (;;) {
            if (atEnd())
                return stringsError(start, "a quoted text is never closed");
            const char c = take();
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (atEnd())
                return stringsError(start, "a quoted text is never closed");
            if (auto error = readEscape(text))
                return *error;
        }
    }

    // Called right after a backslash, with at least one character left, and appends the decoded
    // form to text.
    std::optional<Error> readEscape(std::string& text) {
        const char c = take();
        switch (c) {
        case 'n':
            text += '\n';
            return std::nullopt;
        case 't':
            text += '\t';
            return std::nullopt;
        case 'r':
            text += '\r';
            return std::nullopt;
        case 'u':
        case 'U': {
            std::optional<char32_t> unit = readHex4();
            if (!unit)
                return stringsError(m_line, "\\U needs four hexadecimal digits");
            char32_t codePoint = *unit;
            // A surrogate pair is written as two escapes.
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF && m_text.substr(m_position, 2).size() == 2 &&
                m_text[m_position] == '\\' &&
                (m_text[m_position + 1] == 'U' || m_text[m_position + 1] == 'u')) {
                const size_t saved = m_position;
                m_position += 2;
                const std::optional<char32_t> low = readHex4();
                if (low && *low >= 0xDC00 && *low <= 0xDFFF)
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
                else
                    m_position = saved;
            }
            text += utf8(codePoint);
            return std::nullopt;
        }
        default:
            break;
        }
        // Octal takes one to three digits and keeps the low byte: "\101" gives 65 ('A') and "\777"
        // (511) gives 255; the byte is appended raw, not as a code point.
        if (c >= '0' && c <= '7') {
            unsigned value = static_cast<unsigned>(c - '0');
            for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i)
                value = value * 8 + static_cast<unsigned>(take() - '0');
            text += static_cast<char>(value & 0xFF);
            return std::nullopt;
        }
        // \" \\ \' and any other character stand for themselves.
        text += c;
        return std::nullopt;
    }

    // Reads exactly four hex digits of either case; on a non-digit it stops without giving back
    // the digits it has taken.
    std::optional<char32_t> readHex4() {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (atEnd() || !std::isxdigit(static_cast<unsigned char>(peek())))
                return std::nullopt;
            const char c = take();
            value = value * 16 +
                    static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(c))
                                              ? c - '0'
                                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        return value;
    }

    std::string_view m_text;
    size_t m_position = 0;
    // Lines count from 1 and advance only in take().
    size_t m_line = 1;
};

// Reduces a POSIX locale name to a language tag: codeset and modifier are dropped, the language is
// lowercased and the region uppercased. "en_US.UTF-8" gives "en", "de_DE" gives "de" because the
// region repeats the language, "pt_BR@x" gives "pt-BR", and "C" or "POSIX" gives "en". An empty
// name, or one with no language part such as "_US", gives nothing.
std::optional<std::string> languageFromLocaleName(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty())
        return std::nullopt;
    if (name == "C" || name == "POSIX")
        return "en";
    std::string language;
    std::string region;
    const size_t separator = name.find_first_of("_-");
    for (char c : name.substr(0, separator))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (separator != std::string_view::npos) {
        for (char c : name.substr(separator + 1))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string upperLanguage;
    for (char c : language)
        upperLanguage += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (language.empty())
        return std::nullopt;
    if (region.empty() || region == upperLanguage || (language == "en" && region == "US"))
        return language;
    return language + "-" + region;
}

// Holds the process-wide Localization; the lock guards only the pointer.
struct MainLocalization {
    std::mutex lock;
    std::shared_ptr<const Localization> localization;
};

MainLocalization& mainLocalization() {
    static MainLocalization instance;
    return instance;
}

} // namespace

Result<StringsTable> parseStringsFile(std::string_view bytes) {
    const std::string text = decodeText(bytes);
    return StringsReader(text).read();
}

std::vector<std::string>
preferredLanguagesFromEnvironment(const std::function<const char*(const char*)>& environment) {
    std::vector<std::string> names;
    // LANGUAGE is a colon-separated list read first, so its entries rank above LANG; an empty item
    // such as the middle of "fr::de" is dropped later because it yields no language.
    if (const char* list = environment("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            names.emplace_back(rest.substr(0, colon));
            // A trailing colon leaves rest empty and ends the loop without adding an empty name.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (const char* lang = environment("LANG"))
        names.emplace_back(lang);

    std::vector<std::string> languages;
    for (const std::string& name : names) {
        const std::optional<std::string> language = languageFromLocaleName(name);
        // Duplicates keep their first place: LANGUAGE=en_GB:en with LANG=en_US.UTF-8 gives
        // {"en-GB", "en"}.
        if (language && std::find(languages.begin(), languages.end(), *language) == languages.end())
            languages.push_back(*language);
    }
    // With nothing usable, English is the only preference, so the list is never empty.
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

Localization::Localization(std::filesystem::path bundle, std::vector<std::string> preferredLanguages)
    : m_bundle(std::move(bundle))
    , m_preferredLanguages(std::move(preferredLanguages)) {}

// Built on first use from the resources folder and the process environment; later calls return the
// same object until setMain replaces it.
const Localization& Localization::main() {
    MainLocalization& main = mainLocalization();
    const std::lock_guard guard(main.lock);
    if (!main.localization)
        main.localization = std::make_shared<Localization>(FileLocations::shared().resources,
                                                           preferredLanguagesFromEnvironment(&std::getenv));
    return *main.localization;
}

void Localization::setMain(std::shared_ptr<const Localization> localization) {
    MainLocalization& main = mainLocalization();
    const std::lock_guard guard(main.lock);
    main.localization = std::move(localization);
}

// A missing key falls back to value, or to the key itself when value is empty, so an untranslated
// key reads as itself.
std::string Localization::localizedString(std::string_view key, std::string_view value,
                                          std::string_view tableName) const {
    const StringsTable& strings = table(tableName);
    const auto found = strings.find(std::string(key));
    if (found != strings.end())
        return found->second;
    return std::string(value.empty() ? key : value);
}

// Looks up or builds the table for name under m_lock, so each table's files are read at most once
// per Localization, even when none is found.
const StringsTable& Localization::table(std::string_view name) const {
    const std::lock_guard guard(m_lock);
    if (const auto cached = m_tables.find(name); cached != m_tables.end())
        return cached->second;

    std::vector<std::filesystem::path> folders;
    // A regional tag also tries its bare language: {"pt-BR", "fr"} searches pt-BR.lproj, pt.lproj
    // and fr.lproj, then the fixed en.lproj, Base.lproj and the bundle folder itself.
    for (const std::string& language : m_preferredLanguages) {
        folders.push_back(m_bundle / (language + ".lproj"));
        if (const size_t dash = language.find('-'); dash != std::string::npos)
            folders.push_back(m_bundle / (language.substr(0, dash) + ".lproj"));
    }
    folders.push_back(m_bundle / "en.lproj");
    folders.push_back(m_bundle / "Base.lproj");
    folders.push_back(m_bundle);

    StringsTable strings;
    const std::string fileName = std::string(name) + ".strings";
    for (const std::filesystem::path& folder : folders) {
        std::error_code code;
        const std::filesystem::path file = folder / fileName;
        // A path that is missing, is a folder or cannot be checked is skipped; passing the
        // error_code keeps the check from throwing.
        if (!std::filesystem::is_regular_file(file, code))
            continue;
        Result<std::string> bytes = readRegularFile(file, kMostResourceFileBytes);
        Result<StringsTable> parsed = bytes ? parseStringsFile(*bytes) : Result<StringsTable>(bytes.error());
        // The first table that reads and parses wins. Tables are not merged, so a key missing from
        // that table is not looked for in later folders.
        if (parsed) {
            strings = std::move(parsed).value();
            break;
        }
        // A broken file is logged, and the search goes on to the next folder.
        logf(LogLevel::Error, "strings table %s: %s", file.c_str(), parsed.error().description.c_str());
    }
    // When no folder has a usable file, the empty table is cached, and every lookup in it falls
    // back to the key or the value.
    return m_tables.emplace(std::string(name), std::move(strings)).first->second;
}

std::string localized(std::string_view key) {
    return Localization::main().localizedString(key);
}

// Only the first "%@" of the localized pattern is replaced, with value inserted as it is; a
// pattern with no "%@" comes back unchanged.
std::string localizedFillingIn(std::string_view pattern, std::string_view value) {
    std::string text = localized(pattern);
    if (const size_t slot = text.find("%@"); slot != std::string::npos)
        text.replace(slot, 2, value);
    return text;
}

} // namespace core
