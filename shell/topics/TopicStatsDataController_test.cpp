// The progress store: records made on first question, saved after every change, read back after a
// restart, needs per topic, the fresh-topic mark and the topic order.

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testsupport/FileSizeLimit.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/core/testsupport/Unchangeable.h"
#include "platform/ui/AlertView.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

#include <memory>


#include <gtest/gtest.h>

namespace zm {
namespace {

using core::Dictionary;
using core::Value;

// Topic identifiers as strings, used as keys when comparing with the stored dictionaries.
const std::string kEquations(AlgebraTopicEquations);
const std::string kExponents(AlgebraTopicExponents);

// Each test gets its own temporary folder and settings file, so nothing carries over between
// tests.
class ProgressStoreTest : public ::testing::Test {
protected:
    ProgressStoreTest() { restart(); }

    // A new launch: the settings file read afresh, a new store over it.
    void restart() {
        // The old controller goes first because it refers to the old settings store, which is
        // replaced on the next line.
        m_store.reset();
        m_defaults = std::make_unique<core::UserDefaults>(file());
        // The new controller reads only what was synchronised to the file, as at a real launch.
        m_store = std::make_unique<TopicStatsDataController>(*m_defaults);
    }

    std::filesystem::path file() const { return m_folder.path() / "defaults.plist"; }
    core::UserDefaults& defaults() { return *m_defaults; }
    TopicStatsDataController& store() { return *m_store; }
    // What the settings file holds under "statsKey", as the next launch sees it.
    std::optional<Value> savedStats() const { return core::UserDefaults(file()).objectForKey("statsKey"); }

private:
    // Declared first so it is destroyed last, after the store and controller that use its file;
    // the controller in turn goes before the store it refers to.
    core::TemporaryFolder m_folder;
    std::unique_ptr<core::UserDefaults> m_defaults;
    std::unique_ptr<TopicStatsDataController> m_store;
};

TEST_F(ProgressStoreTest, FirstQuestionMakesAndSavesARecord) {
    // A fresh file holds no progress until something asks about a topic.
    EXPECT_FALSE(defaults().contains("statsKey"));
    // Merely asking makes a record, which recordForTopic saves at once.
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyNovice);
    const std::optional<Value> saved = savedStats();
    ASSERT_TRUE(saved && saved->asDictionary());
    EXPECT_EQ(saved->asDictionary()->keys(), std::vector<std::string>{kEquations});
    // A second topic's query adds a second key to the saved dictionary.
    EXPECT_EQ(store().totalCompletedForTopic(kExponents, AlgebraDifficultyMaster), 0u);
    EXPECT_EQ(savedStats()->asDictionary()->size(), 2u);
}

TEST_F(ProgressStoreTest, ProgressSurvivesARestart) {
    store().problemCompletedForTopic(kEquations);
    store().problemCompletedForTopic(kEquations);
    store().selectDifficulty(AlgebraDifficultyMaster, kEquations);
    store().problemCompletedForTopic(kEquations);
    store().setViewedTopic(kExponents);
    store().setViewedTopic(kEquations);
    // An identifier outside the known topics is stored like any other.
    store().selectDifficulty(AlgebraDifficultyMaster, "AlgebraTopicAstronomy");

    restart();
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyMaster);
    // Two novice completions before the switch to master, then one at master.
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 2u);
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyMaster), 1u);
    EXPECT_TRUE(store().viewedTopic(kExponents));
    EXPECT_TRUE(store().viewedTopic(kEquations));
    EXPECT_FALSE(store().viewedTopic(AlgebraTopicLikeTerms));
    EXPECT_EQ(store().difficultyForTopic("AlgebraTopicAstronomy"), AlgebraDifficultyMaster);
    const std::optional<Value> saved = savedStats();
    ASSERT_TRUE(saved && saved->find("viewedTopics"));
    // Viewed topics are saved in the order they were marked, not sorted.
    EXPECT_EQ(*saved->find("viewedTopics"), Value(core::Array{kExponents, kEquations}));
}

TEST_F(ProgressStoreTest, CountsFollowTheSelectedDifficulty) {
    store().selectDifficulty(AlgebraDifficultyMaster, kEquations);
    store().problemCompletedForTopic(kEquations);
    // The count goes to the difficulty selected at the time of completion.
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 0u);
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyMaster), 1u);
}

TEST_F(ProgressStoreTest, NeedsPerTopicAndDifficulty) {
    // Repeats the controller's table rather than reading it, so a change to the table has to be
    // made in both places.
    struct Need {
        std::string_view topic;
        uint32_t novice;
        uint32_t master;
    };
    // The custom topic and an unknown one both fall back to 4 and 4.
    const Need needs[] = {
        {AlgebraTopicCommutation, 4, 4},   {AlgebraTopicLikeTerms, 4, 4},
        {AlgebraTopicFactorization, 4, 4}, {AlgebraTopicOrderOfOperations, 6, 6},
        {AlgebraTopicElimination, 6, 6},   {AlgebraTopicEquations, 8, 8},
        {AlgebraTopicDistribution, 8, 8},  {AlgebraTopicExponents, 4, 8},
        {AlgebraTopicCustom, 4, 4},        {"AlgebraTopicAstronomy", 4, 4},
    };
    for (const Need& need : needs) {
        EXPECT_EQ(TopicStatsDataController::numProblemsForTopic(need.topic, AlgebraDifficultyNovice),
                  need.novice);
        EXPECT_EQ(TopicStatsDataController::numProblemsForTopic(need.topic, AlgebraDifficultyMaster),
                  need.master);
        // A difficulty other than master reads the novice need.
        EXPECT_EQ(TopicStatsDataController::numProblemsForTopic(need.topic, "AlgebraDifficultyExpert"),
                  need.novice);
    }
}

TEST_F(ProgressStoreTest, TotallyCompletedNeedsBothDifficulties) {
    // Four novice completions meet novice's need of 4 but not master's of 8.
    for (int i = 0; i < 4; ++i)
        store().problemCompletedForTopic(kExponents);
    EXPECT_FALSE(store().topicTotallyCompleted(kExponents));
    store().selectDifficulty(AlgebraDifficultyMaster, kExponents);
    // Seven at master falls one short of 8; the eighth completes the topic.
    for (int i = 0; i < 7; ++i)
        store().problemCompletedForTopic(kExponents);
    EXPECT_FALSE(store().topicTotallyCompleted(kExponents));
    store().problemCompletedForTopic(kExponents);
    EXPECT_TRUE(store().topicTotallyCompleted(kExponents));
}

TEST_F(ProgressStoreTest, ATopicIsFreshOnceUntilReset) {
    // The first question answers yes and marks the topic; the second sees the mark.
    EXPECT_TRUE(store().topicTotallyFresh(kEquations));
    EXPECT_FALSE(store().topicTotallyFresh(kEquations));
    EXPECT_TRUE(store().viewedTopic(kEquations));

    // Solved problems make a topic stale without marking it.
    store().problemCompletedForTopic(kExponents);
    // The novice count is 1, so the && stops before the viewed check and the mark.
    EXPECT_FALSE(store().topicTotallyFresh(kExponents));
    EXPECT_FALSE(store().viewedTopic(kExponents));

    store().resetProgress();
    // Reset writes an empty dictionary: no records and no viewed-topics list.
    EXPECT_EQ(savedStats(), Value(Dictionary{}));
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyNovice);
    // With the viewed list gone, both topics are fresh again.
    EXPECT_TRUE(store().topicTotallyFresh(kEquations));
    EXPECT_TRUE(store().topicTotallyFresh(kExponents));
}

TEST_F(ProgressStoreTest, ResetForgetsEverything) {
    store().selectDifficulty(AlgebraDifficultyMaster, kEquations);
    store().problemCompletedForTopic(kEquations);
    store().setViewedTopic(kEquations);
    store().resetProgress();
    // Checked on disk before the restart and in the reloaded controller after it.
    EXPECT_EQ(savedStats(), Value(Dictionary{}));
    restart();
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyNovice);
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyMaster), 0u);
    EXPECT_FALSE(store().viewedTopic(kEquations));
}

TEST_F(ProgressStoreTest, AWholeProgressHandedInIsSavedAtOnce) {
    // This record is dropped by the progress handed in below, which replaces rather than merges.
    store().problemCompletedForTopic(kExponents);
    TopicStats master;
    // Master selected with its single completion at novice, so the record differs from the
    // default.
    master.setSelectedDifficulty(std::string(AlgebraDifficultyMaster));
    master.incrementCompletedForDifficulty(AlgebraDifficultyNovice);
    const TopicStatsDataController::Progress progress{{{kEquations, master}}, std::vector<std::string>{kEquations}};
    store().setTopicStats(progress);
    // The progress reads back unchanged from memory and, after the restart, from the file.
    EXPECT_EQ(store().topicStats(), progress);
    restart();
    EXPECT_EQ(store().topicStats(), progress);
    EXPECT_EQ(store().totalCompletedForTopic(kExponents, AlgebraDifficultyNovice), 0u) << "replaced, not merged";
}

TEST_F(ProgressStoreTest, TopicsFollowEachOtherInCarouselOrder) {
    const std::vector<Topic>& topics = store().topics();
    // The store's topic list mirrors kAlgebraTopics entry for entry.
    ASSERT_EQ(topics.size(), kAlgebraTopics.size());
    for (size_t i = 0; i < topics.size(); ++i)
        EXPECT_EQ(topics[i].topicID(), kAlgebraTopics[i]);

    const Topic* next = store().topicAfterTopic(Topic(std::string(AlgebraTopicCommutation)));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->topicID(), AlgebraTopicLikeTerms);
    next = store().topicAfterTopic(Topic(kExponents));
    ASSERT_TRUE(next);
    // Exponents is followed by the custom topic, which is last.
    EXPECT_EQ(next->topicID(), AlgebraTopicCustom);
    EXPECT_EQ(store().topicAfterTopic(Topic(std::string(AlgebraTopicCustom))), nullptr);
    // An unknown identifier gives null just as the last topic does.
    EXPECT_EQ(store().topicAfterTopic(Topic("AlgebraTopicAstronomy")), nullptr);
}

TEST_F(ProgressStoreTest, UnreadableRecordsAreKeptAsTheyAreUntilProgressTakesTheirPlace) {
    TopicStats equations;
    equations.setSelectedDifficulty(std::string(AlgebraDifficultyMaster));
    equations.incrementCompletedForDifficulty(AlgebraDifficultyNovice);
    // A bytes value is no dictionary, so decode rejects it.
    const Value archive = core::Bytes{0x62, 0x70, 0x6c, 0x69, 0x73, 0x74};
    // Version 9 is past kEncodingVersion, so the whole record is unreadable even though its
    // difficulty is valid text.
    const Value later = Dictionary{{"version", 9}, {"difficultyKey", "AlgebraDifficultyMaster"}};
    // Written straight into the store as a previous launch's save.
    defaults().setObject(
        Dictionary{
            {kEquations, equations.encode()},
            // An archive blob of another program, and a record of a later encoding.
            {std::string(AlgebraTopicLikeTerms), archive},
            {kExponents, later},
            {"viewedTopics", core::Array{kEquations, 7, std::string(AlgebraTopicLikeTerms)}},
        },
        "statsKey");
    defaults().synchronize();

    core::LogCapture log;
    // Reading happens in the constructor, so the log capture has to span the restart.
    restart();
    EXPECT_TRUE(log.contains("progress: keeping the unreadable record of AlgebraTopicLikeTerms as it is"));
    EXPECT_TRUE(log.contains("progress: keeping the unreadable record of AlgebraTopicExponents as it is"));
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyMaster);
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 1u);
    // An unreadable record is not decoded, so the topic gets a default record at novice.
    EXPECT_EQ(store().difficultyForTopic(AlgebraTopicLikeTerms), AlgebraDifficultyNovice);
    EXPECT_EQ(store().difficultyForTopic(kExponents), AlgebraDifficultyNovice);
    EXPECT_TRUE(store().viewedTopic(kEquations));
    // The non-string 7 is dropped while the entries around it are kept.
    EXPECT_TRUE(store().viewedTopic(AlgebraTopicLikeTerms));

    // Saves, even of fresh records for the same topics, write what was not understood back unchanged.
    store().problemCompletedForTopic(kEquations);
    // The default records just made for the two unreadable topics do not take their place, so both
    // come back unchanged and nothing is set aside.
    std::optional<Value> saved = savedStats();
    ASSERT_TRUE(saved && saved->asDictionary());
    EXPECT_EQ(*saved->find(AlgebraTopicLikeTerms), archive);
    EXPECT_EQ(*saved->find(kExponents), later);
    EXPECT_FALSE(defaults().contains("unreadableProgress"));

    // Progress of this version on such a topic takes its place; the record it replaces is set aside.
    store().problemCompletedForTopic(kExponents);
    // A non-default record for Exponents now takes the key, so save set the later record aside
    // before writing it.
    restart();
    EXPECT_EQ(store().totalCompletedForTopic(kExponents, AlgebraDifficultyNovice), 1u);
    // The other unreadable entry stays in the dictionary untouched.
    EXPECT_EQ(*savedStats()->find(AlgebraTopicLikeTerms), archive);
    // The aside list holds exactly one entry: the key and the value as it was stored.
    EXPECT_EQ(defaults().objectForKey("unreadableProgress"),
              Value(core::Array{Dictionary{{"key", kExponents}, {"value", later}}}));
}

// A readable record with fields this build cannot read (counts it cannot take, a later build's field,
// a difficulty that is no text): saves of progress elsewhere write them back unchanged; progress that
// takes the place of one sets it aside first, with a line.
TEST_F(ProgressStoreTest, FieldsThatCannotBeReadSurviveEverySave) {
    // Everything except the version is unreadable: the difficulty is an integer, the counts are a
    // string, a real, a negative and an integer beyond uint32_t, and bestTime is unknown to
    // decode.
    const Value equations = Dictionary{
        {"version", 1},
        {"difficultyKey", 2},
        {"completedKey", Dictionary{{"AlgebraDifficultyNovice", "5"},
                                    {"AlgebraDifficultyMaster", 5.0},
                                    {"AlgebraDifficultyExpert", -5},
                                    {"AlgebraDifficultyGuru", int64_t{1099511627776}}}},
        {"bestTime", 12.5},
    };
    defaults().setObject(Dictionary{{kEquations, equations}}, "statsKey");
    defaults().synchronize();
    {
        core::LogCapture log;
        restart();
        // The record decodes, so it is used, but its unread parts are logged.
        EXPECT_TRUE(log.contains("progress: keeping what cannot be read of the record of AlgebraTopicEquations as it is"));
    }
    // Unread values read as defaults: novice and 0.
    EXPECT_EQ(store().difficultyForTopic(kEquations), AlgebraDifficultyNovice);
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 0u);

    // Saves caused by another topic, across a restart, must leave this record exactly as stored.
    store().problemCompletedForTopic(kExponents);
    restart();
    store().selectDifficulty(AlgebraDifficultyMaster, kExponents);
    // Still identical to what was stored, with nothing set aside.
    EXPECT_EQ(*savedStats()->find(kEquations), equations);
    EXPECT_FALSE(defaults().contains("unreadableProgress"));

    core::LogCapture log;
    // Incrementing novice displaces the unread novice count, which takeReplaced hands to save and
    // setAside logs.
    store().problemCompletedForTopic(kEquations);
    EXPECT_TRUE(log.contains("progress: what could not be read of AlgebraTopicEquations is kept under unreadableProgress"));
    restart();
    EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 1u);
    Value expected = equations;
    // Only novice changes, to 1; the unread difficulty 2, the other counts and bestTime go back as
    // they were.
    expected.asDictionary()->find("completedKey")->asDictionary()->set("AlgebraDifficultyNovice", 1);
    EXPECT_EQ(*savedStats()->find(kEquations), expected);
    // Only the displaced count is set aside, nested in the record's own shape.
    EXPECT_EQ(defaults().objectForKey("unreadableProgress"),
              Value(core::Array{Dictionary{
                  {"key", kEquations}, {"value", Dictionary{{"completedKey", Dictionary{{"AlgebraDifficultyNovice", "5"}}}}}}}));
}

TEST_F(ProgressStoreTest, ProgressOfTheWrongTypeCountsAsNoneAndIsSetAside) {
    // A string, an array and an integer: none is a dictionary, so each whole saved value is
    // unreadable.
    const Value wrong[] = {Value("progress"), Value(core::Array{kEquations}), Value(12)};
    // Grows across rounds, because the aside list lives in the same settings file that every round
    // keeps.
    core::Array aside;
    for (const Value& value : wrong) {
        defaults().setObject(value, "statsKey");
        defaults().synchronize();
        restart();
        // The unreadable value counts as no progress.
        EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 0u);
        EXPECT_FALSE(store().viewedTopic(kEquations));
        // The first save replaces the unreadable value with readable progress, and keeps it aside,
        // after the ones set aside before.
        store().problemCompletedForTopic(kEquations);
        restart();
        EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 1u);
        // The whole value is set aside under "statsKey", the key it was read from.
        aside.push_back(Dictionary{{"key", "statsKey"}, {"value", value}});
        EXPECT_EQ(defaults().objectForKey("unreadableProgress"), Value(aside));
    }

    // A dictionary whose viewed topics are a string rather than an array.
    defaults().setObject(Dictionary{{"viewedTopics", "AlgebraTopicEquations"}}, "statsKey");
    defaults().synchronize();
    restart();
    // The string is not read as a list, so no topic is viewed.
    EXPECT_FALSE(store().viewedTopic(kEquations));
    // Answering yes marks the topic, and that save writes a real list in place of the string,
    // setting the string aside.
    EXPECT_TRUE(store().topicTotallyFresh(kEquations));
    aside.push_back(Dictionary{{"key", "viewedTopics"}, {"value", "AlgebraTopicEquations"}});
    EXPECT_EQ(defaults().objectForKey("unreadableProgress"), Value(aside));
}

// A data folder or file that cannot be written, or a full disk: the game goes on, the progress of
// the session is kept in memory, the file on disk stays as it was, and the player is told once.
TEST_F(ProgressStoreTest, ASaveThatCannotBeWrittenIsToldOnceOnScreen) {
    store().problemCompletedForTopic(kEquations);
    // The file after one successful save, which every damaged round must leave as it is.
    const std::string before = *core::readTestFile(file());
    const std::filesystem::path folder = file().parent_path();
    enum class Damage { File, Folder, FullDisk };
    for (Damage damage : {Damage::File, Damage::Folder, Damage::FullDisk}) {
        SCOPED_TRACE(int(damage));
        // A new controller each round, so the once-only alert can show again.
        restart();
        std::optional<core::Unchangeable> held;
        std::optional<core::FileSizeLimit> limit;
        if (damage == Damage::FullDisk)
            limit.emplace(before.size() / 2);
        else
            held.emplace(damage == Damage::File ? file() : folder);
        if (held && !held->holdsForEveryone())
            continue; // root on a file system without immutable files: nothing holds it back
        core::LogCapture log;
        store().problemCompletedForTopic(kEquations);
        // Two failed saves, to check that the alert is not shown twice.
        store().problemCompletedForTopic(kEquations);
        // Progress still counts in memory: the one saved plus two.
        EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 3u);
        // The damage is lifted before the file is checked and before the next save.
        held.reset();
        limit.reset();
        EXPECT_EQ(*core::readTestFile(file()), before);
        EXPECT_FALSE(log.entries().empty());
        const auto alerts = ui::AlertView::visibleAlerts();
        // One alert for the two failures.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), TopicStatsDataController::kCannotSaveTitle);
        // Dismissed so the next round starts with no alert visible.
        alerts[0]->dismiss(0, false);
        // Once the folder takes writes again, the next save keeps everything.
        store().problemCompletedForTopic(kEquations);
        restart();
        // The one earlier save, the two unsaved and this one make 4, all written by the save that
        // succeeded.
        EXPECT_EQ(store().totalCompletedForTopic(kEquations, AlgebraDifficultyNovice), 4u);
        // A successful save shows no alert.
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        // The file is put back to its earlier content for the next round.
        ASSERT_TRUE(core::writeFileAtomically(file(), before));
    }
}

} // namespace
} // namespace zm
