#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace core::testing {

// The longest a test waits for what another thread or process does: a backstop that turns a wait that
// would never end into a failure, far beyond what any load on the machine makes of a wait that ends,
// so that load only ever slows a test.
inline constexpr std::chrono::seconds kPatience{120};

// Waits until `condition` holds, looking again every few milliseconds: for another thread or process
// to reach a state that nothing announces. False when it still does not hold after kPatience.
template <typename Condition> bool eventually(Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// `command`, a shell command line, run under timeout(1): ended if it still runs after kPatience.
inline std::string endedAfterPatience(std::string_view command) {
    return "timeout " + std::to_string(kPatience.count()) + " " + std::string(command);
}

} // namespace core::testing
