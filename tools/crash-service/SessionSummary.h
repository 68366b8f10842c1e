#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string_view>

namespace zm {

// What a person looks for first in an uploaded session report: its identifier, the user, the custom
// keys, the signal and the crashed thread's frames:
//   {"identifier": hex, "user": {"identifier", "name", "email"}, "custom_keys": {key: value},
//    "signal": {"name", "code", "address"},
//    "crashed_thread": {"name", "frames": [{"pc", "symbol", "offset", "file"}]}}
// ("name" and "email" of the user when the report has them, "custom_keys" when there are any, "file"
// of a frame when the report names its source). Nothing when the bytes are not a session report.
std::optional<core::Dictionary> summarizeSession(std::string_view bytes);

} // namespace zm
