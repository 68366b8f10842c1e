#include "platform/core/Encoding.h"
#include "platform/core/QuotedText.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A text is quoted whole while short; a long one by its ends, cut between characters, with its length.
TEST(QuotedText, QuotesALongTextByItsEndsBetweenCharacters) {
    EXPECT_EQ(quotedText("setBlurSize:"), "\"setBlurSize:\"");
    EXPECT_EQ(quotedText(std::string(120, 'a')), "\"" + std::string(120, 'a') + "\"");

    const std::string letters =
        std::string(79, 'a') + "é" + std::string(200, 'b') + "€" + std::string(19, 'c');
    const std::string quoted = quotedText(letters);
    EXPECT_EQ(quoted, "\"" + std::string(79, 'a') + "…" + std::string(19, 'c') + "\" (" +
                          std::to_string(letters.size()) + " bytes)");
    EXPECT_TRUE(isValidUtf8(quoted)) << "no character is cut in two";
}

// A path, and a file's error, keep a short path as it is and shorten a long one.
TEST(QuotedText, ShortensALongPathAndTheLongPathOfAFileError) {
    EXPECT_EQ(pathText("/tmp/a.acv"), "/tmp/a.acv");
    const Error shortPath{
        "core.file", 2, "cannot open /tmp/a.acv: No such file or directory", {{"path", "/tmp/a.acv"}}};
    EXPECT_EQ(fileErrorText(shortPath), shortPath.description);

    const std::string longPath = "/" + std::string(3000, 'd') + "/a.acv";
    EXPECT_EQ(pathText(longPath), quotedText(longPath));
    const Error longOne{
        "core.file", 36, "cannot open " + longPath + ": File name too long", {{"path", longPath}}};
    const std::string text = fileErrorText(longOne);
    EXPECT_EQ(text, "cannot open " + quotedText(longPath) + ": File name too long");
    EXPECT_LT(text.size(), 200u);
}

} // namespace
} // namespace core
