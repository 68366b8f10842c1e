/*
 * Tests the general tree: node ids and how copies take and share them, lookups by id, class,
 * ancestor distance and identity, principal children, listing the documents folder, key variables,
 * and position records. Node ids come from one counter that every created node advances. The id
 * tests therefore read the counter first and compare offsets to it, never fixed values. The folder
 * test swaps the shared file locations for a temporary root and puts the previous ones back at the
 * end.
 */
#include "model/Expr.h"
#include "model/Operator.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/Trees.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Log.h"
#include "platform/core/TemporaryFolder.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;
using ::testing::ElementsAre;

// Creates a throwaway number only to read the counter; ids run one by one, so its id plus one is
// the next id handed out.
int32_t nextExprIdSnapshot() {
    return num(0)->exprId() + 1;
}

// Members are made before their list, so x, 1 and 2 take base to base + 2, the sum base + 3 and
// the product base + 4.
TEST(ExprIds, NodesNumberedInOrderOfCreationAndCopiesChildrenFirst) {
    const int32_t base = nextExprIdSnapshot();
    auto x = var("x");
    auto one = num(1);
    auto two = num(2);
    auto inner = sum({x, one});
    auto tree = prod({inner, two});
    EXPECT_EQ(x->exprId(), base);
    EXPECT_EQ(tree->exprId(), base + 4);

    // A copy of five nodes made right after takes the next five ids, each node after its children.
    ExprPtr copy = tree->copy();
    auto copyProduct = std::static_pointer_cast<ExprProduct>(copy);
    auto copySum = std::static_pointer_cast<ExprSum>(copyProduct->exprs()[0]);
    EXPECT_EQ(copySum->exprs()[0]->exprId(), base + 5);
    EXPECT_EQ(copySum->exprs()[1]->exprId(), base + 6);
    EXPECT_EQ(copySum->exprId(), base + 7);
    EXPECT_EQ(copyProduct->exprs()[1]->exprId(), base + 8);
    EXPECT_EQ(copy->exprId(), base + 9);
}

// The one-member sum comes back null but has still drawn an id: x is base, the refused sum base +
// 1, and the next number base + 2.
TEST(ExprIds, ListRefusingItsMembersStillUsesAnId) {
    const int32_t base = nextExprIdSnapshot();
    auto x = var("x");
    EXPECT_EQ(sum({x}), nullptr);
    EXPECT_EQ(num(1)->exprId(), base + 2);
}

// A fresh copy has new ids, so x's id finds nothing in it. After deepCopyExprIDsFromExpr the same
// id finds a distinct but equivalent node, and operator ids carry over too.
TEST(ExprIds, DeepCopyOfIdsMakesLookupsFindTheCounterpart) {
    auto x = var("x");
    auto times = prod({num(2), x});
    auto tree = eq(sum({times, num(1)}), num(7));
    ExprPtr copy = tree->copy();
    EXPECT_EQ(copy->getExprWithId(x->exprId()), nullptr);

    copy->deepCopyExprIDsFromExpr(*tree);
    ExprPtr found = copy->getExprWithId(x->exprId());
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, x);
    EXPECT_TRUE(found->isEquivalent(*x));
    OperatorPtr op = copy->getOpWithId(times->ops()[0]->opId());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->firstExpr()->description(), "2");
    EXPECT_EQ(copy->getSolos().size(), tree->getSolos().size());
}

// Typed lookup by id matches the exact class only, so a sum is not found as an ExprList. Ancestor
// distance 1 is the parent and 2 the grandparent; distance 0 finds nothing.
TEST(ExprLookups, ExactClassAndDistance) {
    auto x = var("x");
    auto inner = sum({x, num(1)});
    auto tree = prod({num(2), inner});
    EXPECT_EQ(tree->getExprWithId<ExprList>(inner->exprId()), nullptr);
    EXPECT_EQ(tree->getExprWithId<ExprSum>(inner->exprId()), inner);
    EXPECT_EQ(tree->getExprWithId<ExprProduct>(inner->exprId()), nullptr);

    EXPECT_EQ(x->getAncestorOfType<ExprSum>(1), inner);
    EXPECT_EQ(x->getAncestorOfType<ExprProduct>(1), nullptr);
    EXPECT_EQ(x->getAncestorOfType<ExprProduct>(2), tree);
    EXPECT_EQ(x->getAncestorOfType<ExprSum>(0), nullptr);
    EXPECT_EQ(x->getAncestorOfType<ExprList>(2), nullptr);
}

// The "=" and both parentheses have id 0. In the equation the lookup returns the "=", and in a
// lone sum it does not return the left parenthesis.
TEST(ExprLookups, OperatorsParenthesesAndIdentity) {
    auto x = var("x");
    auto tree = eq(sum({x, num(1)}), num(5));
    auto list = std::static_pointer_cast<ExprSum>(tree->firstExpr());
    // The "=" and the parentheses have id 0; the search finds the "=" first and never a parenthesis.
    EXPECT_EQ(list->leftParen()->opId(), 0);
    EXPECT_EQ(tree->getOpWithId(0), tree->op());
    auto alone = sum({var("y"), num(2)});
    EXPECT_NE(alone->getOpWithId(0), alone->leftParen());

    // getOps lists the inner plus before the "=". hasExpr goes by identity, so an equal but
    // separate x is not found, and a node is no ancestor of itself.
    EXPECT_THAT(tree->getOps(), ElementsAre(list->ops()[0], tree->op()));
    EXPECT_TRUE(tree->hasExpr(x.get()));
    EXPECT_TRUE(tree->isAncestorOfExpr(x.get()));
    EXPECT_FALSE(tree->isAncestorOfExpr(tree.get()));
    EXPECT_FALSE(tree->hasExpr(var("x").get()));
}

// A node's principals are its direct children only; a term, having none, counts itself as its one
// principal.
TEST(ExprLookups, PrincipalsAreTheNodesOwnChildren) {
    auto x = var("x");
    auto two = num(2);
    auto product = prod({two, x});
    auto one = num(1);
    auto left = sum({product, one});
    auto right = num(5);
    auto tree = eq(left, right);
    struct Case {
        const char* name;
        ExprPtr node;
        ExprPtr asked;
        bool principal;
    };
    const Case cases[] = {
        {"a term is its own", x, x, true},
        {"a term has no other", x, two, false},
        {"an equation's side", tree, right, true},
        {"an equation's grandchild", tree, one, false},
        {"a node is not its own", tree, tree, false},
        {"a list's member", left, product, true},
        {"a member of a member", left, two, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.node->isPrincipal(c.asked.get()), c.principal) << c.name;
}

// whatsInside logs one message per entry name in the documents folder, files and folders alike;
// before the folder exists it logs nothing.
TEST(ExprWhatsInside, LogsEveryEntryOfTheDocumentsFolder) {
    const core::FileLocations previous = core::FileLocations::shared();
    core::TemporaryFolder root;
    core::FileLocations::setShared(core::FileLocations::underRoot(root.path(), previous.resources));
    {
        core::LogCapture log;
        Expr::whatsInside();
        EXPECT_TRUE(log.messages().empty()) << "a folder that is not there lists nothing";
    }
    const std::filesystem::path documents = core::FileLocations::shared().documents;
    std::filesystem::create_directories(documents / "ProblemLists");
    std::ofstream(documents / "Set.problemlist") << "x+1\n";
    core::LogCapture log;
    Expr::whatsInside();
    EXPECT_THAT(log.messages(), ::testing::UnorderedElementsAre("ProblemLists", "Set.problemlist"));
    core::FileLocations::setShared(previous);
}

// The search is a kind test, so the equation itself counts as an ExprBinary. The receiver comes
// first, then the fraction; the three soloists are x, 2 and 3.
TEST(ExprLookups, ChildrenOfTypeIsAKindTestReceiverFirst) {
    auto fraction = quot(var("x"), num(2));
    auto tree = eq(fraction, num(3));
    auto binaries = tree->childrenOfType<ExprBinary>();
    ASSERT_EQ(binaries.size(), 2u);
    EXPECT_EQ(binaries[0], tree);
    EXPECT_EQ(binaries[1], fraction);
    EXPECT_EQ(tree->childrenOfType<ExprSoloist>().size(), 3u);
}

// The key variable is the first variable name, skipping numbers; a sum of numbers has none.
// Repeats of one name are not multiple variables.
TEST(ExprVariables, KeyVarAndMultipleVariables) {
    EXPECT_FALSE(sum({num(3), num(4)})->getKeyVar().has_value());
    EXPECT_EQ(sum({num(3), term(2, "y"), var("x")})->getKeyVar(), "y");
    EXPECT_FALSE(Expr::exprHasMultipleVariables(*sum({num(3), num(4)})));
    EXPECT_FALSE(Expr::exprHasMultipleVariables(*sum({var("x"), term(2, "x")})));
    EXPECT_TRUE(Expr::exprHasMultipleVariables(*sum({var("x"), var("y")})));

    // setKeyVar renames every variable, "null" ones included, and removeNullVars turns a "null"
    // variable into 1.
    auto tree = sum({var("x"), num(2), var("null")});
    tree->setKeyVar("z");
    EXPECT_EQ(tree->description(), "z + 2 + z");
    auto nulls = sum({var("null"), var("x")});
    nulls->removeNullVars();
    EXPECT_EQ(nulls->description(), "1 + x");
}

// Every member is recorded first, then the plus, then the left and right parentheses, all grown
// out of the one origin.
TEST(ExprRecording, PositionMeGrowsASubtreeOutOfOnePoint) {
    auto a = var("a");
    auto b = num(2);
    auto list = sum({a, b});
    auto origin = num(9);
    RecordingBaggage bag;
    list->positionMeWithBag(&bag, origin);
    EXPECT_THAT(bag.records,
                ElementsAre(Position(a, origin), Position(b, origin), Position(list->ops()[0], origin),
                            Position(list->leftParen(), origin), Position(list->rightParen(), origin)));
}

} // namespace
} // namespace zm
