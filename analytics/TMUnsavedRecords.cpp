/*
 * Counts the records that would be lost if the run ended now. `offered` adds those the store gave
 * no row and removes those it did. `finished` and `dropped` clear held records, and a drop adds to
 * the lost count. Each change republishes the count for other threads.
 */
#include "analytics/TMUnsavedRecords.h"

#include "analytics/TMRecords.h"

namespace zm {

void TMUnsavedRecords::storing(size_t count) {
    publish(count);
}

void TMUnsavedRecords::offered(const std::vector<std::shared_ptr<TMSAPI>>& records) {
    for (const auto& record : records) {
        if (record->apiDatabase()->rowId() == 0)
            m_held.insert(record.get());
        else
            m_held.erase(record.get());
    }
    publish();
}

void TMUnsavedRecords::finished(const TMSAPI* record) {
    if (m_held.erase(record))
        publish();
}

void TMUnsavedRecords::dropped(const TMSAPI* record) {
    // Records that were already saved or finished leave the count untouched.
    if (!m_held.erase(record))
        return;
    ++m_dropped;
    publish();
}

void TMUnsavedRecords::publish(size_t storing) {
    // Records passed to storing() are counted before the store has answered for them.
    m_published.store(count() + storing, std::memory_order_relaxed);
}

} // namespace zm
