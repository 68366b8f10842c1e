#pragma once

#include <algorithm>
#include <span>
#include <string>

namespace core {

// True when a program's arguments ask for its usage: "--help" anywhere among them. The program then
// prints its usage on standard output and ends with status 0, whatever else the arguments say.
inline bool asksForHelp(std::span<const std::string> arguments) {
    return std::ranges::find(arguments, "--help") != arguments.end();
}

} // namespace core
