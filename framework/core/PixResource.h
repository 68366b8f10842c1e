#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zm {

// The files of the application's resources that the framework reads by name and type, each type in a
// folder of its kind: shaders ("vsh", "fsh") in "shaders", curve files ("acv") in "curves". The
// framework's own filters read none of them; they are there for filters a program makes of its own.
std::filesystem::path PixResourcePath(std::string_view name, std::string_view type);

// The bytes of the resource of that name and type. A name that is no plain file name (empty, with a
// folder, "." or ".."), or a resource that is missing, unreadable, not a regular file or larger than
// `maxBytes`, is refused with an error that names it.
core::Result<std::string> readPixResource(std::string_view name, std::string_view type, std::size_t maxBytes);

} // namespace zm
