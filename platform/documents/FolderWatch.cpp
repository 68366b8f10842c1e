#include "platform/documents/FolderWatch.h"

#include "platform/core/Log.h"
#include "platform/core/Timer.h"

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace documents {

namespace {

constexpr uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderWatch::FolderWatch(Handler handler)
    : m_handler(std::move(handler))
    , m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_watch < 0) {
        core::log(core::LogLevel::Error, std::string("cannot watch for changes: ") + std::strerror(errno));
        return;
    }
    // Stopped by the destructor: the timer never outlives the watch it looks at.
    m_pollTimer = core::Timer::schedule(core::fromSeconds(kPollInterval), core::Timer::Repeat::Repeating,
                                        [this](core::Timer&) { poll(); });
}

FolderWatch::~FolderWatch() {
    if (m_pollTimer)
        m_pollTimer->invalidate();
    if (m_watch >= 0)
        ::close(m_watch);
}

bool FolderWatch::add(const std::filesystem::path& folder) {
    if (m_watch < 0)
        return false;
    // Watching a folder watched already answers its watch again.
    const int watch = ::inotify_add_watch(m_watch, folder.c_str(), kWatchedEvents);
    return watch >= 0 && m_folders.emplace(watch, folder).second;
}

void FolderWatch::poll() {
    if (m_watch < 0)
        return;
    std::set<std::filesystem::path> changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_watch, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto& [watch, folder] : m_folders)
                    changed.insert(folder);
                continue;
            }
            const auto folder = m_folders.find(event->wd);
            if (folder == m_folders.end())
                continue;
            changed.insert(event->len > 0 ? folder->second / event->name : folder->second);
            // The folder went away: its watch with it.
            if (event->mask & IN_IGNORED)
                m_folders.erase(folder);
        }
    }
    if (!changed.empty())
        m_handler(changed);
}

} // namespace documents
