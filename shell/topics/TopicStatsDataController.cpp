/*
 * Loads the player's progress from the settings store once, at construction, sorting each stored
 * entry into a decoded topic record, the viewed-topics list or a set of unread entries; a stored
 * value that is no dictionary is kept whole. Each change goes through recordForTopic and then
 * save, which rewrites the full dictionary under "statsKey" and synchronises. save and setAside
 * append whatever the player's progress displaces to the list under "unreadableProgress" before it
 * is overwritten. It also holds the topic order, each topic's needed counts and the choice of
 * problem generator.
 */
#include "shell/topics/TopicStatsDataController.h"

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "shell/generator/ProblemGenerator.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>

namespace zm {

namespace {

constexpr std::string_view kStatsKey = "statsKey";
constexpr std::string_view kViewedTopicsKey = "viewedTopics";
constexpr std::string_view kSetAsideKey = "unreadableProgress";

// How many solved problems a topic needs at novice and at master.
struct Need {
    std::string_view topic;
    uint32_t novice;
    uint32_t master;
};

// Topics absent here, the custom one included, take kOtherNeed; Exponents is the one topic whose
// master need differs from its novice need, 8 against 4.
constexpr Need kNeeds[] = {
    {AlgebraTopicCommutation, 4, 4},       {AlgebraTopicLikeTerms, 4, 4},   {AlgebraTopicFactorization, 4, 4},
    {AlgebraTopicOrderOfOperations, 6, 6}, {AlgebraTopicElimination, 6, 6}, {AlgebraTopicEquations, 8, 8},
    {AlgebraTopicDistribution, 8, 8},      {AlgebraTopicExponents, 4, 8},
};
// Its empty topic is never matched; it serves only as the fallback of numProblemsForTopic.
constexpr Need kOtherNeed = {{}, 4, 4};

// Keeps string elements in order and drops the rest: [Equations, 7, LikeTerms] reads as
// [Equations, LikeTerms].
std::vector<std::string> viewedTopicsFrom(const core::Array& array) {
    std::vector<std::string> topics;
    for (const core::Value& each : array) {
        if (const std::string* topic = each.asString())
            topics.push_back(*topic);
    }
    return topics;
}

} // namespace

TopicStatsDataController::TopicStatsDataController(core::UserDefaults& defaults)
    : m_defaults(defaults) {
    // A value that cannot be read is kept aside from the rest, never fatal: the rest of the progress
    // stays, and so does the value itself.
    if (std::optional<core::Value> stored = m_defaults.objectForKey(kStatsKey)) {
        if (const core::Dictionary* entries = stored->asDictionary()) {
            for (const core::Dictionary::Entry& entry : entries->entries()) {
                // A "viewedTopics" entry that is no array goes on to the next branch, where the
                // key check keeps it from being taken as a topic record, so it ends up unread.
                if (entry.key == kViewedTopicsKey && entry.value.asArray()) {
                    m_viewedTopics = viewedTopicsFrom(*entry.value.asArray());
                } else if (std::optional<TopicStats> stats = TopicStats::decode(entry.value);
                           stats && entry.key != kViewedTopicsKey) {
                    // A decoded record may still carry unread parts; it is used anyway, and encode
                    // writes those parts back.
                    if (stats->keepsUnread())
                        core::logf(core::LogLevel::Warning,
                                   "progress: keeping what cannot be read of the record of %s as it is",
                                   entry.key.c_str());
                    m_topicStats.insert_or_assign(entry.key, std::move(*stats));
                } else {
                    core::logf(core::LogLevel::Warning, "progress: keeping the unreadable record of %s as it is",
                               entry.key.c_str());
                    // Kept under its own key; save writes it back unchanged until a record of this
                    // build takes that key.
                    m_unread.set(entry.key, entry.value);
                }
            }
        } else {
            core::log(core::LogLevel::Warning,
                      "progress: the saved progress is no dictionary; starting afresh and keeping it aside");
            // Nothing of it is read; save sets it aside once and then writes fresh progress over
            // it.
            m_unreadProgress = std::move(*stored);
        }
    }
    // The topic list comes from kAlgebraTopics alone, whatever was stored.
    for (std::string_view topic : kAlgebraTopics)
        m_topics.emplace_back(std::string(topic));
}

TopicStatsDataController& TopicStatsDataController::sharedInstance() {
    // Built on the first call over the standard store, using the language's once-only local static
    // initialisation, and kept until the process ends.
    static TopicStatsDataController instance(core::UserDefaults::standard());
    return instance;
}

void TopicStatsDataController::save() {
    // Cleared after being set aside, so later saves do not append the same value to the aside list
    // again.
    if (m_unreadProgress) {
        setAside(std::string(kStatsKey), *m_unreadProgress);
        m_unreadProgress.reset();
    }
    core::Dictionary entries;
    // Writing a key that is still unread first sets the old value aside and drops it from
    // m_unread, so the loop over m_unread below does not write it back over the new value.
    const auto write = [&](const std::string& key, core::Value value) {
        if (const core::Value* unread = m_unread.find(key)) {
            setAside(key, *unread);
            m_unread.remove(key);
        }
        entries.set(key, std::move(value));
    };
    for (auto& [topic, stats] : m_topicStats) {
        // Unread parts inside this record that the player's changes displaced are set aside under
        // the topic's key before the record is written.
        if (std::optional<core::Value> replaced = stats.takeReplaced())
            setAside(topic, *replaced);
        // A record nothing was done with yet does not take the place of one this version cannot read.
        if (stats == TopicStats() && m_unread.contains(topic))
            continue;
        write(topic, stats.encode());
    }
    if (m_viewedTopics)
        write(std::string(kViewedTopicsKey), core::Array(m_viewedTopics->begin(), m_viewedTopics->end()));
    // Whatever is still unread goes back exactly as stored, beside the readable entries.
    for (const core::Dictionary::Entry& entry : m_unread.entries())
        entries.set(entry.key, entry.value);
    m_defaults.setObject(std::move(entries), kStatsKey);
    // m_toldCannotSave is never cleared, so one controller shows the alert at most once however
    // many saves fail; progress stays in memory either way.
    if (!m_defaults.synchronize() && !m_toldCannotSave) {
        m_toldCannotSave = true;
        ui::AlertView::create(std::string(kCannotSaveTitle), std::string(kCannotSaveMessage), {},
                              std::string(kCannotSaveButton))
            ->show();
    }
}

void TopicStatsDataController::setAside(const std::string& key, const core::Value& value) {
    core::Array aside;
    // An earlier value that is no array is not dropped but becomes the list's first element.
    if (std::optional<core::Value> earlier = m_defaults.objectForKey(kSetAsideKey)) {
        if (core::Array* list = earlier->asArray())
            aside = std::move(*list);
        else
            aside.push_back(std::move(*earlier));
    }
    // Each entry records the key it was stored under and the value as it was, after those set
    // aside before.
    aside.push_back(core::Dictionary{{"key", key}, {"value", value}});
    m_defaults.setObject(std::move(aside), kSetAsideKey);
    core::logf(core::LogLevel::Warning, "progress: what could not be read of %s is kept under %s", key.c_str(),
               std::string(kSetAsideKey).c_str());
}

TopicStats& TopicStatsDataController::recordForTopic(std::string_view topic) {
    auto found = m_topicStats.find(topic);
    if (found == m_topicStats.end()) {
        // std::map keeps references valid across later insertions, so the returned reference holds
        // until setTopicStats replaces the map.
        found = m_topicStats.emplace(std::string(topic), TopicStats()).first;
        // Saved at once so a topic only asked about is already in the store; this save comes
        // before the caller's own change and save.
        save();
    }
    return found->second;
}

TopicStats TopicStatsDataController::topicStatsForTopic(std::string_view topic) {
    // Returns a copy, so changes made to it are not kept.
    return recordForTopic(topic);
}

std::string TopicStatsDataController::difficultyForTopic(std::string_view topic) {
    return recordForTopic(topic).selectedDifficulty();
}

void TopicStatsDataController::selectDifficulty(std::string_view difficulty, std::string_view topic) {
    // For a new topic recordForTopic has already saved the default once; this second save stores
    // the choice.
    recordForTopic(topic).setSelectedDifficulty(std::string(difficulty));
    save();
}

void TopicStatsDataController::problemCompletedForTopic(std::string_view topic) {
    TopicStats& stats = recordForTopic(topic);
    // At the largest count the increment does nothing, but the save still runs.
    stats.incrementCompletedForDifficulty(stats.selectedDifficulty());
    save();
}

uint32_t TopicStatsDataController::totalCompletedForTopic(std::string_view topic,
                                                          std::string_view difficulty) {
    return recordForTopic(topic).totalCompletedProblemsForDifficulty(difficulty);
}

uint32_t TopicStatsDataController::numProblemsForTopic(std::string_view topic, std::string_view difficulty) {
    // A linear search of the eight-entry table; the first match wins.
    const auto found = std::find_if(std::begin(kNeeds), std::end(kNeeds),
                                    [topic](const Need& need) { return need.topic == topic; });
    const Need& need = found == std::end(kNeeds) ? kOtherNeed : *found;
    // Only the master difficulty picks the master need; any other string, such as
    // "AlgebraDifficultyExpert", gets novice's. Example: Exponents gives 8 at master and 4
    // otherwise.
    return difficulty == AlgebraDifficultyMaster ? need.master : need.novice;
}

bool TopicStatsDataController::topicTotallyCompleted(std::string_view topic) {
    // Each totalCompletedForTopic call goes through recordForTopic, so asking about a new topic
    // creates and saves its record.
    return totalCompletedForTopic(topic, AlgebraDifficultyNovice) >=
               numProblemsForTopic(topic, AlgebraDifficultyNovice) &&
           totalCompletedForTopic(topic, AlgebraDifficultyMaster) >=
               numProblemsForTopic(topic, AlgebraDifficultyMaster);
}

bool TopicStatsDataController::topicTotallyFresh(std::string_view topic) {
    // The && stops at the first nonzero count, so a topic with solved problems is neither looked
    // up in the viewed list nor marked.
    const bool fresh = totalCompletedForTopic(topic, AlgebraDifficultyNovice) == 0 &&
                       totalCompletedForTopic(topic, AlgebraDifficultyMaster) == 0 && !viewedTopic(topic);
    if (fresh)
        setViewedTopic(topic);
    return fresh;
}

bool TopicStatsDataController::viewedTopic(std::string_view topic) const {
    // No list yet means no topic is viewed.
    return m_viewedTopics &&
           std::find(m_viewedTopics->begin(), m_viewedTopics->end(), topic) != m_viewedTopics->end();
}

void TopicStatsDataController::setViewedTopic(std::string_view topic) {
    // The list comes into being at the first mark, and from then on save writes it.
    if (!m_viewedTopics)
        m_viewedTopics.emplace();
    m_viewedTopics->emplace_back(topic);
    save();
}

void TopicStatsDataController::setTopicStats(Progress progress) {
    // Replaces rather than merges. m_unread is left as it is, so unreadable entries are still
    // written back unless a new record takes their key.
    m_topicStats = std::move(progress.records);
    m_viewedTopics = std::move(progress.viewedTopics);
    save();
}

void TopicStatsDataController::resetProgress() {
    // Empty records and no viewed-topics list, so the save writes only what is still unread.
    setTopicStats({});
}

ExprPtr TopicStatsDataController::generateProblemForTopic(std::string_view topic) {
    const std::string difficulty = difficultyForTopic(topic);
    // Compared with the two known difficulties; any other stored string gets the fixed "1+1"
    // problem.
    if (difficulty == AlgebraDifficultyNovice)
        return getNoviceProblemForTopic(topic);
    if (difficulty == AlgebraDifficultyMaster)
        return getMasterProblemForTopic(topic);
    return ExprTextReader::parseString("1+1");
}

ExprPtr TopicStatsDataController::getNoviceProblemForTopic(std::string_view topic) {
    using Generator = ProblemGenerator;
    // Drawn on every call, before the topic is known; at novice only Elimination uses it.
    const bool odd = (core::randomU32() & 1u) != 0;
    if (topic == AlgebraTopicCommutation)
        return Generator::getSimplifyAddition();
    if (topic == AlgebraTopicLikeTerms)
        return Generator::getSimplifyLikeTerms3Elements();
    if (topic == AlgebraTopicFactorization)
        return Generator::getFactorizePairs();
    if (topic == AlgebraTopicOrderOfOperations)
        return Generator::getSimplifyOrderOfOperations();
    if (topic == AlgebraTopicElimination)
        return odd ? Generator::getEliminateEqualsOne() : Generator::getEliminateCrossOut();
    if (topic == AlgebraTopicEquations)
        return Generator::getSolveIsolate();
    if (topic == AlgebraTopicDistribution)
        return Generator::getDistribution();
    if (topic == AlgebraTopicExponents)
        return Generator::getExponentLikeTerms();
    return ExprTextReader::parseString("2+2");
}

ExprPtr TopicStatsDataController::getMasterProblemForTopic(std::string_view topic) {
    using Generator = ProblemGenerator;
    const bool odd = (core::randomU32() & 1u) != 0;
    if (topic == AlgebraTopicCommutation)
        return odd ? Generator::getSimplifyMultiplication() : Generator::getSimplifyNegatives();
    if (topic == AlgebraTopicLikeTerms)
        return odd ? Generator::getSimplifyLikeTerms4Elements() : Generator::getSimplifyLikeTerms5Elements();
    if (topic == AlgebraTopicFactorization)
        return Generator::getFactorizeReplacement();
    if (topic == AlgebraTopicOrderOfOperations)
        return Generator::getSimplifyOrderOfOperations2Elements();
    if (topic == AlgebraTopicElimination)
        return odd ? Generator::getEliminateDivision() : Generator::getEliminateProductsOnly();
    if (topic == AlgebraTopicEquations)
        return Generator::getSolveAdvanced();
    if (topic == AlgebraTopicDistribution)
        return Generator::getDistAdvanced();
    if (topic == AlgebraTopicExponents) {
        // Products of powers first, then quotients, and both mixed once six are solved.
        const uint32_t solved = totalCompletedForTopic(topic, AlgebraDifficultyMaster);
        // Example: with 4 master problems solved, 4 is past 2 but within 5, so a quotient is
        // given.
        if (solved <= 2)
            return Generator::getExponentProduct();
        if (solved <= 5)
            return Generator::getExponentQuotient();
        return odd ? Generator::getExponentQuotient() : Generator::getExponentProduct();
    }
    return ExprTextReader::parseString("5+5");
}

const Topic* TopicStatsDataController::topicAfterTopic(const Topic& topic) const {
    // Matched by identifier, not by address, so a Topic built by the caller works too.
    const auto found = std::find_if(m_topics.begin(), m_topics.end(), [&topic](const Topic& each) {
        return each.topicID() == topic.topicID();
    });
    // Null both when the identifier is missing and after the last topic.
    if (found == m_topics.end() || std::next(found) == m_topics.end())
        return nullptr;
    return &*std::next(found);
}

} // namespace zm
