#include "analytics/TMDBLockWait.h"

#include "analytics/TmUtils.h"
#include "platform/core/Log.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace zm {

namespace {

using namespace std::chrono_literals;

// Long beside the moment another game's write takes; short enough that a file held for long costs the
// records little.
constexpr auto kLongestWait = 500ms;
constexpr auto kNap = 5ms;
// How long after a wait ran out the file is taken as still held.
constexpr auto kStillHeld = 2s;

// When a wait on each file last ran out. It lives until the process ends, as the threads that wait do.
struct HeldFiles {
    std::mutex lock;
    std::map<std::filesystem::path, std::chrono::steady_clock::time_point> ranOut; // guarded by lock
};

thread_local bool t_lastTry = false;

HeldFiles& heldFiles() {
    static HeldFiles* shared = new HeldFiles;
    return *shared;
}

bool heldAMomentAgo(const std::filesystem::path& file) {
    HeldFiles& held = heldFiles();
    std::lock_guard guard(held.lock);
    const auto found = held.ranOut.find(file);
    return found != held.ranOut.end() && std::chrono::steady_clock::now() - found->second < kStillHeld;
}

void noteRanOut(const std::filesystem::path& file) {
    {
        HeldFiles& held = heldFiles();
        std::lock_guard guard(held.lock);
        if (!held.ranOut.insert_or_assign(file, std::chrono::steady_clock::now()).second)
            return;
    }
    core::logf(
        core::LogLevel::Warning,
        "analytics: another program holds the store %s: records go on to the service without it and are "
        "stored once it lets go; those not sent by the game's end are lost while it holds it",
        file.c_str());
}

// SQLite's busy handler: nonzero to try the lock again.
int awaitLock(void* file, int tries) {
    const auto& path = *static_cast<const std::filesystem::path*>(file);
    if (TmService::stopRequested() || (tries == 0 && !t_lastTry && heldAMomentAgo(path)))
        return 0;
    if (tries * kNap >= kLongestWait) {
        noteRanOut(path);
        return 0;
    }
    std::this_thread::sleep_for(kNap);
    return 1;
}

} // namespace

void waitForOtherConnections(sqlite3* connection, const std::filesystem::path& file) {
    sqlite3_busy_handler(connection, awaitLock, const_cast<std::filesystem::path*>(&file));
}

LastStoreTry::LastStoreTry() {
    t_lastTry = true;
}

LastStoreTry::~LastStoreTry() {
    t_lastTry = false;
}

} // namespace zm
