#pragma once

#include <filesystem>

struct sqlite3;

namespace zm {

// How the store's connections wait for the lock of another connection on their file: another game's
// write, over in moments, or another program holding the file, maybe for long (a write lock, or
// exclusive locking mode, which keeps even readers out). A wait lasts at most half a second, taken in
// short naps, and is skipped altogether
// - when the calling thread's work is given up (TmService::StopScope): the kit's end keeps its half
//   second;
// - for a while after a wait on the same file ran out: the holder most likely holds it still, and the
//   records and the device identity go on without the store meanwhile, not held up by a wait at each
//   statement.
// The first wait on a file that runs out is said in the log, once a process.
//
// `file` names the file in the log and must outlive the connection. Thread safety: any thread.
void waitForOtherConnections(sqlite3* connection, const std::filesystem::path& file);

// While it lives, the calling thread's statements wait for another program's lock even on a file found
// held a moment ago: the kit's end makes its last try to store what waits (within the end's patience).
class LastStoreTry {
public:
    LastStoreTry();
    ~LastStoreTry();
    LastStoreTry(const LastStoreTry&) = delete;
    LastStoreTry& operator=(const LastStoreTry&) = delete;
};

} // namespace zm
