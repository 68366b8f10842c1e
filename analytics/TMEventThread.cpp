#include "analytics/TMEventThread.h"

#include "analytics/TMBatchEvent.h"
#include "analytics/TMDB.h"
#include "analytics/TMDBLockWait.h"
#include "analytics/TmClock.h"
#include "analytics/TmUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SteadyClock.h"

#include <algorithm>

namespace zm {

namespace {

// How many waiting items one turn takes at most.
constexpr size_t kMostItemsPerTurn = 1000;

std::shared_ptr<TMSAPI> recordOf(const TMQueueItem& item) {
    const auto* record = std::get_if<std::shared_ptr<TMSAPI>>(&item);
    return record ? *record : nullptr;
}

bool flushesBuffer(TMSAPI& record) {
    const TMEvent* event = record.event();
    return event && (event->name() == "__iap__" || event->name() == "__iapauto__" || event->name() == "end_session");
}

} // namespace

void TMThreadEnd::ended() {
    std::lock_guard lock(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

bool TMThreadEnd::await(core::TimePoint deadline, std::stop_source& giveUp) {
    std::unique_lock lock(m_lock);
    const auto ended = [&] { return m_ended; };
    if (m_changed.wait_until(lock, deadline, ended))
        return true;
    giveUp.request_stop();
    if (m_changed.wait_for(lock, kGivingUp, ended))
        return true;
    m_left.request_stop();
    return false;
}

TMAPIThread::TMAPIThread(Queue<TMQueueItem>& finished, std::stop_token storeWaitsCut)
    : m_queue(TmClock::shared())
    , m_finished(finished)
    , m_storeWaitsCut(std::move(storeWaitsCut)) {}

TMAPIThread::~TMAPIThread() {
    stop(core::SteadyClock::shared()->now());
}

void TMAPIThread::start() {
    m_thread = core::Thread("TMAPIThread", [this] { main(); });
}

bool TMAPIThread::stop(core::TimePoint deadline) {
    {
        auto lock = m_sleep.lock();
        m_stopping = true;
        m_sleep.notifyAll();
    }
    if (!m_thread.joinable())
        return true;
    m_queue.putback(TMStop{}); // wakes a wait for work
    if (!m_end.await(deadline, m_giveUp))
        return false;
    m_thread.join();
    return true;
}

bool TMAPIThread::stopping() {
    auto lock = m_sleep.lock();
    return m_stopping;
}

void TMAPIThread::main() {
    const core::LogSilence silence(m_end.left());
    const TmService::StopScope giveUp(m_giveUp.get_token());
    const StoreWaitsCut cut(m_storeWaitsCut);
    double backOff = kFirstBackOff;
    while (!stopping()) {
        TMQueueItem item = m_queue.newPull();
        if (std::holds_alternative<TMStop>(item))
            break;
        const std::shared_ptr<TMSAPI> record = recordOf(item);
        TMAPIEvent* api = record ? record->apiEvent() : nullptr;
        if (!api || api->send() >= 0) {
            m_finished.push(std::move(item));
            backOff = kFirstBackOff;
            continue;
        }
        // Not sent: the store keeps it for the next try, or the next start.
        m_queue.putback(std::move(item));
        backOff *= 1 + core::randomU32() / 4294967296.0;
        core::Clock& clock = *m_queue.clock();
        auto lock = m_sleep.lock();
        if (m_sleep.waitUntil(lock, clock, clock.now() + core::fromSeconds(backOff), [&] { return m_stopping; }))
            break;
        backOff = std::min(backOff * 2, kLongestBackOff);
    }
    m_finished.push(TMStop{});
    m_end.ended();
}

TMEventThread::TMEventThread(std::shared_ptr<TMDB> database)
    : m_queue(TmClock::shared())
    , m_database(std::move(database))
    , m_apiThread(m_queue, m_ending.get_token())
    , m_heartbeatTimestamp(TmClock::now())
    , m_batchTimestamp(TmClock::now()) {
    m_apiThread.start();
}

TMEventThread::~TMEventThread() {
    stop();
}

void TMEventThread::start() {
    m_thread = core::Thread("TMEventThread", [this] { main(); });
}

bool TMEventThread::stop(std::chrono::milliseconds patience) {
    const core::TimePoint deadline = core::SteadyClock::shared()->now() + patience;
    m_queue.closeToProducers();
    // The end's time goes to sending what the store has not taken, not to waiting for another program's
    // hold on it: neither thread waits for the store from now on.
    m_ending.request_stop();
    // The API thread's end comes after every record it handed back, which the event thread then sees
    // through before it ends itself.
    const bool apiEnded = m_apiThread.stop(deadline);
    if (!apiEnded) {
        // Stuck, it may hold what a send needs (the device identity): the event thread ends without
        // sending, storing what waits and saying what is lost.
        m_giveUp.request_stop();
        m_queue.push(TMStop{});
    }
    bool ended = true;
    if (m_thread.joinable() && (ended = m_end.await(deadline, m_giveUp)))
        m_thread.join();
    if (apiEnded && ended)
        return true;
    sayLeftStuck();
    return false;
}

void TMEventThread::main() {
    // Once the stop's patience has run out, the last sends and the store's waits are given up.
    const core::LogSilence silence(m_end.left());
    const TmService::StopScope giveUp(m_giveUp.get_token());
    const StoreWaitsCut cut(m_ending.get_token());
    int state = 0;
    while (!m_stopping) {
        switch (state) {
        case 1: state = waitForEvents(); break;
        case 2: state = sendEvents(); break;
        case 3: state = waitForResponse(); break;
        default: state = recoverEvents(); break;
        }
    }
    // The API thread has ended: what the store could not take goes now, on this thread, then has a last
    // chance in the store.
    sendUnstored();
    const LastStoreTry lastTry;
    m_storeRetryTimestamp = 0;
    storeWaiting();
    sayLost();
    m_end.ended();
}

void TMEventThread::sayLost() {
    const size_t lost = m_unsaved.count();
    // Said once: by the stop, when it left the thread stuck.
    if (m_lossSaid.exchange(true) || lost == 0)
        return;
    core::logf(core::LogLevel::Warning,
               "analytics: %zu records of this run are lost: the store %s did not take them, and they could not "
               "be sent before the game's end",
               lost, m_database->filePath().c_str());
}

void TMEventThread::sayLeftStuck() {
    core::log(core::LogLevel::Warning,
              "analytics: a thread of the kit is stuck in a call to the system and does not end; the kit ends "
              "without it");
    if (m_lossSaid.exchange(true))
        return;
    // What the thread holds, and the records recorded that it has not taken yet (not those that came
    // back from the API thread, done: only those are the thread's to touch meanwhile).
    const size_t lost = m_unsaved.published() + m_queue.count([](const TMQueueItem& item) {
        const auto record = recordOf(item);
        TMAPIEvent* api = record ? record->apiEvent() : nullptr;
        if (!api || api->sent() >= 0)
            return false;
        TMAPIDatabase* stored = record->apiDatabase();
        return stored && stored->writable() && stored->rowId() == 0;
    });
    if (lost > 0)
        core::logf(core::LogLevel::Warning,
                   "analytics: %zu records of this run are lost unless the stuck thread comes back before the "
                   "game's end: the store has not taken them",
                   lost);
}

void TMEventThread::sendUnstored() {
    std::erase_if(m_unstored, [&](const std::shared_ptr<TMSAPI>& record) {
        TMAPIEvent* api = record->apiEvent();
        const bool sent = !m_giveUp.stop_requested() && api && api->send() >= 0;
        if (sent)
            m_unsaved.finished(record.get());
        return sent;
    });
}

double TMEventThread::currentTimeout() const {
    const double present = TmClock::now();
    // Heartbeats belong to a session: without one, the deadline of the set-up moment would make every
    // wait return at once and the thread spin.
    double timeout = m_currentSession ? m_heartbeatTimestamp - present : HUGE_VAL;
    if (batching())
        timeout = std::min(timeout, static_cast<double>(static_cast<float>(m_batchTimestamp - present)));
    return std::min(timeout, storeTimeout());
}

int TMEventThread::recoverEvents() {
    for (auto& session : m_database->sessions())
        m_ready.push_back(std::move(session));
    // The events are read back as there is room for them.
    m_storedFrom = 0;
    readBackStored();
    return 1;
}

std::vector<TMQueueItem> TMEventThread::takeWaiting(TMQueueItem first) {
    std::vector<TMQueueItem> items;
    items.push_back(std::move(first));
    while (items.size() < kMostItemsPerTurn) {
        auto next = m_queue.newPullWithTimeout(0);
        if (!next)
            break;
        items.push_back(std::move(*next));
    }
    std::vector<std::shared_ptr<TMSAPI>> fresh;
    for (const TMQueueItem& item : items) {
        const auto record = recordOf(item);
        TMAPIDatabase* stored = record ? record->apiDatabase() : nullptr;
        if (stored && stored->writable() && stored->rowId() == 0 && !m_sent.contains(record.get()))
            fresh.push_back(record);
    }
    if (m_unstored.empty())
        m_storeRetryTimestamp = TmClock::now() + kStoreRetry;
    // Unsaved until the store has them, should the thread get stuck on the way.
    m_unsaved.storing(fresh.size());
    // Behind records still waiting to be stored, so that each table keeps the order of arrival.
    if (!m_unstored.empty())
        m_unstored.insert(m_unstored.end(), fresh.begin(), fresh.end());
    else
        m_unstored = store(fresh);
    m_unsaved.offered(fresh);
    return items;
}

std::vector<std::shared_ptr<TMSAPI>> TMEventThread::store(const std::vector<std::shared_ptr<TMSAPI>>& records) {
    std::vector<TMEvent*> events;
    bool held = false;
    for (const auto& record : records) {
        // Once another program is found holding the file, the rest wait for it too: one wait a turn.
        if (record->session() && !held) {
            record->apiDatabase()->writeToDatabase(*m_database);
            held = record->apiDatabase()->rowId() == 0 && m_database->busy();
        } else if (record->event() && !record->session()) {
            events.push_back(record->event());
        }
    }
    // New events are written together.
    if (!held && !events.empty()) {
        m_database->writeEvents(events);
        held = m_database->busy();
    }
    std::vector<std::shared_ptr<TMSAPI>> unstored;
    if (held) {
        std::copy_if(records.begin(), records.end(), std::back_inserter(unstored),
                     [](const auto& record) { return record->apiDatabase()->rowId() == 0; });
        m_database->reportHeld();
    }
    return unstored;
}

void TMEventThread::storeWaiting() {
    if (m_unstored.empty() || TmClock::now() < m_storeRetryTimestamp)
        return;
    // Those the store failed for another reason (full, read-only) are not waited for: they go on
    // unstored.
    const std::vector<std::shared_ptr<TMSAPI>> offered = std::move(m_unstored);
    m_unstored = store(offered);
    m_unsaved.offered(offered);
    m_storeRetryTimestamp = TmClock::now() + kStoreRetry;
}

void TMEventThread::forgetUnstored(const TMSAPI* record) {
    std::erase_if(m_unstored, [&](const auto& unstored) { return unstored.get() == record; });
}

double TMEventThread::storeTimeout() const {
    return m_unstored.empty() ? HUGE_VAL : m_storeRetryTimestamp - TmClock::now();
}

void TMEventThread::moveBufferedToReady() {
    m_ready.insert(m_ready.end(), m_buffered.begin(), m_buffered.end());
    m_buffered.clear();
}

bool TMEventThread::holds(TMSAPI& record) {
    if (!m_storedFrom && heldEvents() < static_cast<size_t>(std::max(0, m_maximumBufferSize.load())))
        return true;
    // Past the bound an event waits in the store, behind those already there; one the store could not
    // take is lost.
    const TMAPIDatabase* stored = record.apiDatabase();
    if (stored && stored->rowId() > 0 && !m_storedFrom)
        m_storedFrom = stored->rowId();
    return false;
}

void TMEventThread::readBackStored() {
    const size_t most = static_cast<size_t>(std::max(0, m_maximumBufferSize.load()));
    // Read in runs rather than one row as each held event goes.
    if (!m_storedFrom || heldEvents() > most / 2)
        return;
    const size_t room = most - heldEvents();
    const auto events = m_database->events(*m_storedFrom, room);
    for (const auto& event : events) {
        m_storedFrom = event->rowId() + 1;
        m_buffered.push_back(event);
        if (flushesBuffer(*event))
            moveBufferedToReady();
    }
    if (events.size() < room)
        m_storedFrom.reset();
}

void TMEventThread::handleArrival(TMQueueItem& item, bool waitingForRecords) {
    if (const auto* word = std::get_if<std::string>(&item)) {
        if (*word == "flush")
            moveBufferedToReady();
        return;
    }
    if (std::holds_alternative<TMStop>(item)) {
        m_stopping = true;
        return;
    }
    const std::shared_ptr<TMSAPI> record = recordOf(item);
    if (!record)
        return;
    if (TMSession* session = record->session()) {
        m_currentSession = std::shared_ptr<TMSession>(record, session);
        m_heartbeatInterval = kFirstHeartbeat;
        m_heartbeatTimestamp = TmClock::now() + kFirstHeartbeat;
        if (waitingForRecords && batching())
            m_batchTimestamp = TmClock::now() + m_batchInterval;
        m_ready.insert(m_ready.begin(), record);
        return;
    }
    const bool held = holds(*record);
    if (held) {
        m_buffered.push_back(record);
    } else {
        forgetUnstored(record.get());
        m_unsaved.dropped(record.get());
    }
    // A purchase or the session's end sends what waits, whether or not it is held itself.
    if (flushesBuffer(*record))
        moveBufferedToReady();
}

void TMEventThread::handle(TMQueueItem& item, bool waitingForRecords) {
    const std::shared_ptr<TMSAPI> record = recordOf(item);
    const auto sent = record ? m_sent.find(record.get()) : m_sent.end();
    if (sent == m_sent.end()) {
        handleArrival(item, waitingForRecords);
        return;
    }
    // Done: nothing of it is stored any more.
    for (const TMSAPI* member : sent->second.members) {
        forgetUnstored(member);
        m_unsaved.finished(member);
    }
    TMAPIDatabase* stored = record->apiDatabase();
    if (stored && stored->deletable() && stored->rowId() != 0)
        stored->deleteFromDatabase(*m_database);
    m_sentEvents -= sent->second.events;
    m_sent.erase(sent);
}

int TMEventThread::waitForEvents() {
    // Records already waiting to go (read back at start-up) are not held up by the wait.
    const bool waiting = !m_ready.empty() || (!batching() && !m_buffered.empty());
    if (auto item = m_queue.newPullWithTimeout(waiting ? 0 : currentTimeout())) {
        for (TMQueueItem& arrived : takeWaiting(std::move(*item)))
            handle(arrived, true);
    }
    storeWaiting();
    readBackStored();
    const double present = TmClock::now();
    if (m_currentSession && m_heartbeatTimestamp - present <= 0) {
        auto heartbeat = std::make_shared<TMEvent>(
            m_currentSession->key(), m_currentSession->secret(),
            core::Dictionary{{"sessionId", m_currentSession->sessionId()},
                             {"delta", present - m_currentSession->timestamp()},
                             {"name", "heartbeat"},
                             {"arguments", "{}"}});
        m_ready.insert(m_ready.begin(), heartbeat);
        m_heartbeatInterval = std::min(m_heartbeatInterval * 2, kLongestHeartbeat);
        m_heartbeatTimestamp = present + m_heartbeatInterval;
    }
    if (m_currentSession && m_batchesEvents && m_batchInterval != 0 && m_batchTimestamp - present <= 0) {
        moveBufferedToReady();
        m_batchTimestamp = present + m_batchInterval;
        return m_ready.empty() ? 1 : 2;
    }
    if (!m_batchesEvents || m_batchInterval == 0)
        moveBufferedToReady();
    return m_ready.empty() ? 1 : 2;
}

void TMEventThread::handOff(const std::shared_ptr<TMSAPI>& record, size_t events, std::vector<const TMSAPI*> members) {
    members.push_back(record.get());
    m_sent.emplace(record.get(), Sent{record, events, std::move(members)});
    m_sentEvents += events;
    m_apiThread.eventQueue().push(record);
}

int TMEventThread::sendEvents() {
    if (m_ready.empty())
        return 1;
    if (batching() && m_currentSession) {
        std::shared_ptr<TMBatchEvent> batch;
        const auto openBatch = [&] {
            batch = std::make_shared<TMBatchEvent>(
                m_currentSession->key(), m_currentSession->secret(),
                core::Dictionary{{"sessionId", m_currentSession->sessionId()},
                                 {"delta", TmClock::now() - m_currentSession->timestamp()},
                                 {"name", "__batchevent__"},
                                 {"arguments", "{}"}});
            batch->setNoCompression(m_noCompression);
        };
        const auto handOffBatch = [&] {
            std::vector<const TMSAPI*> members;
            for (const auto& event : batch->events())
                members.push_back(event.get());
            if (!members.empty())
                handOff(batch, members.size(), std::move(members));
        };
        for (const auto& record : m_ready) {
            TMAPIEvent* api = record->apiEvent();
            if (!api || !api->batchable()) {
                handOff(record, 1);
                continue;
            }
            if (!batch)
                openBatch();
            if (!batch->addEvent(record)) {
                handOffBatch();
                batch = batch->copyEmpty();
                // One that fits no batch leaves; its row stays, if it has one.
                if (!batch->addEvent(record))
                    m_unsaved.dropped(record.get());
            }
        }
        if (batch)
            handOffBatch();
    } else {
        for (const auto& record : m_ready)
            handOff(record, 1);
    }
    m_ready.clear();
    return m_sent.empty() ? 1 : 3;
}

int TMEventThread::waitForResponse() {
    // Without limit, but for records the store could not take yet.
    if (auto item = m_queue.newPullWithTimeout(storeTimeout())) {
        for (TMQueueItem& arrived : takeWaiting(std::move(*item)))
            handle(arrived, false);
    }
    storeWaiting();
    readBackStored();
    if (!m_batchesEvents || m_batchInterval == 0)
        moveBufferedToReady();
    if (!m_ready.empty())
        return 2;
    return m_sent.empty() ? 1 : 3;
}

} // namespace zm
