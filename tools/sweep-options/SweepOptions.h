#pragma once

// What the sweep tools read from their command lines: whole numbers, and "--shard I/N", which shares a
// sweep among N runs side by side.

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zm {

// Whether `text` is all one whole number that `number` can hold; then it is stored there.
template <class Number> bool readNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Share `index` of `count` shares of a sweep: the cases whose number, counted over the whole sweep from
// 0, is `index` modulo `count`.
struct Shard {
    size_t index = 0;
    size_t count = 1;

    bool takes(size_t number) const { return number % count == index; }
};

// "I/N", with I below N.
inline std::optional<Shard> readShard(std::string_view text) {
    const size_t slash = text.find('/');
    Shard shard;
    if (slash == std::string_view::npos || !readNumber(text.substr(0, slash), shard.index) ||
        !readNumber(text.substr(slash + 1), shard.count) || shard.index >= shard.count)
        return std::nullopt;
    return shard;
}

} // namespace zm
