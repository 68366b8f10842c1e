/*
 * Round-trips parse trees through the keyed archive and checks what comes back. A tree must return
 * equal, with the same text and with each function argument linked to its new parent. A number of
 * each kind must keep that kind, one small tree's archive must have the expected layout, and each
 * damaged archive must fail in the keyed-archive error domain.
 */
#include "JTMathParser/JTExpressionArchive.h"
#include "platform/core/PropertyList.h"
#include "platform/core/testsupport/KeyedArchiveText.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(JTExpressionArchive, ReadsBackAnEqualParseTree) {
    const char* texts[] = {"1+2*$x",  "2^-3", "coefvarterm(2,$x)", "sin($x)/0.0015", "random()",
                           "1e40-.5", "3!"};
    for (const char* text : texts) {
        const JTExpressionPtr tree = JTExpression::expressionFromString(text).value();
        const core::Result<std::string> archive = archiveJTExpression(*tree);
        ASSERT_TRUE(archive) << text << ": " << archive.error().description;
        const core::Result<JTExpressionPtr> back = unarchiveJTExpression(*archive);
        ASSERT_TRUE(back) << text << ": " << back.error().description;
        EXPECT_EQ(**back, *tree) << text;
        EXPECT_EQ((*back)->description(), tree->description()) << text;
        // Only a function root has arguments; for any other root the empty span makes the loop
        // check nothing. This shows that unarchiving links each argument back to the rebuilt
        // parent, which tree equality alone would not show.
        for (const JTExpressionPtr& argument : (*back)->expressionType() == JTExpressionKind::Function
                                                   ? (*back)->arguments()
                                                   : std::span<const JTExpressionPtr>())
            EXPECT_EQ(argument->parentExpression(), *back) << text;
    }

    // Under the keys of each kind, a parsed number as its exact decimal text.
    const core::Result<core::Value> plist = core::parsePropertyList(
        archiveJTExpression(*JTExpression::expressionFromString("0.10*$y").value()).value());
    ASSERT_TRUE(plist);
    // The tree lies under "$top" and then "root", and each node keeps its value under the key of
    // its kind.
    const core::Value& root = *plist->find("$top")->find("root");
    EXPECT_EQ(*root.find("function"), core::Value("multiply"));
    const core::Array& arguments = *root.find("arguments")->asArray();
    // The literal "0.10" is kept as the decimal text "0.1", and the next line shows the variable's
    // name stored without its "$".
    EXPECT_EQ(*arguments[0].find("number"), core::Value("0.1"));
    EXPECT_EQ(*arguments[1].find("variable"), core::Value("y"));
}

TEST(JTExpressionArchive, NumbersKeepTheirKind) {
    // One number of each kind, along with values a round trip can easily lose: a double NaN, a
    // decimal NaN, a 64-bit value past 32 bits and JTNumber::decimal(-12345, -130). The check on
    // the read-back number requires a NaN to compare equal to its copy.
    const JTNumber numbers[] = {JTNumber::fromDouble(0.1),      JTNumber::fromDouble(std::nan("")),
                                JTNumber::fromInt32(-5),        JTNumber::fromInt64(int64_t{1} << 40),
                                JTNumber::fromBool(true),       JTNumber::decimalNotANumber(),
                                JTNumber::decimal(-12345, -130)};
    for (const JTNumber& number : numbers) {
        const core::Result<std::string> archive =
            archiveJTExpression(*JTExpression::numberExpressionWithNumber(number));
        ASSERT_TRUE(archive);
        const core::Result<JTExpressionPtr> back = unarchiveJTExpression(*archive);
        ASSERT_TRUE(back) << number.description() << ": " << back.error().description;
        EXPECT_EQ((*back)->number().kind(), number.kind()) << number.description();
        EXPECT_EQ((*back)->number(), number) << number.description();
    }
}

TEST(JTExpressionArchive, ADamagedArchiveIsAnError) {
    // Each root is a single node dictionary with one fault: a value of the wrong kind or one that
    // does not read, a missing value, or a class that is not one of the node classes.
    // keyedArchiveText wraps the root into a full archive.
    const char* roots[] = {
        R"(<dict><key>$class</key><string>_JTVariableExpression</string><key>variable</key><string>$</string></dict>)",
        R"(<dict><key>$class</key><string>_JTNumberExpression</string><key>number</key><string>12a</string></dict>)",
        R"(<dict><key>$class</key><string>_JTNumberExpression</string><key>number</key><data></data></dict>)",
        R"(<dict><key>$class</key><string>_JTNumberExpression</string></dict>)",
        R"(<dict><key>$class</key><string>_JTFunctionExpression</string><key>function</key><string>f</string></dict>)",
        R"(<dict><key>$class</key><string>JTExpression</string></dict>)",
    };
    for (const char* root : roots) {
        const core::Result<JTExpressionPtr> back = unarchiveJTExpression(core::keyedArchiveText(root));
        ASSERT_FALSE(back) << root;
        EXPECT_EQ(back.error().domain, core::kKeyedArchiveErrorDomain) << root;
    }
}

} // namespace
} // namespace zm
