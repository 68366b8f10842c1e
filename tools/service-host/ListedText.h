#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// What a peer sent as text is kept as the bytes it sent, whether or not they are UTF-8: a listing
// that replaced broken bytes (JSON cannot carry them) would show something the peer never sent, and
// two different texts alike.

// Replaces every "%XX" of a query value by its byte, whatever the bytes make; nothing when an escape
// is malformed.
std::optional<std::string> percentDecoded(std::string_view text);

// The bytes as a listing shows them: the text itself when it is UTF-8, else
// {"percent_escaped": "..."}, every byte but ASCII letters, digits and "-._~" written "%XX".
core::Value listedText(std::string_view bytes);

} // namespace zm
