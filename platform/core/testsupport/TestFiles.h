#pragma once

#include "platform/core/Files.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace core {

// For tests: what a file holds that the test made or the code under test wrote. Such files are small
// and regular, and are read as every file is.
inline Result<std::string> readTestFile(const std::filesystem::path& path) {
    return readRegularFile(path, std::size_t{1} << 30);
}

} // namespace core
