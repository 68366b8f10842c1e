#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zm {

class TMSAPI;

// The records of a run that neither the store took nor the service finished, as the event thread
// holds them: those lost should the run end now. Counted are the records the game recorded (a
// heartbeat, never stored, is not), and those that left the thread so (dropped past the buffer),
// which are lost already.
//
// Thread safety: the event thread keeps the count; published() may be read from any thread, as
// the end does that leaves the thread stuck in a call to the system.
class TMUnsavedRecords {
public:
    // `count` records recorded are about to be offered to the store: they are unsaved until it has
    // taken them.
    void storing(size_t count);
    // After the store was offered `records`: those without a row are unsaved, the others saved.
    void offered(const std::vector<std::shared_ptr<TMSAPI>>& records);
    // The record came back finished from the service (sent or given up).
    void finished(const TMSAPI* record);
    // The record leaves the thread without either: when it was unsaved, it is lost.
    void dropped(const TMSAPI* record);

    // On the event thread: how many are unsaved.
    size_t count() const { return m_held.size() + m_dropped; }
    // On any thread: as many as the event thread last said, the records it was storing then included.
    size_t published() const { return m_published.load(std::memory_order_relaxed); }

private:
    void publish(size_t storing = 0);

    std::unordered_set<const TMSAPI*> m_held;
    size_t m_dropped = 0;
    std::atomic<size_t> m_published = 0;
};

} // namespace zm
