#pragma once

#include "platform/core/Error.h"

#include <string>
#include <string_view>

namespace core {

// Text that came from outside (a value, a name, a path) as a message quotes it: in quotes, and when it
// is long only its beginning and end around "…", with its length, so that a message stays one readable
// line whatever it was given.
std::string quotedText(std::string_view text);

// A path as a message names it: as it is while short, quoted by its ends when long.
std::string pathText(std::string_view path);

// A file's error as a message says it: its path, when long, shortened the same way.
std::string fileErrorText(const Error& error);

} // namespace core
