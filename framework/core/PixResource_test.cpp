/*
 * Tests that shader, curve and image resources are all refused or read by the same rule. For each
 * kind it writes a file into that kind's resource folder, a link to it inside the folder, and a
 * link to a file in a separate temporary folder. It then checks that an absolute path, a name
 * climbing out with "..", and the outward link are each refused with the expected text. Finally it
 * checks that both the file and the inner link read back the file's contents.
 */
#include "framework/core/PixResource.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"

#include <functional>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Every kind of resource is named by one rule: a plain file name, of a file within the resources, where a
// link within them may lead but no link out of them.
TEST(PixResource, EveryKindIsNamedByOneRule) {
    const pixtest::PixTestResources resources;
    const core::TemporaryFolder outside;
    ASSERT_TRUE(core::writeFileAtomically(outside.path() / "secret", "outside"));

    struct Kind {
        const char* folder;
        const char* extension; // of the file a name stands for
        std::function<core::Result<std::string>(const std::string& name)> read;
    };
    // Each reader takes a bare name; the image reader adds ".png" itself, since image names carry
    // their extension.
    const Kind kinds[] = {
        {"shaders", ".fsh", [](const std::string& name) { return readPixResource(name, "fsh", 100); }},
        {"curves", ".acv", [](const std::string& name) { return readPixResource(name, "acv", 100); }},
        {"images", ".png", [](const std::string& name) { return readPixImageResource(name + ".png", 100); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.folder);
        const std::filesystem::path folder = core::FileLocations::shared().resources / kind.folder;
        const auto file = [&](const char* name) { return folder / (std::string(name) + kind.extension); };
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(core::writeFileAtomically(file("kept"), "kept"));
        // The link's target is just the file name, a relative target, so the link resolves within
        // the same folder.
        std::filesystem::create_symlink(file("kept").filename(), file("within"));
        std::filesystem::create_symlink(outside.path() / "secret", file("out"));

        // The first two names fail the name check because each contains a slash; only "out"
        // reaches the step that resolves links.
        const std::pair<std::string, const char*> refused[] = {
            {(outside.path() / "secret").string(), "is not the name of a resource"},
            {std::string("../") + kind.folder + "/kept", "is not the name of a resource"},
            {"out", "it leads out of the resources"},
        };
        for (const auto& [name, saying] : refused) {
            const core::Result<std::string> read = kind.read(name);
            ASSERT_FALSE(read) << name;
            EXPECT_NE(read.error().description.find(saying), std::string::npos) << read.error().description;
        }
        // "within" must also read, because a link is refused for where it leads, not for being a
        // link.
        for (const char* name : {"kept", "within"}) {
            const core::Result<std::string> read = kind.read(name);
            ASSERT_TRUE(read) << name << ": " << read.error().description;
            EXPECT_EQ(read.value(), "kept");
        }
    }
}

} // namespace
} // namespace zm
