#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// What a person looks for first in an uploaded session report: its identifier, the user, the custom
// keys, the signal and the crashed thread's frames:
//   {"identifier": hex, "user": {"identifier", "name", "email"}, "custom_keys": {key: value},
//    "signal": {"name", "code", "address"},
//    "crashed_thread": {"name", "frames": [{"pc", "symbol", "offset", "file"}]}}
// ("name" and "email" of the user when the report has them, "custom_keys" when there are any, "file"
// of a frame when the report names its source; a C++ symbol demangled).
struct SessionSummary {
    // Nothing when the bytes are no session report, or when they were not unpacked.
    std::optional<core::Dictionary> summary;
    // Why the bytes were not unpacked: they would unpack into more than any report the reporter makes
    // (more entries in one list than 16 times its 512 threads, or its frames in a thread, messages
    // nested deeper or more memory than such a report takes). "" when they were.
    std::string notUnpacked;
};

SessionSummary summarizeSession(std::string_view bytes);

} // namespace zm
