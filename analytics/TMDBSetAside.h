#pragma once

#include "analytics/TmDeviceKey.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zm {

class TMSession;
class TMEvent;

// What could be read of a store file that was set aside, to be carried into the fresh one.
struct TMDBSalvage {
    std::vector<TmDeviceKey> deviceKeys;
    std::vector<std::shared_ptr<TMSession>> sessions;
    std::vector<std::shared_ptr<TMEvent>> events;

    bool empty() const { return deviceKeys.empty() && sessions.empty() && events.empty(); }
};

// Checks the store at `path` before a process first opens it. A store the kit cannot use, and that
// would never heal by itself, is set aside as FILE.unreadable (numbered after the first) for a fresh
// one: a file SQLite finds damaged, something other than a file where the file should be (a folder),
// a write-ahead log or shared-memory file beside it that is no file or cannot be opened, or tables of
// the store's names that are not the store's. What can be read of it, its write-ahead log included
// (also past a shared-memory file that cannot serve), is answered, records made with `key` and
// `secret`. Each is said in the log, with what is carried over and what could not be read; a store
// that cannot be set aside is said once a process.
//
// Thread safety: any thread; one check of a path at a time (the store's registry sees to it).
TMDBSalvage setAsideIfUnusable(const std::filesystem::path& path, const std::string& key, const std::string& secret);

} // namespace zm
