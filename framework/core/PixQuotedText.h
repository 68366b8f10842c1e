#pragma once

#include "platform/core/Error.h"

#include <string>
#include <string_view>

namespace zm {

// Text that came from outside (a value, a name, a path) as a message quotes it: in quotes, and when it
// is long only its beginning and end around "…", with its length, so that a message stays one readable
// line whatever it was given.
std::string PixQuotedText(std::string_view text);

// A file's error as a message says it: its path, when long, shortened the same way.
std::string PixFileErrorText(const core::Error& error);

} // namespace zm
