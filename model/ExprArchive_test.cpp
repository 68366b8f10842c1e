/*
 * Tests for expression archiving. They check that trees read back as exact matches with new ids,
 * and that the property list names each class and keeps values under its keys. A term archived
 * without an exponent reads back with exponent 1. The damaged or unwritable archives checked here
 * fail in the keyed-archive error domain, and a tree holding a node class the model does not
 * archive cannot be archived.
 */
#include "model/ExprArchive.h"
#include "model/testing/Trees.h"
#include "platform/core/PropertyList.h"
#include "platform/core/testsupport/KeyedArchiveText.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

TEST(ExprArchive, ReadsBackAnEqualTreeOfNewNodes) {
    // The trees cover every archived class; the coefficient is written as -2147483647 - 1 to reach
    // the lowest 32-bit value, which a positive literal cannot spell as an int.
    const ExprPtr trees[] = {
        num(-7),
        term(3, "x", 2),
        eq(sum({term(2, "x"), num(-3)}), num(5)),
        quot(sum({var("x"), num(1)}), prod({num(2), var("y")})),
        prod({num(4), sum({var("a"), var("b", 3)}), quot(num(1), var("z"))}),
        eq(var("y"), sum({prod({num(0), var("x")}), term(-2147483647 - 1, "num")})),
    };
    for (const ExprPtr& tree : trees) {
        const core::Result<std::string> archive = archiveExpr(*tree);
        ASSERT_TRUE(archive) << tree->description() << ": " << archive.error().description;
        const core::Result<ExprPtr> back = unarchiveExpr(*archive);
        ASSERT_TRUE(back) << tree->description() << ": " << back.error().description;
        EXPECT_TRUE((*back)->isExactMatch(*tree))
            << tree->description() << " came back as " << (*back)->description();
        EXPECT_EQ((*back)->description(), tree->description());
        // A read-back tree is made of new nodes, so its root's id differs.
        EXPECT_NE((*back)->exprId(), tree->exprId());
    }
}

// The archive is a property list that names each node's class and holds its values under its keys.
TEST(ExprArchive, WritesEachClassUnderItsKeys) {
    const auto tree = eq(quot(term(3, "x", 2), num(4)), prod({var("y"), num(2)}));
    const core::Result<std::string> archive = archiveExpr(*tree);
    ASSERT_TRUE(archive);
    const core::Result<core::Value> plist = core::parsePropertyList(*archive);
    ASSERT_TRUE(plist);
    // Each node dict carries its class under "$class"; the tree sits under "root" in "$top".
    const core::Value& root = *plist->find("$top")->find("root");
    EXPECT_EQ(*root.find("$class"), core::Value("ExprEquation"));
    const core::Value& fraction = *root.find("leftExpr");
    EXPECT_EQ(*fraction.find("$class"), core::Value("ExprQuotient"));
    const core::Value& power = *fraction.find("numerator");
    EXPECT_EQ(*power.find("coef"), core::Value(3));
    EXPECT_EQ(*power.find("var"), core::Value("x"));
    EXPECT_EQ(*power.find("exponent"), core::Value(2));
    // A plain number is stored as a term named "num".
    EXPECT_EQ(*fraction.find("denominator")->find("var"), core::Value("num"));
    const core::Value& product = *root.find("rightExpr");
    EXPECT_EQ(*product.find("$class"), core::Value("ExprProduct"));
    EXPECT_EQ(product.find("exprs")->asArray()->size(), 2u);
}

// Wraps member keys in the dict of a term.
std::string termObject(const std::string& members) {
    return "<dict><key>$class</key><string>ExprSoloist</string>" + members + "</dict>";
}

TEST(ExprArchive, ATermWithoutExponentIsOfExponentOne) {
    const core::Result<ExprPtr> back = unarchiveExpr(core::keyedArchiveText(
        termObject("<key>coef</key><integer>-4</integer><key>var</key><string>y</string>")));
    ASSERT_TRUE(back) << back.error().description;
    EXPECT_TRUE((*back)->isExactMatch(*term(-4, "y", 1)));
}

TEST(ExprArchive, ADamagedArchiveIsAnError) {
    // A valid term, reused as the member of several broken parents below.
    const std::string x = termObject("<key>coef</key><integer>1</integer><key>var</key><string>x</string>");
    struct Case {
        const char* name;
        std::string archive;
    };
    // Each case must fail: wrong counts or missing keys, an out-of-range coefficient, unknown or
    // abstract classes, an archive cut at 120 characters, texts the archiver would not write, and
    // equations below the root.
    const Case cases[] = {
        {"a sum of one member",
         core::keyedArchiveText("<dict><key>$class</key><string>ExprSum</string><key>exprs</key><array>" + x +
                                "</array></dict>")},
        {"a fraction without denominator",
         core::keyedArchiveText("<dict><key>$class</key><string>ExprQuotient</string><key>numerator</key>" +
                                x + "</dict>")},
        {"a coefficient past 32 bits",
         core::keyedArchiveText(
             termObject("<key>coef</key><integer>2147483648</integer><key>var</key><string>x</string>"))},
        {"a term without a name", core::keyedArchiveText(termObject("<key>coef</key><integer>1</integer>"))},
        {"a class the model does not have",
         core::keyedArchiveText("<dict><key>$class</key><string>ExprLongDivision</string></dict>")},
        {"the abstract list",
         core::keyedArchiveText("<dict><key>$class</key><string>ExprList</string><key>exprs</key><array>" +
                                x + x + "</array></dict>")},
        {"a cut-off archive", core::keyedArchiveText(x).substr(0, 120)},
        // Texts the archiver cannot write, and trees the text reader never makes.
        {"a name that is not UTF-8",
         core::keyedArchiveText(termObject(
             "<key>coef</key><integer>1</integer><key>var</key><string>\xFF\xFE\xC0\xAF</string>"))},
        {"a name with a control character",
         core::keyedArchiveText(
             termObject("<key>coef</key><integer>1</integer><key>var</key><string>a&#1;b</string>"))},
        {"a name cut at character 0",
         core::keyedArchiveText(
             termObject("<key>coef</key><integer>1</integer><key>var</key><string>a&#0;b</string>"))},
        {"an equation within an equation",
         archiveExpr(*eq(eq(term(2, "x"), term(2, "x")), term(2, "x"))).value()},
        {"an equation in a denominator",
         archiveExpr(*quot(term(2, "x"), eq(term(2, "x"), term(2, "x")))).value()},
        {"an equation in a sum", archiveExpr(*sum({num(1), eq(var("x"), num(2))})).value()},
    };
    for (const Case& c : cases) {
        const core::Result<ExprPtr> back = unarchiveExpr(c.archive);
        ASSERT_FALSE(back) << c.name;
        // The failure must come from the keyed archive itself, not from another error domain.
        EXPECT_EQ(back.error().domain, core::kKeyedArchiveErrorDomain) << c.name;
    }
}

// A node of another subsystem's class, which does not archive.
class ForeignNode : public Expr {
public:
    // A derived class may name the protected Key, so this node can be built outside the model's
    // factories.
    explicit ForeignNode(Key) {}
    static std::shared_ptr<ForeignNode> make() { return std::make_shared<ForeignNode>(Key{}); }
};

TEST(ExprArchive, ATreeHoldingAnotherSubsystemsNodeDoesNotArchive) {
    // A node that names no archive class fails to archive, both alone and inside an equation.
    EXPECT_FALSE(archiveExpr(*ForeignNode::make()));
    EXPECT_FALSE(archiveExpr(*eq(var("x"), ForeignNode::make())));
}

} // namespace
} // namespace zm
