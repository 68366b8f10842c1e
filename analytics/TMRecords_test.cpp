/*
 * Tests how TMEvent, TMBatchEvent and TMSession send against the fixture's scripted service. Each
 * test checks what send() returns (1 sent, 0 given up, -1 tried again), which query keys reach the
 * service and in what order, and which events the service ends up listing. Records are built
 * through the event() and batch() helpers, which share one session id. A manual clock stands in
 * for the analytics clock, so every record made in a test has the same moment until the test
 * advances it. The last test follows a session's answer into purchase tracking and the install
 * event.
 */
#include "analytics/TMBatchEvent.h"
#include "analytics/TMDB.h"
#include "analytics/TMRecords.h"
#include "analytics/testing/AnalyticsFixture.h"
#include "analytics/testing/FakePaymentQueue.h"
#include "analytics/TmClock.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::kAccount;
using testing::kSecret;

class TMRecordsTest : public testing::AnalyticsFixture {
protected:
    // Every event built here has session "S1" and delta 1.5, so two events with the same name and
    // arguments differ in nothing they carry.
    std::shared_ptr<TMEvent> event(const std::string& name, const std::string& arguments = "{}") {
        return std::make_shared<TMEvent>(kAccount, kSecret,
                                         core::Dictionary{{"sessionId", "S1"}, {"name", name}, {"delta", 1.5},
                                                          {"arguments", arguments}});
    }
    std::shared_ptr<TMBatchEvent> batch() {
        return std::make_shared<TMBatchEvent>(kAccount, kSecret,
                                              core::Dictionary{{"sessionId", "S1"}, {"name", "__batchevent__"}});
    }

    // Declared before analyticsClock, which is initialized from it; members are built in
    // declaration order, so swapping the two would hand a null clock over.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    ScopedTmClock analyticsClock{clock};
};

TEST_F(TMRecordsTest, ArgumentsOf20000EncodedCharactersAreSentAndOneMoreIsGivenUp) {
    const core::LogCapture log;
    // Encoded, the space becomes three characters, so this is 19997 + 3 = 20000 characters:
    // exactly the limit, which is still sent.
    const std::string longest = std::string(19997, 'a') + " "; // a space is three characters encoded
    EXPECT_EQ(event("long", longest)->send(), 1);
    const auto events = service.listed("events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].find("arguments")->stringValue(), longest);

    // The "/" also encodes to three characters, giving 19998 + 3 = 20001, one past the limit.
    EXPECT_EQ(event("longer", std::string(19998, 'a') + "/")->send(), 0);
    // TMEvent::send checks the encoded length before it builds a query, so the count of event
    // requests stays at the one made above.
    EXPECT_EQ(queries("event").size(), 1u) << "given up without a request";
    EXPECT_TRUE(log.contains("analytics: event \"longer\" is not sent: its arguments take 20001 characters, more than "
                             "20000; it is dropped"));
}

TEST_F(TMRecordsTest, ARequestTheServiceRefusesAsSuchIsGivenUpRatherThanRetried) {
    const core::LogCapture log;
    // The service reads request lines of up to 64 KiB; a name is not bounded by the kit.
    const std::string name(70000, 'n');
    // Returning 0 rather than -1 means the record is not kept for another try that could never
    // pass.
    EXPECT_EQ(event(name)->send(), 0);
    EXPECT_TRUE(log.contains("analytics: the service refused event \"" + name + "\" (status \"http 414\"); it is dropped"));
    // The next ordinary event still goes through, so the refusal stops nothing but its own record.
    EXPECT_EQ(event("short")->send(), 1);
    EXPECT_EQ(service.listed("events").size(), 1u);
}

TEST_F(TMRecordsTest, EventAndBatchQueriesKeepTheirKeyOrder) {
    ASSERT_EQ(event("newUser")->send(), 1);
    auto packed = batch();
    ASSERT_TRUE(packed->addEvent(event("a")));
    ASSERT_EQ(packed->send(), 1);
    const auto sent = queries("event");
    ASSERT_EQ(sent.size(), 2u);
    // The single event's keys follow the order in which TMEvent::send adds them, after the leading
    // "a".
    EXPECT_EQ(queryKeys(sent[0]),
              (std::vector<std::string>{"a", "k", "u", "av", "i", "lag", "n", "e", "p", "rt", "s", "t", "sdk", "r"}));
    // The batch carries no "r", and its "e" comes last.
    EXPECT_EQ(queryKeys(sent[1]),
              (std::vector<std::string>{"a", "k", "u", "av", "i", "lag", "n", "p", "rt", "s", "t", "sdk", "e"}));
}

TEST_F(TMRecordsTest, AnEventSentAgainIsHeldOnceAndTwinsOfOneMomentAreEachHeld) {
    // Under the manual clock every event here is of the same moment, name, arguments and delta.
    const auto tap = event("tap");
    // The same object is sent twice, as when its first answer is lost; both calls report 1.
    for (int sent = 0; sent < 2; ++sent)
        ASSERT_EQ(tap->send(), 1); // its first answer lost
    // A separately built event with identical content counts as a new event, so the service lists
    // two.
    ASSERT_EQ(event("tap")->send(), 1);
    EXPECT_EQ(service.listed("events").size(), 2u);

    auto packed = batch();
    // `tap` is already held from above; only the two new twins should add to the listing.
    for (const auto& twin : {tap, event("tap"), event("tap")})
        ASSERT_TRUE(packed->addEvent(twin));
    for (int sent = 0; sent < 2; ++sent)
        ASSERT_EQ(packed->send(), 1);
    // The batch sent again, and its copy of the event sent alone before, add nothing.
    EXPECT_EQ(service.listed("events").size(), 4u);
}

TEST_F(TMRecordsTest, ABatchFillsUpTo20000AndRefusesWhatWouldPassIt) {
    auto measure = batch();
    ASSERT_TRUE(measure->addEvent(event("e", "")));
    // How much one empty-arguments entry adds to a batch, measured from a single-entry batch so
    // the arithmetic below does not assume the framing.
    const int entry = measure->argumentsSize() - 17 - 1; // an entry with empty arguments
    EXPECT_FALSE(measure->addEvent(std::make_shared<TMSession>(kAccount, kSecret))) << "sessions are not batched";

    auto packed = batch();
    ASSERT_TRUE(packed->addEvent(event("e", "")));
    // The second entry's arguments make the batch exactly 20000 long.
    const int room = 20000 - packed->argumentsSize() - 1 - entry;
    const auto last = event("e", std::string(room, 'a'));
    // A fresh batch holding one empty entry reproduces the state `packed` had before `last`, so
    // `tooLong` (one character more) is tried against the same starting point.
    auto probe = batch();
    auto tooLong = event("e", std::string(room + 1, 'a'));
    ASSERT_TRUE(packed->addEvent(last));
    EXPECT_EQ(packed->argumentsSize(), 20000);
    // Even an entry with empty arguments would pass 20000 now, so it is refused.
    EXPECT_FALSE(packed->addEvent(event("e", "")));
    EXPECT_EQ(packed->events().size(), 2u);
    EXPECT_EQ(packed->argumentsSize(), 20000) << "a refused event changes nothing";
    ASSERT_TRUE(probe->addEvent(event("e", "")));
    EXPECT_FALSE(probe->addEvent(tooLong));

    // Without compression the full 20000 characters go out as they are, so the request line is
    // longer than 20000.
    packed->setNoCompression(true); // the longest request the kit makes
    EXPECT_EQ(packed->send(), 1);
    EXPECT_GT(queries("event").back().size(), 20000u);
    // Both entries of the packed batch are listed; the probe and the refused events were never
    // sent.
    EXPECT_EQ(service.listed("events").size(), 2u);
}

TEST_F(TMRecordsTest, TheServiceUnpacksABatchToItsEvents) {
    // The batch is sent once compressed and once plain; only the plain form shows the encoded JSON
    // object at the start of "e".
    for (const bool compressionOff : {false, true}) {
        auto packed = batch();
        packed->setNoCompression(compressionOff);
        ASSERT_TRUE(packed->addEvent(event("level up", R"({"to":"3"})")));
        ASSERT_TRUE(packed->addEvent(event("heartbeat")));
        ASSERT_EQ(packed->send(), 1);
        const std::string e = queries("event").back().substr(queries("event").back().find("&e=") + 3);
        EXPECT_EQ(e.starts_with("%7B%22events%22"), compressionOff) << e.substr(0, 30);
        // Without this the second round's events would carry the same moment as the first and be
        // taken as the same events sent again.
        clock->advanceBy(std::chrono::seconds(1)); // the next batch's events are others, not these sent again
    }
    const auto events = service.listed("events");
    ASSERT_EQ(events.size(), 4u);
    // The service lists each batch's entries in the order they were added: indices 0 and 2 are the
    // "level up" entries, 1 and 3 are "heartbeat".
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(events[i].find("name")->stringValue(), "level up");
        EXPECT_EQ(events[i].find("arguments")->stringValue(), R"({"to":"3"})");
        EXPECT_EQ(events[i + 1].find("name")->stringValue(), "heartbeat");
        EXPECT_TRUE(events[i].find("batched")->boolValue());
    }
}

// Each case scripts one answer for both the event and the session start and expects the same
// outcome from both.
TEST_F(TMRecordsTest, RefusalsAndSilenceDecideWhatIsDone) {
    const struct {
        const char* what;
        core::Dictionary answer;
        int sent; // 0: given up, -1: tried again
    } cases[] = {
        {"a refusal", {{"status", "rejected"}}, 0},
        {"a refusal that says why, with a 4xx status", {{"status", "invalid signature"}, {"http_status", 403}}, 0},
        // Without an answer, only a status that names the request itself as one that can never pass.
        {"a malformed request", {{"no_answer", true}, {"http_status", 400}}, 0},
        {"too large a request", {{"no_answer", true}, {"http_status", 413}}, 0},
        {"too long an address", {{"no_answer", true}, {"http_status", 414}}, 0},
        {"too large header fields", {{"no_answer", true}, {"http_status", 431}}, 0},
        {"no answer", {{"no_answer", true}}, -1},
        {"too slow a request, for now", {{"no_answer", true}, {"http_status", 408}}, -1},
        {"too early, for now", {{"no_answer", true}, {"http_status", 425}}, -1},
        {"too many requests, for now", {{"no_answer", true}, {"http_status", 429}}, -1},
        // What something between the game and the service may answer.
        {"a login asked for", {{"no_answer", true}, {"http_status", 401}}, -1},
        {"a proxy's refusal", {{"no_answer", true}, {"http_status", 403}}, -1},
        {"nothing at that address", {{"no_answer", true}, {"http_status", 404}}, -1},
        {"a method not allowed", {{"no_answer", true}, {"http_status", 405}}, -1},
        {"a proxy's login asked for", {{"no_answer", true}, {"http_status", 407}}, -1},
    };
    // SCOPED_TRACE labels any failure with the case's description, since every case runs the same
    // two expectations.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        service.script("event", test.answer);
        EXPECT_EQ(event("x")->send(), test.sent);
        // A session start is judged alike.
        service.script("start", test.answer);
        EXPECT_EQ(TMSession(kAccount, kSecret).send(), test.sent);
    }
}

TEST_F(TMRecordsTest, SessionAnswersReachPurchaseTrackingAndTheInstallEvent) {
    // Of these schemes only "fb123" yields an id: "fb" is too short and "zembrix" lacks the
    // prefix, so the install event lists ["123"].
    core::ScopedInfoDictionary schemes(
        {{"CFBundleIdentifier", "com.zembrix.algebra"},
         {"CFBundleURLTypes", core::Array{core::Dictionary{{"CFBundleURLSchemes", core::Array{"fb123", "fb", "zembrix"}}}}}});
    TmStore::setPaymentQueue(std::make_shared<testing::FakePaymentQueue>());
    std::vector<std::pair<std::string, core::Dictionary>> recorded;
    // Replaces the recorder, so events raised while a session is handled land in `recorded` rather
    // than going out as requests.
    TmEventSink::setRecorder([&](const std::string& name, const core::Dictionary& arguments) {
        recorded.emplace_back(name, arguments);
    });

    TMSession first(kAccount, kSecret);
    EXPECT_EQ(first.send(), 1);
    // Nothing is recorded because the attribution pasteboard is still empty at this point.
    EXPECT_TRUE(recorded.empty()) << "first time, but no attribution id";
    // A plain answer with no flags leaves tracking on and restored transactions off.
    EXPECT_TRUE(TmStore::observing());
    EXPECT_FALSE(TmStore::firesRestoredTransactions());

    TmUtils::setPasteboard(TmUtils::attributionPasteboardName(kSecret), "attr-9");
    // The answer marks a first launch, blocks automatic purchase tracking and asks for restored
    // transactions.
    service.script("start", {{"first_time", true}, {"block_iapauto", true}, {"restored_iap", true}});
    TMSession second(kAccount, kSecret);
    EXPECT_EQ(second.send(), 1);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].first, "__FBInstall");
    EXPECT_EQ(recorded[0].second,
              (core::Dictionary{{"fb_app_attribution", "attr-9"}, {"fb_app_ids", core::Array{"123"}}}));
    EXPECT_FALSE(TmStore::observing());
    EXPECT_TRUE(TmStore::firesRestoredTransactions());

    TmStore::setAllowAutoIAPComplete(false);
    // The service no longer blocks tracking, yet the facade's switch set above keeps the store
    // stopped.
    TMSession third(kAccount, kSecret);
    EXPECT_EQ(third.send(), 1);
    EXPECT_FALSE(TmStore::observing()) << "the facade's switch keeps tracking off";

    // A "result" key is present but the status is not accepted, so the start is given up (0).
    service.script("start", {{"result", false}, {"status", "no"}});
    TMSession refused(kAccount, kSecret);
    EXPECT_EQ(refused.send(), 0);
    // With the service stopped no answer comes back, so the session is kept for another try (-1).
    service.stop();
    TMSession unanswered(kAccount, kSecret);
    EXPECT_EQ(unanswered.send(), -1);
}

} // namespace
} // namespace zm
