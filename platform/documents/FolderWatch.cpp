#include "platform/documents/FolderWatch.h"

#include "platform/core/Log.h"
#include "platform/core/Timer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace documents {

namespace {

constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// After these the watch is no longer on the folder at its path. The kernel drops it itself after a
// removal (IN_IGNORED), but only once nobody holds the folder open any more.
constexpr uint32_t kFolderLeft = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

bool sameFolder(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode;
}

} // namespace

FolderWatch::FolderWatch(Handler handler)
    : m_handler(std::move(handler))
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_inotify < 0)
        core::log(core::LogLevel::Error,
                  std::string("cannot watch for changes, looking instead: ") + std::strerror(errno));
    // Stopped by the destructor: the timer never outlives the watch it looks at.
    m_pollTimer = core::Timer::schedule(core::fromSeconds(kPollInterval), core::Timer::Repeat::Repeating,
                                        [this](core::Timer&) { poll(); });
}

FolderWatch::~FolderWatch() {
    m_pollTimer->invalidate();
    if (m_inotify >= 0)
        ::close(m_inotify);
}

bool FolderWatch::add(const std::filesystem::path& folder) {
    const auto [followed, added] = m_folders.try_emplace(folder);
    if (added && !watch(folder, followed->second))
        followed->second.lastLook = snapshotOf(folder);
    return added;
}

void FolderWatch::remove(const std::filesystem::path& folder) {
    const auto followed = m_folders.find(folder);
    if (followed == m_folders.end())
        return;
    const int watch = followed->second.watch;
    m_folders.erase(followed);
    // Another path may lead to the same folder, and hear from the same watch.
    const bool shared = std::any_of(m_folders.begin(), m_folders.end(),
                                    [&](const auto& other) { return other.second.watch == watch; });
    if (watch >= 0 && !shared)
        ::inotify_rm_watch(m_inotify, watch);
}

std::vector<std::filesystem::path> FolderWatch::folders() const {
    std::vector<std::filesystem::path> paths;
    for (const auto& [path, followed] : m_folders)
        paths.push_back(path);
    return paths;
}

bool FolderWatch::watch(const std::filesystem::path& path, Followed& folder) {
    if (m_inotify < 0)
        return false;
    const int watch = ::inotify_add_watch(m_inotify, path.c_str(), kWatchedEvents);
    if (watch < 0)
        return false;
    // Which folder the watch is on: should another take its place from now on, the look after sees it.
    const core::Result<FileStamp> watched = stampOf(path);
    if (!watched) {
        drop(watch, false);
        return false;
    }
    folder.watch = watch;
    folder.watched = *watched;
    folder.lastLook.reset();
    return true;
}

void FolderWatch::drop(int watch, bool droppedByTheKernel) {
    for (auto& [path, followed] : m_folders) {
        if (followed.watch == watch)
            followed.watch = -1;
    }
    if (!droppedByTheKernel)
        ::inotify_rm_watch(m_inotify, watch);
}

void FolderWatch::poll() {
    std::set<std::filesystem::path> changed;
    readEvents(changed);
    lookAtFolders(changed);
    if (!changed.empty())
        m_handler(changed);
}

void FolderWatch::readEvents(std::set<std::filesystem::path>& changed) {
    if (m_inotify < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_inotify, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto& [path, followed] : m_folders)
                    changed.insert(path);
                continue;
            }
            bool known = false;
            for (const auto& [path, followed] : m_folders) {
                if (followed.watch == event->wd) {
                    changed.insert(event->len > 0 ? path / event->name : path);
                    known = true;
                }
            }
            // Whatever is at the path now is watched at the look that follows.
            if (known && (event->mask & kFolderLeft))
                drop(event->wd, event->mask & IN_IGNORED);
        }
    }
}

void FolderWatch::lookAtFolders(std::set<std::filesystem::path>& changed) {
    for (auto& [path, followed] : m_folders) {
        if (followed.watch >= 0) {
            // A folder above it moved away, or a drive was mounted over it: the kernel says nothing of
            // that to the folder's watch.
            const core::Result<FileStamp> there = stampOf(path);
            if (there && sameFolder(*there, followed.watched))
                continue;
            drop(followed.watch, false);
            changed.insert(path);
        }
        if (watch(path, followed)) {
            changed.insert(path);
            continue;
        }
        std::optional<FolderSnapshot> look = snapshotOf(path);
        if (look != followed.lastLook)
            changed.insert(path);
        followed.lastLook = std::move(look);
    }
}

} // namespace documents
