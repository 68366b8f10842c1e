/*
 * Formats outside text for one-line messages. Text over 120 bytes keeps its first 80 and last 20
 * bytes around "…", followed by its byte length. Both cuts are moved to character boundaries.
 * fileErrorText swaps each copy of a long "path" entry in a description for its shortened form.
 */
#include "platform/core/QuotedText.h"

namespace core {

namespace {

// Quoted whole up to this many bytes; beyond, the first and last bytes below.
constexpr std::size_t kMostQuoted = 120;
constexpr std::size_t kHeadQuoted = 80;
constexpr std::size_t kTailQuoted = 20;

// A UTF-8 continuation byte has the form 10xxxxxx.
bool continuesACharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string quotedText(std::string_view text) {
    if (text.size() <= kMostQuoted)
        return std::string("\"").append(text).append("\"");
    // Cut between characters, so that the piece stays UTF-8 where the text was.
    std::size_t headEnd = kHeadQuoted;
    // Backs up to the start of a character: with 79 'a' then "é" (bytes 79 and 80), text[80]
    // continues it, so the head stops at 79 bytes.
    while (headEnd > 0 && continuesACharacter(text[headEnd]))
        --headEnd;
    std::size_t tailStart = text.size() - kTailQuoted;
    // Moves forward past continuation bytes so the tail starts on a whole character.
    while (tailStart < text.size() && continuesACharacter(text[tailStart]))
        ++tailStart;
    return std::string("\"")
        .append(text.substr(0, headEnd))
        .append("…")
        .append(text.substr(tailStart))
        .append("\" (")
        .append(std::to_string(text.size()))
        .append(" bytes)");
}

std::string pathText(std::string_view path) {
    return path.size() <= kMostQuoted ? std::string(path) : quotedText(path);
}

std::string fileErrorText(const Error& error) {
    const auto path = error.userInfo.find("path");
    // No path entry, or a short one, leaves the description as it is.
    if (path == error.userInfo.end() || path->second.size() <= kMostQuoted)
        return error.description;
    std::string text = error.description;
    const std::string shortened = pathText(path->second);
    for (std::size_t at = text.find(path->second); at != std::string::npos;
         at = text.find(path->second, at)) {
        text.replace(at, path->second.size(), shortened);
        // Searching resumes after the inserted text, so a shortened form that contains the path is
        // never shortened again.
        at += shortened.size();
    }
    return text;
}

} // namespace core
