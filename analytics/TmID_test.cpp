/*
 * Tests TmID, which holds the device's identity, against a local analytics service that the
 * fixture runs. Each case scripts the service's answers to "resolve" and "start" requests, then
 * calls TmID::initKey and TmID::startSession. It then checks the keys TmID holds, what TMDB stored
 * for the account, and the query texts the service received. TmID::reset between steps stands for
 * a new launch. ScopedTmDevice puts a device with the given identifiers in place while it lives.
 */
#include "analytics/TmID.h"

#include "analytics/TMDB.h"
#include "analytics/TMRecords.h"
#include "analytics/testing/AnalyticsFixture.h"
#include "platform/core/Json.h"

#include <set>

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::kAccount;
using testing::kSecret;

class TmIDTest : public testing::AnalyticsFixture {
protected:
    // Opens a new TMDB on each call, so the result is what the store holds for the account, read
    // back by the test.
    std::vector<TmDeviceKey> storedKeys() { return TMDB(kAccount, kSecret).deviceKeys(); }

    // The value of `key` in a query text.
    static std::string part(const std::string& query, const std::string& key) {
        // The leading "&" means the first key "a" is never matched, since it follows "?"; a key
        // that is absent gives "(none)".
        const size_t at = query.find("&" + key + "=");
        if (at == std::string::npos)
            return "(none)";
        // Skips the "&" and the "=" around the key. For "?a=x&s=S-1&sdk=T" and key "s", at is 4
        // and start is 7. The value ends at the next "&" (index 10), which gives "S-1". For the
        // last part, find returns npos and substr stops at the end.
        const size_t start = at + key.size() + 2;
        return query.substr(start, query.find('&', start) - start);
    }
};

TEST_F(TmIDTest, AFreshInstallResolvesANewKeyAndStoresTheCanonicalOneAlone) {
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    EXPECT_EQ(TmID::keySpace(), "TMID");
    ASSERT_TRUE(TmID::uniqueId());
    // The unique id is 36 characters long.
    EXPECT_EQ(TmID::uniqueId()->size(), 36u);
    const auto stored = storedKeys();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].canonical());
    EXPECT_EQ(stored[0].uniqueId(), TmID::uniqueId());
    EXPECT_EQ(service.listed("devices").size(), 1u);

    // Prepared once for the same account; the next launch resolves the stored key again.
    EXPECT_TRUE(TmID::initKey(kAccount, kSecret));
    // The second initKey for the same account makes no new resolve request.
    EXPECT_EQ(queries("resolve").size(), 1u);
    const std::string id = *TmID::uniqueId();
    // After reset, initKey must resolve the stored key and reach the same id without filing a
    // second device.
    TmID::reset();
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    EXPECT_EQ(TmID::uniqueId(), id);
    EXPECT_EQ(service.listed("devices").size(), 1u);
}

TEST_F(TmIDTest, DesiredKeysOnlyForIdentifiersTheDeviceHas) {
    // Every kind is desired, but the default device has no MAC or identifiers, so no device key
    // results.
    service.script("resolve", {{"desired", core::Array{"MAC5", "MAC1", "ODIN", "IDFA", "IDFV", "UDID"}}});
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    EXPECT_TRUE(TmID::deviceKeys()->empty()) << "no MAC, no identifiers";

    TmID::reset();
    TmDevice withMAC;
    withMAC.mac = net::MacAddress{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    ScopedTmDevice device(withMAC);
    service.script("resolve", {{"desired", core::Array{"MAC5", "IDFV"}}});
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    const auto keys = *TmID::deviceKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], TmDeviceKey("MAC5", TmUtils::MAC5()));
    // Three resolve queries in all: one from the first launch and two from the second.
    EXPECT_EQ(queries("resolve").size(), 3u) << "with nothing known, each desired key is resolved";
}

TEST_F(TmIDTest, StoredKeysOfOldKindsAreNotReportedAgain) {
    for (const char* space : {"UDID", "MAC1"}) {
        TmID::reset();
        // A canonical TMID key is stored next to one old-kind key.
        TMDB(kAccount, kSecret).setDeviceKeys({TmDeviceKey("TMID", "C-1", "", true), TmDeviceKey(space, "old")});
        ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
        EXPECT_TRUE(TmID::deviceKeys()->empty()) << space;
        // The old-kind key is dropped from the store as well, leaving only the canonical key.
        EXPECT_EQ(storedKeys().size(), 1u);
        TMSession session(kAccount, kSecret);
        ASSERT_TRUE(TmID::startSession(session, kAccount, kSecret));
        // "%5B%5D" is the percent-encoded empty JSON array "[]".
        EXPECT_EQ(part(queries("start").back(), "dk"), "%5B%5D") << space;
    }
    // Keys of other kinds are kept and reported.
    TmID::reset();
    TMDB(kAccount, kSecret).setDeviceKeys({TmDeviceKey("TMID", "C-1", "", true), TmDeviceKey("IDFV", "kept")});
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    TMSession session(kAccount, kSecret);
    ASSERT_TRUE(TmID::startSession(session, kAccount, kSecret));
    // Any key not of the old kinds stays stored and goes out as JSON, with "k" for the kind and
    // "v" for the value.
    EXPECT_EQ(part(queries("start").back(), "dk"), TmUtils::createUrlencode(R"([{"k":"IDFV","v":"kept"}])"));
}

TEST_F(TmIDTest, TheStartRequestCarriesItsKeysInOrder) {
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    TMSession session(kAccount, kSecret);
    session.setSessionId("S-1");
    ASSERT_TRUE(TmID::startSession(session, kAccount, kSecret));
    const std::string query = queries("start").at(0);
    const auto keys = queryKeys(query);
    // Pins the exact order of the start query's parameters, so adding or moving one breaks this
    // test.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "av", "c", "i", "lag", "n", "p", "rt", "s", "sdk", "u", "v", "d",
                                              "k", "scs", "dk", "cr", "dnt"}));
    EXPECT_EQ(part(query, "s"), "S-1");
    // "%2F" is the encoded "/".
    EXPECT_EQ(part(query, "sdk"), "Telemetry%2F6.0.2");
    EXPECT_EQ(part(query, "n"), "Zembrix");
    EXPECT_EQ(part(query, "dnt"), "-1") << "no advertising framework";
    EXPECT_EQ(part(query, "cr"), "0") << "the service signed the key when it resolved it";
}

TEST_F(TmIDTest, ASignedKeyKeepsItsSignatureAndAnUnsignedOneTakesTheAnswers) {
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    const std::string signature = TmID::currentKey()->signature();
    ASSERT_FALSE(signature.empty());
    // The "csign" in a start answer must not replace a signature the key already has.
    service.script("start", {{"csign", "other"}});
    TMSession session(kAccount, kSecret);
    ASSERT_TRUE(TmID::startSession(session, kAccount, kSecret));
    EXPECT_EQ(TmID::currentKey()->signature(), signature);

    TmID::reset();
    // The resolve answer brings no signature text, so the key stays unsigned.
    service.script("resolve", {{"csign", false}}); // no signature text
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    EXPECT_EQ(TmID::currentKey()->signature(), "");
    service.script("start", {{"csign", "adopted"}});
    ASSERT_TRUE(TmID::startSession(session, kAccount, kSecret));
    // An unsigned key is reported with cr=1, and the start answer's csign then becomes its
    // signature.
    EXPECT_EQ(part(queries("start").back(), "cr"), "1");
    EXPECT_EQ(TmID::currentKey()->signature(), "adopted");
}

TEST_F(TmIDTest, ARefusedStartNamingAnotherKeyIsReconciledAndAskedOnceMore) {
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    const std::string id = *TmID::uniqueId();
    TMSession session(kAccount, kSecret);

    service.script("start", {{"status", "later"}, {"same_key", true}});
    auto answer = TmID::startSession(session, kAccount, kSecret);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->find("status")->stringValue(), "later");
    // A refusal that names the current key leads to no retry; the refusing answer is returned as
    // it is.
    EXPECT_EQ(queries("start").size(), 1u) << "the current key named again: no second request";

    service.script("start", {{"status", "moved"}, {"fresh_key", true}});
    answer = TmID::startSession(session, kAccount, kSecret);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(TmService::isOK(*answer));
    // Three start requests: the earlier one, the refused one, and the one asked again under the
    // named key.
    EXPECT_EQ(queries("start").size(), 3u);
    EXPECT_NE(TmID::uniqueId(), id) << "the named key became current";
}

TEST_F(TmIDTest, AServiceNamingANewKeyInEveryAnswerIsGivenUpOn) {
    TmDevice vendor;
    vendor.vendorIdentifier = "1D2C3B4A-0000-4000-8000-000000000001";
    ScopedTmDevice device(vendor);
    service.script("resolve", {{"fresh_key", true}, {"desired", core::Array{"IDFV"}}}, 0);
    EXPECT_FALSE(TmID::initKey(kAccount, kSecret));
    // One resolve for the first key, plus one for each round up to TmID::kMostRounds, and then
    // initKey gives up.
    EXPECT_EQ(queries("resolve").size(), 1u + TmID::kMostRounds);
    const auto stored = storedKeys();
    ASSERT_EQ(stored.size(), 1u) << "the key first asked for, and nothing the answers named";
    // The stored key is the one in the first resolve query's "u".
    EXPECT_EQ(part(queries("resolve").front(), "u"), stored[0].uniqueId());
}

TEST_F(TmIDTest, AKeyWhoseAnswersAreLostIsAskedAgainUntilAnsweredAndTheInstallStaysOneDevice) {
    // The service files the device each time; its answer never arrives.
    service.script("resolve", {{"no_answer", true}}, 4);
    for (int launch = 0; launch < 2; ++launch) {
        TmID::reset();
        for (int retry = 0; retry < 2; ++retry)
            EXPECT_FALSE(TmID::initKey(kAccount, kSecret));
    }
    TmID::reset();
    ASSERT_TRUE(TmID::initKey(kAccount, kSecret));
    EXPECT_EQ(service.listed("devices").size(), 1u);
    std::set<std::string> asked;
    for (const std::string& query : queries("resolve"))
        asked.insert(part(query, "u"));
    // Every resolve, lost or answered, asked for the same "u", so the service lists one device.
    EXPECT_EQ(asked, std::set<std::string>{*TmID::uniqueId()});
}

TEST_F(TmIDTest, AnUnreachableServiceLeavesTheIdentityUnpreparedUntilItAnswers) {
    const std::string host = service.host();
    service.stop();
    // With the service stopped, initKey fails and leaves no id behind.
    EXPECT_FALSE(TmID::initKey(kAccount, kSecret));
    EXPECT_EQ(TmID::uniqueId(), std::nullopt);
    testing::AnalyticsServiceProcess again(kAccount, kSecret);
    // Points requests at the new service's host, so that initKey can succeed.
    TmService::setHost(again.host());
    EXPECT_TRUE(TmID::initKey(kAccount, kSecret));
}

} // namespace
} // namespace zm
