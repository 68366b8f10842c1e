#pragma once

#include "platform/core/NotificationCenter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace core {
class DispatchQueue;
class OperationQueue;
} // namespace core

namespace documents {

// Where documents read, save, move and delete their files: one serial queue off the main thread, so
// that the work on one file happens in the order it was asked for (a delete after the save before it,
// an open after the save of the same file), whichever object asked.
//
// What follows a read but touches no file, turning its bytes into a document's contents, runs beside
// the queue (besides), so that a large set being parsed holds up neither another file's work nor the
// save at termination, which waits for the queue. When the application terminates, the work beside the
// queue is asked to stop and waited for before the program goes on to its end, which would pull the
// ground from under it.
//
// Thread safety: every operation may be called from any thread.
class FileQueue {
public:
    static FileQueue& shared();

    void async(std::function<void()> work);
    // Runs `work` on the queue and waits for it (at once when called on the queue itself).
    void sync(std::function<void()> work);

    // Runs `work` on `queue` (one of a document's own, which keeps its reads in order), not on the file
    // queue; it counts as the file queue's own work until it has run. Its token is asked to stop when
    // the application terminates: work that may take long ends early then.
    void besides(core::OperationQueue& queue, std::function<void(std::stop_token)> work);

    // `object`, held so that whoever lets go of it last, it is freed on the queue: freeing the contents
    // of a large document can take longer than a frame. Once the queue is gone (the program ends), it is
    // freed where it is let go.
    template <class T> std::shared_ptr<T> freedOnQueue(std::unique_ptr<T> object) {
        return std::shared_ptr<T>(object.release(), [release = freer()](T* object) { release([object] { delete object; }); });
    }

    // Waits until everything submitted so far has run, on the queue and beside it.
    void waitUntilIdle();
    // Whether nothing is waiting or running, on the queue or beside it.
    bool isIdle() const;

private:
    FileQueue();

    // Runs a freeing on the queue while there is one, else at once.
    std::function<void(std::function<void()>)> freer() const;
    // Asks the work beside the queue, and what the queue holds now will put there, to stop, and waits
    // until it has; work submitted later runs as ever.
    void stopBesides();

    struct Besides;

    std::shared_ptr<core::DispatchQueue> m_queue;
    std::atomic<int> m_pending{0};
    // Shared with the work running beside the queue.
    std::shared_ptr<Besides> m_besides;
    core::NotificationCenter::Observation m_terminationObservation;
};

} // namespace documents
