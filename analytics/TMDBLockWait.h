#pragma once

#include <filesystem>
#include <stop_token>

struct sqlite3;

namespace zm {

// How the store's connections wait for the lock of another connection on their file: another game's
// write, over in moments, or another program holding the file, maybe for long (a write lock, or
// exclusive locking mode, which keeps even readers out). A wait lasts at most half a second, measured,
// taken in short naps, and is cut or skipped altogether
// - when the calling thread's work is given up (TmService::StopScope), or its waits are cut
//   (StoreWaitsCut): the kit's end keeps its half second for sending;
// - for a while after a wait on the same file ran out: the holder most likely holds it still, and the
//   records and the device identity go on without the store meanwhile, not held up by a wait at each
//   statement.
// What a hold costs is said by whoever it costs (TMDB::reportHeld).
//
// `file` names the file in the log and must outlive the connection. Thread safety: any thread.
void waitForOtherConnections(sqlite3* connection, const std::filesystem::path& file);

// While it lives, the calling thread's waits for another program's lock end as soon as `cut` is
// requested: from the kit's end on, its time goes to sending what the store did not take.
class StoreWaitsCut {
public:
    explicit StoreWaitsCut(std::stop_token cut);
    ~StoreWaitsCut();
    StoreWaitsCut(const StoreWaitsCut&) = delete;
    StoreWaitsCut& operator=(const StoreWaitsCut&) = delete;

private:
    std::stop_token m_previous;
};

// While it lives, the calling thread's statements wait for another program's lock even on a file found
// held a moment ago, and whatever cut their waits: the kit's end makes its last try to store what
// waits (within the end's patience: a thread's work given up still ends its waits).
class LastStoreTry {
public:
    LastStoreTry();
    ~LastStoreTry();
    LastStoreTry(const LastStoreTry&) = delete;
    LastStoreTry& operator=(const LastStoreTry&) = delete;
};

} // namespace zm
