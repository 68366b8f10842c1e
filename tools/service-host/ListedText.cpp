/*
 * Lists peer bytes as plain text when they are UTF-8, otherwise as a dictionary holding their
 * escaped form.
 */
#include "tools/service-host/ListedText.h"

#include "platform/core/Encoding.h"

namespace zm {

core::Value listedText(std::string_view bytes) {
    if (core::isValidUtf8(bytes))
        return std::string(bytes);
    // The dictionary keeps escaped bytes apart from UTF-8 text that merely contains "%".
    return core::Dictionary{{"percent_escaped", core::percentEscape(bytes)}};
}

} // namespace zm
