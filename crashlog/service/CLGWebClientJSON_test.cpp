/*
 * Tests two static and held parts of CLGWebClient. A value made only of JSON kinds must encode and
 * decode back equal, and each kind without a JSON form must make encodeJSON return none. The
 * cache-delegate getter must return null once the delegate's last owner lets it go.
 */
#include "crashlog/service/CLGPersistenceCacheDelegate.h"
#include "crashlog/service/CLGWebClient.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(CLGWebClientJSON, EncodesWhatDecodesBackAndNothingElse) {
    const core::Value settings(core::Dictionary{
        {"app", core::Dictionary{{"status", "activated"}, {"build", 3}, {"ratio", 0.25}}},
        {"features", core::Array{true, core::Value(), "sk\xC3\xA5l"}},
    });
    const std::optional<std::string> json = CLGWebClient::encodeJSON(settings);
    ASSERT_TRUE(json);
    EXPECT_EQ(CLGWebClient::decodeJSON(*json), settings);

    // One value per refusal in hasJsonForm: bytes, a date, a NaN inside an array, an infinity as a
    // dictionary value, and text that is not valid UTF-8.
    const core::Value noForm[] = {
        core::Value(core::Bytes{1, 2}),
        core::Value(core::Date{0}),
        core::Value(core::Array{std::nan("")}),
        core::Value(core::Dictionary{{"inf", HUGE_VAL}}),
        core::Value(core::Dictionary{{"cut", std::string("\xC3")}}),
    };
    for (const core::Value& value : noForm)
        EXPECT_FALSE(CLGWebClient::encodeJSON(value));
}

TEST(CLGWebClientJSON, HoldsItsCacheDelegateWithoutOwningIt) {
    const auto client = CLGWebClient::create("http://127.0.0.1:9/");
    EXPECT_FALSE(client->cacheDelegate());
    auto cache = std::make_shared<CLGPersistenceCacheDelegate>();
    client->setCacheDelegate(cache);
    EXPECT_EQ(client->cacheDelegate(), cache);
    // Dropping the only owner empties the weak pointer, so the getter's lock() yields null.
    cache.reset();
    EXPECT_FALSE(client->cacheDelegate());
}

} // namespace
} // namespace zm
