/*
 * Keeps one topic's progress record and converts it to and from the stored dictionary form. decode
 * sorts each stored field into a readable value, an unread field or an unread count. encode writes
 * the readable values and lays the unread ones back over or beside them. The setters and the
 * increment first move any unread value they would overwrite into m_replaced, which takeReplaced
 * hands out and empties, so the caller can keep what the player's change displaced.
 */
#include "shell/topics/TopicStats.h"

#include "shell/topics/TopicIdentifiers.h"

#include <limits>
#include <utility>

namespace zm {

namespace {

constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kDifficultyKey = "difficultyKey";
constexpr std::string_view kCompletedKey = "completedKey";
// Raised only when the meaning of a field changes; a reader skips records of a later version.
constexpr int64_t kEncodingVersion = 1;

// Accepts only an Integer value from 0 to the uint32_t maximum. A real such as 5.0, a string "5",
// -5 or a value past 4294967295 all give none, and decode then keeps such a count unread.
std::optional<uint32_t> countFrom(const core::Value& value) {
    if (value.kind() != core::Value::Kind::Integer)
        return std::nullopt;
    const int64_t count = value.integerValue();
    if (count < 0 || count > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(count);
}

} // namespace

TopicStats::TopicStats()
    : m_selectedDifficulty(AlgebraDifficultyNovice) {}

// The map's transparent comparator lets the view be looked up without building a string; a
// difficulty with no entry counts 0.
uint32_t TopicStats::totalCompletedProblemsForDifficulty(std::string_view difficulty) const {
    const auto found = m_completedProblems.find(difficulty);
    return found == m_completedProblems.end() ? 0 : found->second;
}

void TopicStats::setSelectedDifficulty(std::string difficulty) {
    // encode lays unread fields over the defaults, so an unread "difficultyKey" left in place
    // would be written back instead of the new choice; moving it to m_replaced first lets the
    // choice be saved.
    replaceUnreadField(kDifficultyKey);
    m_selectedDifficulty = std::move(difficulty);
}

void TopicStats::setCompletedProblems(Counts counts) {
    replaceUnreadField(kCompletedKey);
    // Each replaceUnreadCount call removes the front entry, so the loop empties m_unreadCounts one
    // key at a time while copying each into m_replaced; otherwise encode would still write the old
    // unread counts beside the new ones.
    while (!m_unreadCounts.empty())
        replaceUnreadCount(m_unreadCounts.entries().front().key);
    m_completedProblems = std::move(counts);
}

void TopicStats::incrementCompletedForDifficulty(std::string_view difficulty) {
    const uint32_t count = totalCompletedProblemsForDifficulty(difficulty);
    // At the largest count nothing changes, not even the unread parts, so the value stays there
    // rather than wrapping to 0.
    if (count == std::numeric_limits<uint32_t>::max())
        return;
    // A "completedKey" that is no dictionary cannot hold the new count beside it.
    replaceUnreadField(kCompletedKey);
    // A stored count for this difficulty that could not be read is set aside now, since encode
    // would overwrite it with the readable count. Example: stored "5" for novice reads as 0, so
    // the "5" moves aside and novice becomes 1.
    replaceUnreadCount(difficulty);
    m_completedProblems.insert_or_assign(std::string(difficulty), count + 1);
}

void TopicStats::replaceUnreadField(std::string_view key) {
    if (const core::Value* unread = m_unreadFields.find(key)) {
        // Copied under the same key so m_replaced mirrors the stored form's shape, then removed so
        // encode no longer writes it.
        m_replaced.set(std::string(key), *unread);
        m_unreadFields.remove(key);
    }
}

void TopicStats::replaceUnreadCount(std::string_view difficulty) {
    const core::Value* unread = m_unreadCounts.find(difficulty);
    if (!unread)
        return;
    // Unread counts are set aside nested as "completedKey" to difficulty to value, the shape they
    // had in the stored record; the dictionary is made here when absent or not a dictionary.
    core::Value* replaced = m_replaced.find(kCompletedKey);
    if (!replaced || !replaced->asDictionary()) {
        m_replaced.set(std::string(kCompletedKey), core::Dictionary{});
        // Looked up again to point at the dictionary now held in m_replaced.
        replaced = m_replaced.find(kCompletedKey);
    }
    replaced->asDictionary()->set(std::string(difficulty), *unread);
    m_unreadCounts.remove(difficulty);
}

std::optional<core::Value> TopicStats::takeReplaced() {
    if (m_replaced.empty())
        return std::nullopt;
    // Hands over the whole dictionary and leaves m_replaced empty, so each displaced value is
    // given out only once.
    return core::Value(std::exchange(m_replaced, {}));
}

core::Value TopicStats::encode() const {
    // Starting from the unread counts keeps them in the output; readable counts are set over them
    // afterwards, so where a key is in both the readable one wins.
    core::Dictionary completed = m_unreadCounts;
    for (const auto& [difficulty, count] : m_completedProblems)
        completed.set(difficulty, count);
    core::Dictionary form{
        {std::string(kVersionKey), kEncodingVersion},
        {std::string(kDifficultyKey), m_selectedDifficulty},
        {std::string(kCompletedKey), std::move(completed)},
    };
    // An unread difficulty or "completedKey" goes back in place of the default it was read as.
    for (const core::Dictionary::Entry& field : m_unreadFields.entries())
        form.set(field.key, field.value);
    return form;
}

std::optional<TopicStats> TopicStats::decode(const core::Value& value) {
    const core::Dictionary* fields = value.asDictionary();
    if (!fields)
        return std::nullopt;
    const core::Value* version = fields->find(kVersionKey);
    // The version must be an Integer from 1 to kEncodingVersion; a missing version, a non-integer,
    // 0 or a later one such as 9 all make the whole value unreadable.
    if (!version || version->kind() != core::Value::Kind::Integer || version->integerValue() < 1 ||
        version->integerValue() > kEncodingVersion)
        return std::nullopt;

    // Starts from the defaults, so a missing field leaves novice selected or the count map empty.
    TopicStats stats;
    for (const core::Dictionary::Entry& field : fields->entries()) {
        if (field.key == kVersionKey)
            continue;
        // A known key with the wrong type falls through to the unread fields: "difficultyKey": 2
        // leaves novice selected and keeps the 2 for encode.
        if (field.key == kDifficultyKey && field.value.asString()) {
            stats.m_selectedDifficulty = *field.value.asString();
        } else if (field.key == kCompletedKey && field.value.asDictionary()) {
            for (const core::Dictionary::Entry& entry : field.value.asDictionary()->entries()) {
                if (std::optional<uint32_t> count = countFrom(entry.value))
                    stats.m_completedProblems.insert_or_assign(entry.key, *count);
                else
                    stats.m_unreadCounts.set(entry.key, entry.value);
            }
        } else {
            // Any other key, and a known key of the wrong type, is kept exactly as stored.
            stats.m_unreadFields.set(field.key, field.value);
        }
    }
    return stats;
}

} // namespace zm
