/*
 * Drives AnalyticsService in process: signed targets go to `handle`, control routes go to `answer`
 * with the fixture's token, and `store->listing()` shows what was held. The store is an in-memory
 * ServiceStore opened first. The service is built over that store with one account and its secret,
 * and every member after `store` depends on it. The helpers build queries as the client sends
 * them: plain and batched events, zlib with Base64 for compressed batches, and device keys.
 */
#include "tools/analytics-service/AnalyticsService.h"

#include "platform/core/Digest.h"
#include "platform/core/Encoding.h"
#include "platform/core/Json.h"
#include "platform/core/SteadyClock.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

constexpr const char* kAccount = "zembrixgames";
constexpr const char* kSecret = "Ab3dE6gH";
// The device's own key, put at the front of most queries.
constexpr const char* kDevice = "&k=TMID&u=D1";

class AnalyticsServiceTest : public ::testing::Test {
protected:
    // The answer to a signed request of `endpoint` with `query` ("&k=...").
    AnalyticsService::Answer ask(const std::string& endpoint, const std::string& query) {
        const std::string signedText = std::string("?a=") + kAccount + query;
        // Signs as the program test does: the SHA-1 hex of the secret followed by everything from
        // "?a=" on.
        return service.handle("/api/v1/" + endpoint + signedText + "&h=" + core::sha1Hex(kSecret + signedText));
    }
    std::string status(const std::string& endpoint, const std::string& query) {
        const auto answer = ask(endpoint, query);
        // "(no answer)" stands for an answer without a property list, so status comparisons fail
        // with a readable value.
        return answer.plist ? answer.plist->find("status")->stringValue() : "(no answer)";
    }
    // With no arguments `listing()` gives the first page; this takes one part of it, such as
    // "events".
    core::Array listed(const char* part) { return *store->listing().find(part)->asArray(); }

    // A batch event request with these entries, packed as the kit packs them.
    static std::string batch(const core::Array& entries, bool compressed) {
        const std::string json = core::toJson(entries);
        // Plain entries go under "events"; compressed ones go under "jz64events" as one Base64
        // string. Either way the whole JSON is percent-escaped into e.
        if (!compressed)
            return "&n=__batchevent__&s=S1&e=" + core::percentEscape(core::toJson(core::Dictionary{{"events", entries}}));
        return "&n=__batchevent__&s=S1&e=" + core::percentEscape(core::toJson(core::Dictionary{{"jz64events", packed(json)}}));
    }
    // Base64 of zlib's form of the bytes.
    static std::string packed(const std::string& bytes) {
        // `compressBound` is the largest size zlib can produce. `compress` writes the size it used
        // into `size`, and the string is cut to that.
        uLongf size = compressBound(bytes.size());
        std::string out(size, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        out.resize(size);
        return core::base64Encode(out);
    }
    static core::Value entry(const std::string& record, double time) {
        // A batch entry: r is its identity, t its moment (listed as its timestamp), lag 1.0, and e
        // an escaped empty JSON object.
        return core::Dictionary{{"s", "S1"}, {"n", "level"}, {"e", "%7B%7D"}, {"t", time}, {"lag", 1.0}, {"r", record}};
    }

    std::unique_ptr<ServiceStore> store = std::move(ServiceStore::open(":memory:").value());
    const ControlToken control;
    AnalyticsService service{*store, {{kAccount, kSecret}}, control};
};

TEST_F(AnalyticsServiceTest, ARecordSentAgainIsAnsweredAsTheFirstTimeAndHeldOnce) {
    const auto first = ask("start", std::string(kDevice) + "&s=S1&cr=1");
    ASSERT_EQ(first.plist->find("status")->stringValue(), "ok");
    EXPECT_TRUE(first.plist->find("first_time")->boolValue());
    // The same session S1 sent again gets the same result and is still answered as the first time.
    // S2 is not, and only two sessions are held.
    const auto again = ask("start", std::string(kDevice) + "&s=S1&cr=1");
    EXPECT_EQ(again.plist->find("result")->stringValue(), first.plist->find("result")->stringValue());
    EXPECT_TRUE(again.plist->find("first_time")->boolValue()) << "answered as the first time";
    EXPECT_FALSE(ask("start", std::string(kDevice) + "&s=S2&cr=0").plist->find("first_time")->boolValue());
    EXPECT_EQ(listed("sessions").size(), 2u);

    // Events are known by the identity their client gave them, whatever else they carry: twins of
    // one moment are two events, a copy sent later with another lag is one.
    const struct {
        const char* query;
        bool held;
    } events[] = {
        {"&n=tap&e=%7B%7D&s=S1&t=0.25&lag=0.10&r=R1", true},
        {"&n=tap&e=%7B%7D&s=S1&t=0.25&lag=9.50&r=R1", false},
        {"&n=tap&e=%7B%7D&s=S1&t=0.25&lag=0.10&r=R2", true},
        {"&n=tap&e=%7B%7D&s=S1&t=0.25&lag=0.10", true},
        {"&n=tap&e=%7B%7D&s=S1&t=0.25&lag=0.10", true},
    };
    // Counts the events expected so far. Example: R1, then R1 again (not held), R2, and two with
    // no r gives 1, 1, 2, 3, 4.
    size_t held = 0;
    for (const auto& event : events) {
        EXPECT_EQ(status("event", kDevice + std::string(event.query)), "ok");
        held += event.held;
        EXPECT_EQ(listed("events").size(), held) << event.query;
    }

    // A batch sent again adds nothing; one that shares an entry adds only the other; one of the
    // same moment, twice, adds both.
    for (const auto& entries : {core::Array{entry("B1", 1.7e9), entry("B2", 1.7e9)}, core::Array{entry("B1", 1.7e9), entry("B2", 1.7e9)},
                                core::Array{entry("B2", 1.7e9), entry("B3", 1.7e9 + 1)}})
        EXPECT_EQ(status("event", kDevice + batch(entries, true)), "ok");
    EXPECT_EQ(listed("events").size(), held + 3);
}

TEST_F(AnalyticsServiceTest, TheListingKeepsTheBytesAndTheTimesAsSentBesideWhenTheyCame) {
    // `before` and `after` bound each record's arrival time checked below.
    const double before = core::SteadyClock::shared()->date().secondsSince1970;
    // "caf%E9" and "%FF" are not UTF-8, so the listing gives such texts as {"percent_escaped":
    // ...} rather than as strings.
    ASSERT_EQ(status("event", std::string(kDevice) + "&n=caf%E9&e=%7B%22a%22%3A%22%FF%22%7D&s=S1&t=2.50&lag=0.75&r=R1"), "ok");
    ASSERT_EQ(status("event", std::string(kDevice) + "&n=plain&e=%7B%7D&s=S1&t=3.00&lag=0.00&r=R2"), "ok");
    ASSERT_EQ(status("event", kDevice + batch({entry("B1", 1.7e9 + 0.125)}, false)), "ok");
    ASSERT_EQ(status("start", std::string(kDevice) + "&s=S1&cr=0&n=%C0app"), "ok");
    const double after = core::SteadyClock::shared()->date().secondsSince1970;

    const auto events = listed("events");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(*events[0].find("name"), core::Value(core::Dictionary{{"percent_escaped", "caf%E9"}}));
    EXPECT_EQ(*events[0].find("arguments"),
              core::Value(core::Dictionary{{"percent_escaped", "%7B%22a%22%3A%22%FF%22%7D"}}));
    EXPECT_EQ(events[1].find("name")->stringValue(), "plain") << "UTF-8 is listed as it is";
    EXPECT_EQ(events[0].find("delta")->doubleValue(), 2.5);
    EXPECT_EQ(events[0].find("lag")->doubleValue(), 0.75);
    // A single event has a delta (its t) and no timestamp; a batched one has the reverse.
    EXPECT_FALSE(events[0].find("timestamp")) << "a single event carries no time of its own";
    EXPECT_EQ(events[2].find("timestamp")->doubleValue(), 1.7e9 + 0.125);
    EXPECT_FALSE(events[2].find("delta")) << "a batched event carries no delta";
    const auto sessions = listed("sessions");
    ASSERT_EQ(sessions.size(), 1u);
    // A session's details are listed the same way: the n given as "%C0app" is not UTF-8, so it
    // keeps its escaped bytes.
    EXPECT_EQ(*sessions[0].find("details")->find("n"), core::Value(core::Dictionary{{"percent_escaped", "%C0app"}}));
    for (const core::Value& record : {events[0], events[2], sessions[0]}) {
        EXPECT_GE(record.find("received")->doubleValue(), before);
        EXPECT_LE(record.find("received")->doubleValue(), after);
    }
}

TEST_F(AnalyticsServiceTest, ABatchThatInflatesPastWhatTheKitSendsIsRefusedAndTheLargestItSendsIsTaken) {
    // The kit's largest batch: entries of 20,000 escaped characters together.
    core::Array largest;
    // 100 entries with an e of 180 characters each: the largest batch the test's comment names.
    for (int i = 0; i < 100; ++i)
        largest.push_back(core::Dictionary{{"s", "S1"}, {"n", "x"}, {"e", std::string(180, 'a')}, {"t", 1.7e9}, {"lag", 1.0},
                                           {"r", "R" + std::to_string(i)}});
    EXPECT_EQ(ask("event", kDevice + batch(largest, true)).status, 200);
    EXPECT_EQ(listed("events").size(), 100u);

    // A megabyte of spaces compresses to about a kilobyte.
    const std::string bomb = "&n=__batchevent__&s=S1&e=" +
                             core::percentEscape(core::toJson(core::Dictionary{{"jz64events", packed(std::string(1 << 20, ' '))}}));
    const auto refused = ask("event", kDevice + bomb);
    EXPECT_EQ(refused.status, 413);
    EXPECT_NE(refused.plist->find("status")->stringValue(), "ok");
    // Still the 100 events of the first batch.
    EXPECT_EQ(listed("events").size(), 100u);
}

// Signed requests may be refused without end, each as long as a request line may be: what is kept of
// them stays bounded, while the requests taken are kept whole.
TEST_F(AnalyticsServiceTest, OfTheRequestsRefusedTheLastAreKeptAndEachCut) {
    // 1010 scripted refusals, each with a 3000-character e, so every kept query must be cut.
    constexpr int kRefused = 1010;
    const std::string arguments = "&e=" + std::string(3000, 'a');
    service.script("event", {{"status", "refused"}}, kRefused);
    for (int i = 0; i < kRefused; ++i)
        ASSERT_EQ(status("event", kDevice + ("&s=S" + std::to_string(i)) + "&n=tap" + arguments), "refused");
    const std::string taken = std::string(kDevice) + "&s=S1&n=tap&r=R1" + arguments;
    ASSERT_EQ(status("event", taken), "ok");

    const auto requests = listed("requests");
    // The last 1000 refusals plus the one request taken.
    ASSERT_EQ(requests.size(), 1000u + 1);
    for (size_t i = 0; i < 1000; ++i) {
        const std::string query = requests[i].find("query")->stringValue();
        EXPECT_TRUE(requests[i].find("refused")->boolValue());
        // The i-th kept refusal is session S(10 + i): S0 to S9 were the first ten dropped. Each
        // starts with the signed device part.
        const std::string session = "&s=S" + std::to_string(kRefused - 1000 + i);
        const std::string asked = std::string("?a=") + kAccount + kDevice + session;
        EXPECT_TRUE(query.starts_with(asked + "&")) << "the last ones, in order";
        EXPECT_EQ(query.size(), 2048u);
    }
    // The request taken is kept whole and has no "refused" entry.
    EXPECT_EQ(requests.back().find("query")->stringValue(), std::string("?a=") + kAccount + taken);
    EXPECT_FALSE(requests.back().find("refused"));
}

TEST_F(AnalyticsServiceTest, TheListingComesInPagesThatSayWhetherMoreFollow) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(status("event", std::string(kDevice) + "&n=e" + std::to_string(i) + "&e=%7B%7D&s=S1&t=0&r=R" + std::to_string(i)), "ok");
    // Each page goes through the GET /list route with the control token and must be answered 200
    // with JSON.
    const auto page = [&](const std::string& query) {
        const ServiceHttpResponse response =
            service.answer({"GET", "/list" + query, {{"Authorization", "Bearer " + control.text()}}, ""});
        EXPECT_EQ(response.status, 200);
        return core::parseJson(response.body).value();
    };
    std::vector<std::string> names;
    // Pages at positions 0, 2 and 4: the last gives e4 alone and "more" false, which ends the
    // loop.
    for (size_t position = 0;; position += 2) {
        const core::Value listing = page("?position=" + std::to_string(position) + "&limit=2");
        for (const core::Value& event : *listing.find("events")->asArray())
            names.push_back(event.find("name")->stringValue());
        EXPECT_LE(listing.find("events")->asArray()->size(), 2u);
        if (!listing.find("more")->boolValue())
            break;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(page("").find("events")->asArray()->size(), 5u) << "a first page of up to 1000 without a query";
    EXPECT_EQ(page("?limit=5000").find("events")->asArray()->size(), 5u) << "a limit past 1000 is taken as 1000";
}

TEST_F(AnalyticsServiceTest, APageAsSentStaysWithinItsBytesWhateverItsTextsGrowTo) {
    // Texts that the answer writes longer than their bytes: control characters as "\u0001", bytes that
    // are not UTF-8 as "%FF"; each event is kept twice, as an event and as the request it came in.
    constexpr size_t kBytes = 100000;
    const std::string texts[] = {std::string(2000, '\x01'), std::string(2000, '\xFF'), std::string(2000, 'a')};
    std::vector<std::string> sent;
    for (int i = 0; i < 18; ++i) {
        sent.push_back("e" + std::to_string(i));
        ASSERT_EQ(status("event", std::string(kDevice) + "&n=" + sent.back() + "&e=" + core::percentEscape(texts[i % 3]) +
                                      "&s=S1&t=0&r=R" + std::to_string(i)),
                  "ok");
    }
    std::vector<std::string> listedNames;
    for (size_t position = 0;;) {
        // The listing is asked directly for pages of at most 1000 entries and kBytes of text,
        // without the HTTP route.
        const core::Value page = store->listing({position, 1000, kBytes});
        const size_t size = core::toJson(page, core::JsonStyle::Indented).size();
        // The page may pass kBytes by at most 1024, which leaves room for the entry that crosses
        // the limit or for the page's own framing.
        EXPECT_LE(size, kBytes + 1024) << "at " << position;
        const auto& events = *page.find("events")->asArray();
        EXPECT_EQ(page.find("requests")->asArray()->size(), events.size()) << "every part is cut at the same count";
        for (const core::Value& event : events)
            listedNames.push_back(event.find("name")->stringValue());
        if (!page.find("more")->boolValue())
            break;
        EXPECT_GT(size, kBytes / 2) << "a page holds as many entries as its bytes take, at " << position;
        // The next page starts after as many entries as this page's "limit" says it took.
        position += static_cast<size_t>(page.find("limit")->integerValue());
    }
    EXPECT_EQ(listedNames, sent);
}

TEST_F(AnalyticsServiceTest, APageOrAnIdentityThatIsNoneIsRefusedWithTheReason) {
    // Zero and negative limits; a position of -1; one past the largest signed 64-bit value; past
    // any 64-bit value; an empty value; and trailing text.
    const struct {
        const char* query;
        const char* reason;
    } pages[] = {
        {"?limit=0", "limit takes a whole number from 1"},
        {"?position=3&limit=-2", "limit takes a whole number from 1"},
        {"?position=-1", "position takes a whole number from 0"},
        {"?position=9223372036854775808", "position takes a whole number from 0"},
        {"?position=18446744073709551616&limit=5", "position takes a whole number from 0"},
        {"?position=&limit=5", "position takes a whole number from 0"},
        {"?position=2x", "position takes a whole number from 0"},
    };
    for (const auto& page : pages) {
        const ServiceHttpResponse response =
            service.answer({"GET", std::string("/list") + page.query, {{"Authorization", "Bearer " + control.text()}}, ""});
        EXPECT_EQ(response.status, 400) << page.query;
        EXPECT_NE(response.body.find(page.reason), std::string::npos) << page.query << ": " << response.body;
    }

    // An empty identity would make every other event sent with one a copy of the first.
    const std::string events[] = {
        "&n=tap&e=%7B%7D&s=S1&t=0.25&r=",
        batch({entry("B1", 1.7e9), entry("", 1.7e9)}, true),
    };
    for (const std::string& event : events) {
        const auto answer = ask("event", kDevice + event);
        EXPECT_EQ(answer.status, 400) << event;
        EXPECT_EQ(answer.plist->find("status")->stringValue(), "an event's identity (r) is empty") << event;
    }
    EXPECT_TRUE(listed("events").empty());
}

TEST_F(AnalyticsServiceTest, ADeviceIsFiledUnderAFewKeysAndAStartPastThemIsRefused) {
    // "&dk=" naming `count` keys of the device from the `first`-th on.
    const auto keys = [](int first, int count) {
        // All the keys are in the IDFV key space, with values V<first> onward.
        core::Array named;
        for (int i = first; i < first + count; ++i)
            named.push_back(core::Dictionary{{"k", "IDFV"}, {"v", "V" + std::to_string(i)}});
        return "&dk=" + core::percentEscape(core::toJson(named));
    };
    // Its own key and 31 more fill a device; naming them again adds nothing and is taken.
    ASSERT_EQ(status("start", kDevice + std::string("&s=S1&cr=0") + keys(0, 31)), "ok");
    ASSERT_EQ(status("start", kDevice + std::string("&s=S2&cr=0") + keys(0, 31)), "ok");

    const struct {
        const char* what;
        std::string query;
    } refused[] = {
        {"a key past the device's", kDevice + std::string("&s=S3&cr=0") + keys(0, 32)},
        {"more keys at once than a device holds", "&k=TMID&u=D2&s=S4&cr=0" + keys(100, 33)},
    };
    for (const auto& start : refused) {
        const auto answer = ask("start", start.query);
        EXPECT_EQ(answer.status, 400) << start.what;
        EXPECT_NE(answer.plist->find("status")->stringValue(), "ok") << start.what;
    }
    EXPECT_EQ(listed("sessions").size(), 2u) << "nothing of a refused start is held";
    const auto resolved = ask("resolve", kDevice);
    // The device is known by the 31 keys named with its first starts.
    EXPECT_EQ(resolved.plist->find("known")->asArray()->size(), 31u);
}

} // namespace
} // namespace zm
