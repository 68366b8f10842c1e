#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The progress record of one topic: the difficulty the player chose and how many problems were
// solved at each difficulty (a difficulty without an entry counts 0).
class TopicStats {
public:
    using Counts = std::map<std::string, uint32_t, std::less<>>;

    // At novice, nothing solved.
    TopicStats();

    const std::string& selectedDifficulty() const { return m_selectedDifficulty; }
    // The player's choice takes the place of a stored difficulty this build could not read.
    void setSelectedDifficulty(std::string difficulty);
    const Counts& completedProblems() const { return m_completedProblems; }
    // Takes the place of every stored count, those this build could not read too.
    void setCompletedProblems(Counts counts);

    uint32_t totalCompletedProblemsForDifficulty(std::string_view difficulty) const;
    // One more solved problem; the count stops at its largest value rather than starting over. It
    // takes the place of a stored count of the difficulty that this build could not read.
    void incrementCompletedForDifficulty(std::string_view difficulty);

    // The stored form: a dictionary of the encoding's version, "difficultyKey" (the difficulty) and
    // "completedKey" (difficulty -> count), with everything of the form it was read from that this
    // build could not read, unchanged.
    core::Value encode() const;
    // Reads a stored form back. A field that is missing takes its default. One this build cannot read
    // (a field of a later build, a difficulty that is no text, a count that is no count in range)
    // reads as its default too and is kept, for encode to write back as it was. A value that is no
    // dictionary, or one written by a later version of the encoding, is unreadable: none.
    static std::optional<TopicStats> decode(const core::Value& value);

    // Whether the form it was read from held something this build could not read that it still keeps.
    bool keepsUnread() const { return !m_unreadFields.empty() || !m_unreadCounts.empty(); }
    // What the player's own changes took the place of, of the unread part, since the last call, in the
    // stored form's shape (a part of a record), for the caller to keep elsewhere; none when nothing was.
    std::optional<core::Value> takeReplaced();

    friend bool operator==(const TopicStats&, const TopicStats&) = default;

private:
    // An unread field or count that a change takes the place of moves to m_replaced.
    void replaceUnreadField(std::string_view key);
    void replaceUnreadCount(std::string_view difficulty);

    std::string m_selectedDifficulty;
    Counts m_completedProblems;
    // Of the stored form, as they were: the fields this build could not read, and the counts of
    // "completedKey" that are no count it can read.
    core::Dictionary m_unreadFields;
    core::Dictionary m_unreadCounts;
    core::Dictionary m_replaced;
};

} // namespace zm
