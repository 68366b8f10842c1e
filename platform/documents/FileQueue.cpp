/*
 * Runs file work on one serial dispatch queue and counts what is pending there in m_pending, while
 * parsing work goes to other operation queues and is tracked in a shared Besides record. async and
 * sync raise m_pending around each piece of work. besides raises Besides::running under its mutex
 * and hands the work a token from the current stop source. On termination, stopBesides drains the
 * serial queue, asks for a stop, waits until running falls to zero, then installs a fresh source.
 */
#include "platform/documents/FileQueue.h"

#include "platform/core/ApplicationEvents.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"

#include <condition_variable>
#include <mutex>

namespace documents {

// The mutex guards running and stop; ended is notified whenever a run beside the queue finishes.
struct FileQueue::Besides {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::stop_source stop;
};

FileQueue& FileQueue::shared() {
    static FileQueue queue;
    return queue;
}

FileQueue::FileQueue()
    : m_queue(core::DispatchQueue::serial("documents.files"))
    , m_besides(std::make_shared<Besides>()) {
    m_terminationObservation = core::NotificationCenter::defaultCenter().addObserver(
        std::string(core::kApplicationWillTerminateNotification), nullptr,
        [this](const core::Notification&) { stopBesides(); });
}

void FileQueue::async(std::function<void()> work) {
    ++m_pending;
    m_queue->async([this, work = std::move(work)] {
        work();
        --m_pending;
    });
}

void FileQueue::sync(std::function<void()> work) {
    ++m_pending;
    // Capturing by reference is enough here, because sync waits for the work to finish.
    m_queue->sync([&] { work(); });
    --m_pending;
}

void FileQueue::besides(core::OperationQueue& queue, std::function<void(std::stop_token)> work) {
    std::stop_token stop;
    {
        std::lock_guard lock(m_besides->mutex);
        ++m_besides->running;
        // The token is taken under the lock, so it always belongs to the source that a concurrent
        // stopBesides would stop.
        stop = m_besides->stop.get_token();
    }
    // The closure holds its own reference to the record, so the counter it lowers stays valid
    // however long the operation runs.
    queue.addOperation([besides = m_besides, work = std::move(work), stop] {
        work(stop);
        std::lock_guard lock(besides->mutex);
        --besides->running;
        // notify_all wakes both stopBesides and waitUntilIdle, which may be waiting on ended at
        // the same time.
        besides->ended.notify_all();
    });
}

void FileQueue::stopBesides() {
    // Readings still on the queue go beside it first, to be stopped with the others.
    m_queue->sync([] {});
    std::unique_lock lock(m_besides->mutex);
    m_besides->stop.request_stop();
    m_besides->ended.wait(lock, [this] { return m_besides->running == 0; });
    // A stop_source stays stopped once asked, so without a fresh one every later besides call
    // would receive an already stopped token.
    m_besides->stop = std::stop_source();
}

bool FileQueue::isIdle() const {
    std::lock_guard lock(m_besides->mutex);
    return m_pending.load() == 0 && m_besides->running == 0;
}

std::function<void(std::function<void()>)> FileQueue::freer() const {
    // Held weakly: a freeing never keeps the queue's thread beyond the shared queue's end.
    return [queue = std::weak_ptr(m_queue)](std::function<void()> free) {
        if (const std::shared_ptr<core::DispatchQueue> live = queue.lock())
            live->async(std::move(free));
        else
            free();
    };
}

void FileQueue::waitUntilIdle() {
    // The empty sync flushes everything submitted earlier, including besides calls queued from
    // there, before running is checked.
    m_queue->sync([] {});
    std::unique_lock lock(m_besides->mutex);
    m_besides->ended.wait(lock, [this] { return m_besides->running == 0; });
}

} // namespace documents
