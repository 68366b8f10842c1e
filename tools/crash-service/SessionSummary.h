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
    // (more than 8192 entries in one list, 16 times its threads or its frames in a thread; messages
    // nested more than 32 deep; more than 64 MiB), "... holds 20000 entries, more than 8192". "" when
    // they were, or are no session report.
    std::string notUnpacked;
};

SessionSummary summarizeSession(std::string_view bytes);

} // namespace zm
