#include "framework/core/PixQuotedText.h"
#include "platform/core/Encoding.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// A text is quoted whole while short; a long one by its ends, cut between characters, with its length.
TEST(PixQuotedText, QuotesALongTextByItsEndsBetweenCharacters) {
    EXPECT_EQ(PixQuotedText("setBlurSize:"), "\"setBlurSize:\"");
    EXPECT_EQ(PixQuotedText(std::string(120, 'a')), "\"" + std::string(120, 'a') + "\"");

    const std::string letters =
        std::string(79, 'a') + "é" + std::string(200, 'b') + "€" + std::string(19, 'c');
    const std::string quoted = PixQuotedText(letters);
    EXPECT_EQ(quoted, "\"" + std::string(79, 'a') + "…" + std::string(19, 'c') + "\" (" +
                          std::to_string(letters.size()) + " bytes)");
    EXPECT_TRUE(core::isValidUtf8(quoted)) << "no character is cut in two";
}

// A file's error keeps a short path as it is and shortens a long one.
TEST(PixQuotedText, ShortensTheLongPathOfAFileError) {
    const core::Error shortPath{
        "core.file", 2, "cannot open /tmp/a.acv: No such file or directory", {{"path", "/tmp/a.acv"}}};
    EXPECT_EQ(PixFileErrorText(shortPath), shortPath.description);
    const std::string longPath = "/" + std::string(3000, 'd') + "/a.acv";
    const core::Error longOne{
        "core.file", 36, "cannot open " + longPath + ": File name too long", {{"path", longPath}}};
    const std::string text = PixFileErrorText(longOne);
    EXPECT_EQ(text, "cannot open " + PixQuotedText(longPath) + ": File name too long");
    EXPECT_LT(text.size(), 200u);
}

} // namespace
} // namespace zm
