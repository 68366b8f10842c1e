#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace core {
class Timer;
}

namespace documents {

// The kernel's word (an inotify watch) on what changes in a few folders, by the hand of this program
// or of another: entries created, written, moved in or out, removed, and the folders themselves moved
// or removed. It is looked at on the main queue every kPollInterval, or at once with poll(); the
// handler then hears the paths that changed since the last look. A folder's own path stands for
// anything in it: the folder itself moved or went away, or more changed than the kernel could tell.
//
// A folder that cannot be watched (missing, or the system's watches used up) is heard nothing of.
//
// Main thread only.
class FolderWatch {
public:
    using Handler = std::function<void(const std::set<std::filesystem::path>& changed)>;

    // How often the watch is looked at.
    static constexpr double kPollInterval = 0.25;

    explicit FolderWatch(Handler handler);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Answers whether `folder` was not watched before.
    bool add(const std::filesystem::path& folder);
    // Looks at the watch now; the handler hears what changed, if anything did.
    void poll();

private:
    const Handler m_handler;
    int m_watch = -1;                               // the inotify descriptor
    std::map<int, std::filesystem::path> m_folders; // by the watch of each
    std::shared_ptr<core::Timer> m_pollTimer;
};

} // namespace documents
