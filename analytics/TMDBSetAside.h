#pragma once

#include "analytics/TmDeviceKey.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zm {

class TMSession;
class TMEvent;

// The files SQLite keeps beside a store, any of which it may open with it: the rollback journal, the
// write-ahead log and its shared-memory index.
inline constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// What could be read of a store file that was set aside, to be carried into the fresh one.
struct TMDBSalvage {
    std::vector<TmDeviceKey> deviceKeys;
    std::vector<std::shared_ptr<TMSession>> sessions;
    std::vector<std::shared_ptr<TMEvent>> events;
    size_t leftOut = 0; // rows read that are no records the kit wrote

    bool empty() const { return deviceKeys.empty() && sessions.empty() && events.empty(); }
};

// Checks the store at `path` (the file it leads to, when it is a link) before a process first opens it.
// A store the kit cannot use, and that would never heal by itself, is set aside as FILE.unreadable
// (numbered after the first) for a fresh one: a file SQLite finds damaged, something other than a file where the file should be (a folder),
// a companion beside it that is no file or cannot be opened, or tables of the store's names that are
// not the store's. What can be read of it, its write-ahead log included (also past a companion that
// cannot serve), is answered, records made with `key` and `secret`; rows a damaged page cannot vouch
// for are left out. Each is said in the log, with what is carried over and what could not be read; a
// store that cannot be set aside is said once a process.
//
// Thread safety: any thread; one check of a path at a time (the store's registry sees to it).
TMDBSalvage setAsideIfUnusable(const std::filesystem::path& path, const std::string& key, const std::string& secret);

} // namespace zm
