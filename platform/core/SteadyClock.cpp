/*
 * Runs timer callbacks on one thread that it starts lazily on the first schedule(). schedule and
 * cancel change the shared schedule under m_mutex, and m_changed wakes the thread to look at the
 * earliest deadline again. The destructor sets m_stopping, wakes the thread and joins it.
 */
#include "platform/core/SteadyClock.h"

#include "platform/core/Thread.h"

namespace core {

SteadyClock::~SteadyClock() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so run() cannot check it and then start waiting after the notify.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

const std::shared_ptr<SteadyClock>& SteadyClock::shared() {
    // Never destroyed: timer callbacks may still be handing work on while other statics go away.
    static const auto* clock = new std::shared_ptr<SteadyClock>(std::make_shared<SteadyClock>());
    return *clock;
}

TimePoint SteadyClock::now() const {
    return std::chrono::steady_clock::now();
}

Date SteadyClock::date() const {
    return Date{std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()};
}

Clock::TimerId SteadyClock::schedule(TimePoint deadline, Callback fire) {
    TimerId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_schedule.add(deadline, std::move(fire));
        if (!m_thread.joinable())
            m_thread = Thread("clock.timers", [this] { run(); });
    }
    // Wakes run() so it looks again at the deadline, which may be earlier than the one it waits
    // for.
    m_changed.notify_all();
    return id;
}

void SteadyClock::cancel(TimerId id) {
    std::lock_guard lock(m_mutex);
    m_schedule.remove(id);
}

void SteadyClock::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (auto due = m_schedule.takeDue(now())) {
            // The callback runs unlocked, so it may call schedule or cancel without deadlocking.
            lock.unlock();
            due->second();
            lock.lock();
            continue;
        }
        if (const auto next = m_schedule.nextDeadline())
            m_changed.wait_until(lock, *next);
        else
            m_changed.wait(lock);
    }
}

} // namespace core
