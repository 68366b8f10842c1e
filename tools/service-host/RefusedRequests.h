#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zm {

// What a stand-in service keeps of the requests it refuses, which may come without end and each as long
// as a request line may be: the last ones, and the start of each, enough to tell what they asked.
inline constexpr std::size_t kMostRefusedRequestsKept = 1000;
inline constexpr std::size_t kRefusedRequestBytesKept = 2 << 10;

// What is kept of a text of a refused request.
inline std::string keptOfRefused(std::string_view text) {
    return std::string(text.substr(0, kRefusedRequestBytesKept));
}

} // namespace zm
