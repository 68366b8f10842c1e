#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zm {

// The files of the application's resources that the framework reads by name, each kind in a folder of
// its own: shaders ("vsh", "fsh") in "shaders", curve files ("acv") in "curves", pictures (a mosaic's
// tile set) in "images". The framework's own filters read none but the mosaic's tiles; the others are
// there for filters a program makes of its own.
//
// Every such name follows one rule: it is a plain file name (not empty, no folder, not "." or ".."),
// and the file it names lies within the resources, also when a link leads to it. A name that breaks
// the rule, a link that leads out of the resources, and a file that is missing, unreadable, not a
// regular file or larger than `maxBytes` are refused with an error that names it.
std::filesystem::path PixResourcePath(std::string_view name, std::string_view type);

// The bytes of the resource of that name and type.
core::Result<std::string> readPixResource(std::string_view name, std::string_view type, std::size_t maxBytes);

// The bytes of the picture of that file name, extension and all ("mosaic-tiles.png").
core::Result<std::string> readPixImageResource(std::string_view fileName, std::size_t maxBytes);

} // namespace zm
