#pragma once

#include "platform/documents/FolderSnapshot.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace core {
class Timer;
}

namespace documents {

// The kernel's word (an inotify watch) on what changes in a few folders, by the hand of this program
// or of another: entries created, written, moved in or out, removed. It is looked at on the main queue
// every kPollInterval, or at once with poll(); the handler then hears the paths that changed since the
// last look. A folder's own path stands for anything in it: the folder itself went, came or was
// replaced, or more changed than the kernel could tell.
//
// A folder is followed by its path, not as the folder that was there at first: when it goes (removed,
// moved away, unmounted, or a folder above it moved or removed) and a folder is there again under that
// path (made, moved or mounted back, or another put in its place), that folder is watched from the next
// look on. A folder the kernel cannot watch (the system's watches used up) is read at every look
// instead, and heard of when what it holds differs from the last look.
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

    // Follows `folder`, there or not; answers whether it was not followed before.
    bool add(const std::filesystem::path& folder);
    void remove(const std::filesystem::path& folder);
    std::vector<std::filesystem::path> folders() const;
    // Looks at the watch now; the handler hears what changed, if anything did.
    void poll();

private:
    struct Followed {
        int watch = -1;    // the kernel's watch, while the folder has one
        FileStamp watched; // the folder it is on, by device and inode
        // Without a watch: what the folder held at the last look (nothing: no folder was there).
        std::optional<FolderSnapshot> lastLook;
    };

    // Watches the folder now at `path`; answers whether the kernel took it.
    bool watch(const std::filesystem::path& path, Followed& folder);
    // No folder hears from `watch` any more; the kernel is told unless it dropped the watch itself.
    void drop(int watch, bool droppedByTheKernel);
    void readEvents(std::set<std::filesystem::path>& changed);
    // Sees that each folder's watch is on the folder at its path, watching anew the folders without one,
    // and reads those the kernel will not watch.
    void lookAtFolders(std::set<std::filesystem::path>& changed);

    const Handler m_handler;
    int m_inotify = -1;
    std::map<std::filesystem::path, Followed> m_folders;
    std::shared_ptr<core::Timer> m_pollTimer;
};

} // namespace documents
