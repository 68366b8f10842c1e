/*
 * Runs HTTP requests side by side on one worker thread through libcurl's multi interface. start()
 * queues a Running, which is the built transfer plus its completion, under m_lock and wakes the
 * worker. run() swaps that queue out and passes it to admit(), which either adds each transfer to
 * the multi handle or completes it at once; collectFinished() then hands each finished transfer
 * its result. Callers share only m_arrived and m_ending, always under m_lock, while m_running
 * belongs to the worker alone.
 */
#include "platform/net/HttpTransfers.h"

#include "platform/core/Thread.h"
#include "platform/net/CurlTransfer.h"

namespace net {

// Keeps a transfer and its completion together, so the completion can be found again by the easy
// handle that libcurl reports as done.
struct HttpTransfers::Running {
    CurlTransfer transfer;
    Completion completion;
};

HttpTransfers::HttpTransfers()
    : m_curl(CurlLibrary::get())
    , m_multi(m_curl ? m_curl->multi_init() : nullptr) {
    // The worker starts in the body, after every member it reads in run() has been built.
    m_worker = core::Thread("net.transfers", [this] { run(); });
}

HttpTransfers::~HttpTransfers() {
    {
        std::lock_guard lock(m_lock);
        m_ending = true;
    }
    // The flag is set under the lock before the wake, so a worker in multi_poll or in the
    // condition wait sees it when it wakes.
    wakeWorker();
    m_worker.join();
    // The cleanup waits for the join, because the worker uses the multi handle until run()
    // returns.
    if (m_multi)
        m_curl->multi_cleanup(m_multi);
}

HttpTransfers& HttpTransfers::shared() {
    // Never destroyed: a transfer may still be under way while the process ends.
    static HttpTransfers* const transfers = new HttpTransfers;
    return *transfers;
}

void HttpTransfers::start(HttpRequest request, Completion completion) {
    // The transfer is built on the calling thread; only its admission and sending happen on the
    // worker.
    std::unique_ptr<Running> running(new Running{CurlTransfer(std::move(request)), std::move(completion)});
    {
        std::lock_guard lock(m_lock);
        m_arrived.push_back(std::move(running));
    }
    wakeWorker();
}

void HttpTransfers::wakeWorker() {
    // With a multi handle the worker sleeps in multi_poll, which multi_wakeup interrupts; without
    // one it sleeps on m_wake.
    if (m_multi) {
        m_curl->multi_wakeup(m_multi);
    } else {
        std::lock_guard lock(m_lock);
        m_wake.notify_one();
    }
}

// Each arrival is completed at once with its refusal, completed with a Transport failure when the
// multi handle is missing or refuses the easy handle, or kept in m_running. No lock is held here,
// so a completion may call start(). Clearing leaves an empty vector for the next swap in run().
void HttpTransfers::admit(std::vector<std::unique_ptr<Running>>& arrived) {
    for (auto& running : arrived) {
        CurlTransfer& transfer = running->transfer;
        if (transfer.refusal()) {
            running->completion(*transfer.refusal());
            continue;
        }
        if (!m_multi || m_curl->multi_add_handle(m_multi, transfer.handle()) != CURLM_OK) {
            running->completion(transfer.failure(HttpFailure::Transport, "the transfer could not be started"));
            continue;
        }
        m_running.emplace(transfer.handle(), std::move(running));
    }
    arrived.clear();
}

void HttpTransfers::collectFinished() {
    int waiting = 0;
    // multi_info_read yields one message per call until none are left; messages for handles not in
    // m_running are skipped.
    while (CURLMsg* message = m_curl->multi_info_read(m_multi, &waiting)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto found = m_running.find(message->easy_handle);
        if (found == m_running.end())
            continue;
        // The entry leaves m_running and the multi handle before its completion runs.
        std::unique_ptr<Running> running = std::move(found->second);
        m_running.erase(found);
        m_curl->multi_remove_handle(m_multi, running->transfer.handle());
        running->completion(running->transfer.finish(message->data.result));
    }
}

void HttpTransfers::run() {
    std::vector<std::unique_ptr<Running>> arrived;
    for (;;) {
        bool ending = false;
        {
            std::lock_guard lock(m_lock);
            arrived.swap(m_arrived);
            ending = m_ending;
        }
        // Arrivals taken in this last swap are not admitted: they are cancelled below together
        // with the running ones.
        if (ending)
            break;
        admit(arrived);
        if (!m_multi) {
            // Without libcurl every request is refused as it arrives: wait for the next.
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_ending || !m_arrived.empty(); });
            continue;
        }
        int stillRunning = 0;
        m_curl->multi_perform(m_multi, &stillRunning);
        collectFinished();
        // Wakes for socket activity, libcurl's own timers or a start(); the bound is only a safety net.
        m_curl->multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& running : arrived)
        running->completion(running->transfer.failure(HttpFailure::Cancelled, "the transfers were shut down"));
    for (auto& [handle, running] : m_running) {
        m_curl->multi_remove_handle(m_multi, running->transfer.handle());
        running->completion(running->transfer.failure(HttpFailure::Cancelled, "the transfers were shut down"));
    }
    m_running.clear();
}

} // namespace net
