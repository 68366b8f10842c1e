#pragma once

#include "platform/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace zm {

// One part of a multipart/form-data body. Its texts are views into the body it was read from.
struct FormPart {
    std::string_view name;
    std::string_view fileName; // empty for a plain field
    std::string_view contentType;
    std::string_view content;
};

// A multipart/form-data body read into its parts, without copying them: the body must outlive the
// form. Reading is bounded by the body itself and by fixed limits on the parts (their number, the
// size of each part's header), so that a hostile body costs no more than its own bytes; a body that
// breaks the format or the limits is refused with the reason.
class MultipartForm {
public:
    static constexpr size_t kMostParts = 1000;
    static constexpr size_t kMostPartHeader = 8 << 10;

    // Whether a header field Content-Type `contentType` says the body is multipart/form-data.
    static bool names(std::string_view contentType);
    // Reads `body`, sent with the header field Content-Type `contentType`.
    static core::Result<MultipartForm> parse(std::string_view contentType, std::string_view body);
    // A body that would be gone before its form.
    static core::Result<MultipartForm> parse(std::string_view contentType, std::string&& body) = delete;

    // The first part named `name`, or null.
    const FormPart* find(std::string_view name) const;
    // The content of the first part named `name`, "" when there is none.
    std::string_view text(std::string_view name) const;
    // The contents of every part named `name`, in order.
    std::vector<std::string_view> texts(std::string_view name) const;

    const std::vector<FormPart>& parts() const { return m_parts; }

private:
    std::vector<FormPart> m_parts;
};

} // namespace zm
