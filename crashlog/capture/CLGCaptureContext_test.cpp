/*
 * Tests the helpers that read start-up settings: the endpoint override from Info.plist or the
 * environment, Info.plist booleans, and the conversion store item id from the store's metadata
 * file or Info.plist.
 */
#include "crashlog/capture/CLGCaptureContext.h"

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// The Info.plist value wins over the environment, the environment is used when the dictionary
// lacks the key, and nullopt comes only when neither has it.
TEST(CLGCaptureContext, TheEndpointOverrideComesFromInfoPlistThenTheEnvironment) {
    const auto environment = [](const char* name) -> const char* {
        return std::string_view(name) == "CrashlogAPIEndpoint" ? "http://127.0.0.1:9000" : nullptr;
    };
    const core::Dictionary plist{{"CrashlogAPIEndpoint", "https://crash.example"}};
    EXPECT_EQ(CLGAPIEndpointOverride(plist, environment), "https://crash.example");
    EXPECT_EQ(CLGAPIEndpointOverride({}, environment), "http://127.0.0.1:9000");
    EXPECT_EQ(CLGAPIEndpointOverride({}, [](const char*) -> const char* { return nullptr; }), std::nullopt);
}

// The text "YES" counts as true here, while false and a missing key both give false.
TEST(CLGCaptureContext, InfoPlistBooleansAreTrueOnlyWhenPresentAndTrue) {
    const core::Dictionary plist{{"On", true}, {"Off", false}, {"Text", "YES"}};
    EXPECT_TRUE(CLGInfoPlistBool(plist, "On"));
    EXPECT_TRUE(CLGInfoPlistBool(plist, "Text"));
    EXPECT_FALSE(CLGInfoPlistBool(plist, "Off"));
    EXPECT_FALSE(CLGInfoPlistBool(plist, "Missing"));
}

// Once a metadata file exists it alone decides: a non-number or unreadable file gives 0 even
// though Info.plist holds 5, and Info.plist is read only with no file.
TEST(CLGCaptureContext, TheStoreItemIdComesFromTheStoresMetadataWhenThereIsOneElseFromInfoPlist) {
    core::TemporaryFolder folder;
    const std::filesystem::path metadata = folder.path() / "iTunesMetadata.plist";
    const core::Dictionary info{{"CrashlogConversionId", 5}};
    const struct {
        const char* name;
        std::optional<std::string> metadata;
        core::Dictionary info;
        uint64_t itemId;
    } cases[] = {
        {"the store's number", core::toPropertyList(core::Dictionary{{"itemId", 987654321}}).value(), info, 987654321},
        {"metadata without a number", core::toPropertyList(core::Dictionary{{"itemId", "many"}}).value(), info, 0},
        {"unreadable metadata", "not a property list", info, 0},
        {"no metadata", std::nullopt, info, 5},
        {"a text in Info.plist", std::nullopt, {{"CrashlogConversionId", "five"}}, 0},
        {"neither", std::nullopt, {}, 0},
    };
    for (const auto& c : cases) {
        // Removed before each case so one case's file cannot decide the next.
        std::filesystem::remove(metadata);
        if (c.metadata) {
            ASSERT_TRUE(core::writeFileAtomically(metadata, *c.metadata));
        }
        EXPECT_EQ(CLGReadConversionStoreItemId(c.info, metadata), c.itemId) << c.name;
    }
    // With no capture context started, the shared lookup answers 0.
    EXPECT_EQ(CLGConversionStoreItemId(), 0u) << "no context";
}

} // namespace
} // namespace zm
