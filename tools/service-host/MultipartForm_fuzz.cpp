// A peer's form must be read or refused for any bytes, never crash, and every part it reads lies
// inside the body.
#include "tools/service-host/MultipartForm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the header field Content-Type, the rest the body.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view contentType = input.substr(0, lineEnd);
    const std::string_view body = input.substr(std::min(lineEnd + 1, input.size()));
    const auto form = zm::MultipartForm::parse(contentType, body);
    if (!form)
        return 0;
    const auto inside = [&](std::string_view text) {
        return text.empty() || (text.data() >= body.data() && text.data() + text.size() <= body.data() + body.size());
    };
    for (const zm::FormPart& part : form->parts()) {
        if (!inside(part.name) || !inside(part.fileName) || !inside(part.contentType) || !inside(part.content))
            std::abort();
    }
    return 0;
}
