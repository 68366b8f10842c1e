/*
 * Tests NamedPasteboards against a temporary folder: texts persist across instances, each name
 * keeps its own text, no name reaches outside the folder, and unreadable files or oversized texts
 * give nothing.
 */
#include "platform/core/NamedPasteboards.h"

#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(NamedPasteboards, ATextOutlivesItsWriterAndEachNameKeepsItsOwn) {
    TemporaryFolder root;
    const auto folder = root.path() / "Library" / "Pasteboards";
    EXPECT_EQ(NamedPasteboards(folder).string("fb_app_attribution"), std::nullopt);
    // string() only reads, so the folder must not exist until the first setString creates it.
    EXPECT_FALSE(std::filesystem::exists(folder)) << "reading makes nothing";

    ASSERT_TRUE(NamedPasteboards(folder).setString("fb_app_attribution", "id-1").ok());
    // An empty text is kept and reads back as "", not as nothing.
    ASSERT_TRUE(NamedPasteboards(folder).setString("com.telemetry.fbAppAttrId.ab12", "").ok());
    const NamedPasteboards later(folder);
    EXPECT_EQ(later.string("fb_app_attribution"), "id-1");
    EXPECT_EQ(later.string("com.telemetry.fbAppAttrId.ab12"), "");
    ASSERT_TRUE(later.setString("fb_app_attribution", "id-2").ok());
    EXPECT_EQ(later.string("fb_app_attribution"), "id-2");
}

TEST(NamedPasteboards, NoNameReachesOutsideItsFolder) {
    TemporaryFolder root;
    const NamedPasteboards pasteboards(root.path() / "boards");
    // Each name that looks like a path becomes one escaped file in boards and reads back its own
    // text.
    for (const char* name : {"..", ".", "../escaped", "a/b", "/etc/passwd"}) {
        ASSERT_TRUE(pasteboards.setString(name, name).ok()) << name;
        EXPECT_EQ(pasteboards.string(name), name);
    }
    // Each entry's parent shows where it lies: folders directly in root (boards is the only one)
    // and files directly in boards.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
        EXPECT_EQ(entry.path().parent_path().filename(), entry.is_directory() ? root.path().filename() : "boards")
            << entry.path();
    EXPECT_FALSE(pasteboards.setString("", "x").ok());
    // Three hundred characters plus the suffix exceed the longest file name, so the name is
    // refused for writing and reads as nothing.
    EXPECT_FALSE(pasteboards.setString(std::string(300, 'n'), "x").ok());
    EXPECT_EQ(pasteboards.string(std::string(300, 'n')), std::nullopt);
}

// A pasteboard whose file is no file to read holds nothing up: it reads as never written. A text past
// the longest a pasteboard keeps is refused, so that what is kept is always read back.
TEST(NamedPasteboards, AFileThatCannotBeReadIsNoTextAndATooLongTextIsRefused) {
    TemporaryFolder root;
    const NamedPasteboards pasteboards(root.path());
    for (const Unreadable kind : kUnreadables) {
        const std::string name = "board" + std::to_string(int(kind));
        // Each unreadable kind is made at the file of its own name.
        makeUnreadable(root.path() / (name + ".pasteboard"), kind, kMostPasteboardBytes);
        EXPECT_EQ(pasteboards.string(name), std::nullopt) << name;
    }
    EXPECT_FALSE(pasteboards.setString("long", std::string(kMostPasteboardBytes + 1, 'x')).ok());
    // A text of exactly the longest size is kept and reads back whole, while one byte more is
    // refused.
    ASSERT_TRUE(pasteboards.setString("long", std::string(kMostPasteboardBytes, 'x')).ok());
    EXPECT_EQ(pasteboards.string("long")->size(), kMostPasteboardBytes);
}

} // namespace
} // namespace core
