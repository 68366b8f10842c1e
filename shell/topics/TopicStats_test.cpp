// A topic's progress record and its stored form.

#include "platform/core/Value.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStats.h"

#include <limits>

#include <gtest/gtest.h>

namespace zm {
namespace {

using core::Dictionary;
using core::Value;

// Counts start at zero for every difficulty and Novice is the first selection. Increments keep a
// separate tally per key, and a key given as plain text counts the same as the named constant.
TEST(TopicStats, CountsPerDifficulty) {
    TopicStats stats;
    EXPECT_EQ(stats.selectedDifficulty(), AlgebraDifficultyNovice);
    EXPECT_EQ(stats.totalCompletedProblemsForDifficulty(AlgebraDifficultyMaster), 0u);
    stats.incrementCompletedForDifficulty(AlgebraDifficultyMaster);
    stats.incrementCompletedForDifficulty(AlgebraDifficultyMaster);
    stats.incrementCompletedForDifficulty("AlgebraDifficultyExpert");
    EXPECT_EQ(stats.totalCompletedProblemsForDifficulty(AlgebraDifficultyMaster), 2u);
    EXPECT_EQ(stats.totalCompletedProblemsForDifficulty(AlgebraDifficultyNovice), 0u);
    EXPECT_EQ(stats.totalCompletedProblemsForDifficulty("AlgebraDifficultyExpert"), 1u);

    // Setting the counts replaces them all at once. Seeding Novice at the uint32 maximum checks
    // that one more increment stays at that maximum instead of wrapping to zero.
    stats.setCompletedProblems(
        {{std::string(AlgebraDifficultyNovice), std::numeric_limits<uint32_t>::max()}});
    stats.incrementCompletedForDifficulty(AlgebraDifficultyNovice);
    EXPECT_EQ(stats.totalCompletedProblemsForDifficulty(AlgebraDifficultyNovice),
              std::numeric_limits<uint32_t>::max());
}

// Encoding writes a dictionary holding "version" 1, the selected difficulty under "difficultyKey"
// and the counts under "completedKey". Decoding that form gives back an equal record, and the same
// holds for a default record.
TEST(TopicStats, StoredFormRoundTrips) {
    TopicStats stats;
    stats.setSelectedDifficulty(std::string(AlgebraDifficultyMaster));
    stats.setCompletedProblems(
        {{std::string(AlgebraDifficultyNovice), 4}, {std::string(AlgebraDifficultyMaster), 7}});

    const Value stored = stats.encode();
    EXPECT_EQ(stored, Value(Dictionary{
                          {"version", 1},
                          {"difficultyKey", "AlgebraDifficultyMaster"},
                          {"completedKey",
                           Dictionary{{"AlgebraDifficultyNovice", 4}, {"AlgebraDifficultyMaster", 7}}},
                      }));
    EXPECT_EQ(TopicStats::decode(stored), stats);
    EXPECT_EQ(TopicStats::decode(TopicStats().encode()), TopicStats());
}

TEST(TopicStats, MissingOrMistypedFieldsTakeTheirDefaults) {
    // Each case pairs a stored form with the counts decode should yield. In the third case only
    // Novice's 3 is kept, while -1, 2^32, the text "5" and 2.5 are all dropped from the readable
    // counts.
    const std::pair<Value, TopicStats::Counts> cases[] = {
        {Dictionary{{"version", 1}}, {}},
        {Dictionary{{"version", 1}, {"difficultyKey", 2}, {"completedKey", "many"}}, {}},
        {Dictionary{{"version", 1},
                    {"completedKey", Dictionary{{"AlgebraDifficultyNovice", 3},
                                                {"AlgebraDifficultyMaster", -1},
                                                {"AlgebraDifficultyExpert", int64_t{1} << 32},
                                                {"AlgebraDifficultyGuru", "5"},
                                                {"AlgebraDifficultyAce", 2.5}}}},
         {{"AlgebraDifficultyNovice", 3}}},
    };
    for (const auto& [stored, counts] : cases) {
        const std::optional<TopicStats> stats = TopicStats::decode(stored);
        ASSERT_TRUE(stats);
        // A missing or mistyped difficulty leaves Novice selected in every case.
        EXPECT_EQ(stats->selectedDifficulty(), AlgebraDifficultyNovice);
        EXPECT_EQ(stats->completedProblems(), counts);
    }
}

// What a record holds that this build cannot read (counts of another type or out of range, a later
// build's field, a difficulty that is no text, "completedKey" that is no dictionary) reads as the
// default, and goes back unchanged, also beside changes elsewhere in the record.
TEST(TopicStats, WhatCannotBeReadIsWrittenBackUnchanged) {
    // Of these counts only Ace's 2 is readable. The text, the 5.0 double, the negative and the
    // value above the uint32 range must all come back untouched.
    const Value unreadCounts = Dictionary{{"AlgebraDifficultyNovice", "5"},
                                          {"AlgebraDifficultyMaster", 5.0},
                                          {"AlgebraDifficultyExpert", -5},
                                          {"AlgebraDifficultyGuru", int64_t{1099511627776}},
                                          {"AlgebraDifficultyAce", 2}};
    // The forms in turn hold unreadable counts, a field this build does not know, a difficulty
    // that is a number, and counts stored as text.
    const Value stored[] = {
        Dictionary{{"version", 1}, {"difficultyKey", "AlgebraDifficultyMaster"}, {"completedKey", unreadCounts}},
        Dictionary{{"version", 1},
                   {"difficultyKey", "AlgebraDifficultyNovice"},
                   {"completedKey", Dictionary{}},
                   {"bestTime", 12.5}},
        Dictionary{{"version", 1}, {"difficultyKey", 2}, {"completedKey", Dictionary{{"AlgebraDifficultyAce", 2}}}},
        Dictionary{{"version", 1}, {"difficultyKey", "AlgebraDifficultyMaster"}, {"completedKey", "many"}},
    };
    for (const Value& form : stored) {
        // The trace takes the case's index, found by pointer difference within the array, so a
        // failure names the form that broke.
        SCOPED_TRACE(&form - stored);
        std::optional<TopicStats> stats = TopicStats::decode(form);
        ASSERT_TRUE(stats);
        EXPECT_TRUE(stats->keepsUnread());
        EXPECT_EQ(stats->encode(), form);
        // Progress at a readable count leaves every other field and count as it was.
        const int64_t ace = stats->totalCompletedProblemsForDifficulty("AlgebraDifficultyAce") + 1;
        stats->incrementCompletedForDifficulty("AlgebraDifficultyAce");
        Value expected = form;
        // Where "completedKey" is a dictionary only Ace changes. Where it was text, it becomes a
        // new dictionary holding just Ace.
        if (Value* completed = expected.asDictionary()->find("completedKey"); completed->asDictionary())
            completed->asDictionary()->set("AlgebraDifficultyAce", ace);
        else
            *completed = Dictionary{{"AlgebraDifficultyAce", ace}};
        EXPECT_EQ(stats->encode(), expected);
        // Only the fourth form, whose text "completedKey" the increment overwrote, has anything
        // replaced to hand over.
        EXPECT_EQ(stats->takeReplaced().has_value(), form.find("completedKey")->asString() != nullptr);
    }
    // Decoding and re-encoding the first form gives back its counts exactly, the readable Ace
    // included.
    EXPECT_EQ(*TopicStats::decode(stored[0])->encode().find("completedKey"), unreadCounts);
    // A record this build wrote holds nothing unread.
    EXPECT_FALSE(TopicStats::decode(TopicStats().encode())->keepsUnread());
}

// The player's own progress takes the place of what could not be read; what it replaces is handed
// over once, in the record's shape, for keeping elsewhere.
TEST(TopicStats, ProgressInPlaceOfAnUnreadFieldHandsItOver) {
    // Here the numeric difficulty, Novice's text "5", Master's -1 and bestTime are all unreadable.
    std::optional<TopicStats> stats = TopicStats::decode(
        Dictionary{{"version", 1},
                   {"difficultyKey", 2},
                   {"completedKey", Dictionary{{"AlgebraDifficultyNovice", "5"}, {"AlgebraDifficultyMaster", -1}}},
                   {"bestTime", 12.5}});
    ASSERT_TRUE(stats);
    // Decoding alone replaces nothing.
    EXPECT_EQ(stats->takeReplaced(), std::nullopt);
    stats->incrementCompletedForDifficulty(AlgebraDifficultyNovice);
    stats->setSelectedDifficulty(std::string(AlgebraDifficultyMaster));
    // The increment displaced Novice's "5" and the new selection displaced the numeric difficulty.
    // Master's -1 was left alone, so it is not handed over.
    EXPECT_EQ(stats->takeReplaced(),
              Value(Dictionary{{"completedKey", Dictionary{{"AlgebraDifficultyNovice", "5"}}}, {"difficultyKey", 2}}));
    // Taking the replaced values empties them, so a second take finds nothing.
    EXPECT_EQ(stats->takeReplaced(), std::nullopt);
    EXPECT_EQ(stats->encode(),
              Value(Dictionary{{"version", 1},
                               {"difficultyKey", "AlgebraDifficultyMaster"},
                               {"completedKey", Dictionary{{"AlgebraDifficultyNovice", 1}, {"AlgebraDifficultyMaster", -1}}},
                               {"bestTime", 12.5}}));
    // Clearing the counts now displaces Master's -1, which is handed over and dropped from the
    // stored counts.
    stats->setCompletedProblems({});
    EXPECT_EQ(stats->takeReplaced(), Value(Dictionary{{"completedKey", Dictionary{{"AlgebraDifficultyMaster", -1}}}}));
    EXPECT_FALSE(stats->encode().find("completedKey")->find("AlgebraDifficultyMaster"));
    EXPECT_TRUE(stats->keepsUnread()) << "a later build's field stays";
}

// Each of these is refused: forms that are not dictionaries, and dictionaries whose "version" is
// missing, is text, or is 2 or 0.
TEST(TopicStats, UnreadableFormsAnswerNone) {
    const Value unreadable[] = {
        Value(),
        Value(core::Bytes{0x62, 0x70, 0x6c, 0x69, 0x73, 0x74}),
        Value("AlgebraDifficultyNovice"),
        Value(core::Array{}),
        Value(Dictionary{{"difficultyKey", "AlgebraDifficultyMaster"}}),
        Value(Dictionary{{"version", "1"}, {"difficultyKey", "AlgebraDifficultyMaster"}}),
        Value(Dictionary{{"version", 2}, {"difficultyKey", "AlgebraDifficultyMaster"}}),
        Value(Dictionary{{"version", 0}}),
    };
    for (const Value& value : unreadable)
        EXPECT_EQ(TopicStats::decode(value), std::nullopt);
}

} // namespace
} // namespace zm
