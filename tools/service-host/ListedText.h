#pragma once

#include "platform/core/Value.h"

#include <string>
#include <string_view>

namespace zm {

// What a peer sent as text is kept as the bytes it sent (core::percentDecode of a query value),
// whether or not they are UTF-8: a listing that replaced broken bytes (JSON cannot carry them) would
// show something the peer never sent, and two different texts alike.

// The bytes as a listing shows them: the text itself when it is UTF-8, else
// {"percent_escaped": "..."}, every byte but ASCII letters, digits and "-._~" written "%XX".
core::Value listedText(std::string_view bytes);

} // namespace zm
