/*
 * Splits a multipart/form-data body into parts that are views into the caller's bytes. parse takes
 * the boundary from the Content-Type with parameter and finds the first delimiter. For each part
 * it bounds the header at the first blank line, lets readPartHeader fill the name, file name and
 * type, and takes the content up to the next delimiter. It stops at the boundary followed by "--".
 * Every refusal goes through refused, so each error description starts with the same prefix.
 */
#include "tools/service-host/MultipartForm.h"

#include "tools/service-host/HttpText.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zm {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The longest boundary the format allows.
constexpr size_t kLongestBoundary = 70;

core::Error refused(std::string why) {
    return core::Error{"MultipartForm", 0, "malformed multipart/form-data body: " + std::move(why), {}};
}

// The value of the parameter `name` in a header value such as `form-data; name="a"; filename="b"`
// (its quotes taken off), or nothing.
std::optional<std::string_view> parameter(std::string_view value, std::string_view name) {
    // Walks the ';'-separated parameters left to right and returns the first whose key matches:
    // searching `form-data; name="a"; filename="b"` for filename skips name, resumes at the ';'
    // after "a", and returns b. A parameter with no '=' ends the search with nothing.
    for (size_t at = value.find(';'); at != std::string_view::npos;) {
        const size_t equals = value.find('=', at + 1);
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = trimmed(value.substr(at + 1, equals - at - 1));
        // A value of only blanks leaves start at the end of value, so found is empty rather than
        // out of range.
        const size_t start = std::min(value.find_first_not_of(" \t", equals + 1), value.size());
        std::string_view found;
        if (value.substr(start).starts_with('"')) {
            const size_t close = value.find('"', start + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            found = value.substr(start + 1, close - start - 1);
            // The next ';' is sought after the closing quote, so a ';' inside quotes does not
            // split the value.
            at = value.find(';', close);
        } else {
            at = value.find(';', start);
            found = trimmed(value.substr(start, at == std::string_view::npos ? at : at - start));
        }
        if (sameLetters(key, name))
            return found;
    }
    return std::nullopt;
}

// The first word of a header value such as `form-data; name="a"`.
std::string_view kind(std::string_view value) {
    return trimmed(value.substr(0, value.find(';')));
}

// Reads the header of the part beginning at `header` (its fields, then an empty line) into `part`.
core::Status readPartHeader(std::string_view header, FormPart& part) {
    bool named = false;
    while (!header.empty()) {
        // A last line without CRLF runs to the end of header, and the min keeps remove_prefix
        // within the view.
        const size_t end = std::min(header.find(kLineEnd), header.size());
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(std::min(end + kLineEnd.size(), header.size()));
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return refused("a header field of a part has no colon");
        const std::string_view field = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        // Fields other than these two, such as Content-Transfer-Encoding, are skipped; a repeated
        // Content-Disposition overwrites the earlier one.
        if (sameLetters(field, "Content-Disposition")) {
            const auto name = parameter(value, "name");
            if (!sameLetters(kind(value), "form-data") || !name)
                return refused("a part's Content-Disposition must be form-data with a name");
            part.name = *name;
            part.fileName = parameter(value, "filename").value_or("");
            named = true;
        } else if (sameLetters(field, "Content-Type")) {
            part.contentType = value;
        }
    }
    if (!named)
        return refused("a part has no Content-Disposition");
    return {};
}

} // namespace

bool MultipartForm::names(std::string_view contentType) {
    return sameLetters(kind(contentType), "multipart/form-data");
}

core::Result<MultipartForm> MultipartForm::parse(std::string_view contentType, std::string_view body) {
    // The boundary may be quoted or bare, and its key may be in any case; a missing boundary is
    // refused only after the type itself is checked.
    const auto boundary = parameter(contentType, "boundary");
    if (!names(contentType))
        return refused("the Content-Type is not multipart/form-data");
    if (!boundary || boundary->empty() || boundary->size() > kLongestBoundary)
        return refused("the boundary must have 1 to " + std::to_string(kLongestBoundary) + " characters");
    // Every boundary but one that opens the body follows a line end; what comes before the first is
    // a preamble, and what follows the last ("--" after it) an epilogue.
    const std::string delimiter = std::string(kLineEnd) + "--" + std::string(*boundary);
    size_t at = std::string_view::npos;
    // For boundary AaB03x the delimiter is "\r\n--AaB03x" (10 bytes). A body beginning "--AaB03x"
    // matches without the line end and sets at to 8, just past the boundary.
    if (body.starts_with(std::string_view(delimiter).substr(kLineEnd.size())))
        at = delimiter.size() - kLineEnd.size();
    else if (const size_t first = body.find(delimiter); first != std::string_view::npos)
        at = first + delimiter.size();
    else
        return refused("the boundary is not in the body");

    MultipartForm form;
    // At this point at is always just past a delimiter; the "--" that closes the body ends the
    // loop, and anything after it is ignored.
    while (!body.substr(at).starts_with("--")) {
        const size_t lineEnd = body.find(kLineEnd, at);
        // Only blanks may follow the boundary before its CRLF. "--AaB03xy" leaves "y" and is
        // refused, and so is a body that ends right after a boundary, which has no CRLF.
        if (lineEnd == std::string_view::npos || !trimmed(body.substr(at, lineEnd - at)).empty())
            return refused("a boundary is not alone on its line");
        if (form.m_parts.size() == kMostParts)
            return refused("more than " + std::to_string(kMostParts) + " parts");
        // The header ends with an empty line, at once when it has no fields.
        at = lineEnd + kLineEnd.size();
        // With no header fields, the blank line is the CRLF at at, so content starts two bytes on.
        size_t contentStart = at + kLineEnd.size();
        std::string_view header;
        if (!body.substr(at).starts_with(kLineEnd)) {
            // The search window is the header limit plus the four bytes of its terminator. An
            // 8192-byte header still ends in time, and a body of endless header bytes is never
            // scanned past the window.
            const size_t headerEnd = body.substr(at, kMostPartHeader + 4).find("\r\n\r\n");
            if (headerEnd == std::string_view::npos)
                return refused("a part's header does not end within " + std::to_string(kMostPartHeader) + " bytes");
            header = body.substr(at, headerEnd);
            contentStart = at + headerEnd + 4;
        }
        FormPart part;
        if (auto read = readPartHeader(header, part); !read)
            return read.error();
        // The CRLF before the next delimiter belongs to the delimiter, so content does not include
        // it.
        const size_t contentEnd = body.find(delimiter, contentStart);
        if (contentEnd == std::string_view::npos)
            return refused("a part does not end with a boundary");
        part.content = body.substr(contentStart, contentEnd - contentStart);
        form.m_parts.push_back(part);
        at = contentEnd + delimiter.size();
    }
    return form;
}

const FormPart* MultipartForm::find(std::string_view name) const {
    for (const FormPart& part : m_parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

std::string_view MultipartForm::text(std::string_view name) const {
    const FormPart* part = find(name);
    return part ? part->content : std::string_view();
}

std::vector<std::string_view> MultipartForm::texts(std::string_view name) const {
    std::vector<std::string_view> found;
    for (const FormPart& part : m_parts) {
        if (part.name == name)
            found.push_back(part.content);
    }
    return found;
}

} // namespace zm
