#include "analytics/TMDBLockWait.h"

#include "analytics/TmUtils.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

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

thread_local std::stop_token t_cut;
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
    HeldFiles& held = heldFiles();
    std::lock_guard guard(held.lock);
    held.ranOut.insert_or_assign(file, std::chrono::steady_clock::now());
}

// SQLite's busy handler: nonzero to try the lock again.
int awaitLock(void* file, int tries) {
    // A nap may last far longer than asked (a loaded machine, a thread's timer slack): the wait is
    // measured, not counted in naps.
    thread_local std::chrono::steady_clock::time_point t_waitBegan;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        t_waitBegan = now;
    const auto& path = *static_cast<const std::filesystem::path*>(file);
    if (TmService::stopRequested() ||
        (!t_lastTry && (t_cut.stop_requested() || (tries == 0 && heldAMomentAgo(path)))))
        return 0;
    const auto waited = now - t_waitBegan;
    if (waited >= kLongestWait) {
        noteRanOut(path);
        return 0;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kNap, kLongestWait - waited));
    return 1;
}

} // namespace

void waitForOtherConnections(sqlite3* connection, const std::filesystem::path& file) {
    sqlite3_busy_handler(connection, awaitLock, const_cast<std::filesystem::path*>(&file));
}

StoreWaitsCut::StoreWaitsCut(std::stop_token cut)
    : m_previous(std::exchange(t_cut, std::move(cut))) {}

StoreWaitsCut::~StoreWaitsCut() {
    t_cut = std::move(m_previous);
}

LastStoreTry::LastStoreTry() {
    t_lastTry = true;
}

LastStoreTry::~LastStoreTry() {
    t_lastTry = false;
}

} // namespace zm
