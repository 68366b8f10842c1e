#include "platform/core/testsupport/TestFiles.h"
#include "problemsets/playgrounds/QuickPlaygroundViewController.h"

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprEquation.h"
#include "model/Operator.h"
#include "platform/ui/Label.h"
#include "playground/PlaygroundEuclideanFountain.h"
#include "playground/PlaygroundExponents.h"
#include "playground/views/BorderView.h"
#include "playground/views/ExprView.h"
#include "playground/views/ExprViewSquishProduct.h"
#include "playground/views/OpView.h"
#include "problemsets/playgrounds/ProblemEditViewController.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "problemsets/testing/TypingTesting.h"
#include "shell/topics/Topic.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

namespace zm {
namespace {

class QuickProblem : public testing::TypingTest {
protected:
    std::shared_ptr<QuickPlaygroundViewController> openQuickProblem() {
        const std::shared_ptr<MasterListViewController> list = listOfSets();
        tapButton(list->quickProblemButton());
        return current<QuickPlaygroundViewController>();
    }
};

// Keyboard events, each with what the playground shows after it and whether it can be touched.
TEST_F(QuickProblem, WhatTheKeyboardDoesToThePlayground) {
    struct Step {
        std::string event; // "type TEXT", "delete N", "done", "return", "cancel", "edit"
        std::string shown;
        bool touchable;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"cancel on the first keyboard", {{"cancel", "", true}}},
        {"x typed, then deleted", {{"type x", "x", false}, {"delete 1", "", false}, {"done", "", true}}},
        {"typed and played", {{"type x+3=5", "x + 3 = 5", false}, {"done", "x + 3 = 5", true}}},
        {"a text that does not read is shown as it is",
         {{"type 3+", "3+", false}, {"done", "3+", true}}},
        // Mend: it was played as x + 2147483647 = 5. Done is refused; the keyboard stays up on the text.
        // Mend: it was shown as x + 2147483647 = 5 while typed. It is shown as typed, as a text that
        // does not read is.
        {"a number past 32 bits is no problem to play",
         {{"type x+99999999999=5", "x+99999999999=5", false},
          {"done", "x+99999999999=5", false},
          {"cancel", "", true}}},
        // Mend: in a text that does not read, such a number was let through: Done played the text as it
        // stood.
        {"a number past 32 bits in a text that does not read is no problem to play either",
         {{"type 99999999999+", "99999999999+", false},
          {"done", "99999999999+", false},
          {"delete 12", "", false},
          {"type (99999999999", "(99999999999", false},
          {"return", "(99999999999", false},
          {"delete 12", "", false},
          {"type x+99999999999=5=1", "x+99999999999=5=1", false},
          {"done", "x+99999999999=5=1", false},
          {"cancel", "", true}}},
        {"cancel brings back what was shown when the keyboard opened",
         {{"type 2x", "2x", false},
          {"done", "2x", true},
          {"edit", "2x", true},
          {"type +1", "2x + 1", false},
          {"cancel", "2x", true}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(openQuickProblem());
        ASSERT_TRUE(keyboard());
        for (const Step& step : test.steps) {
            SCOPED_TRACE(step.event);
            if (step.event.starts_with("type "))
                type(step.event.substr(5));
            else if (step.event.starts_with("delete "))
                deleteCharacters(std::stoul(step.event.substr(7)));
            else if (step.event == "done")
                done();
            else if (step.event == "return")
                pressReturn();
            else if (step.event == "cancel")
                cancel();
            else if (step.event == "edit")
                tapButton(current<QuickPlaygroundViewController>()->editButton());
            EXPECT_EQ(shown(), step.shown);
            EXPECT_EQ(touchable(), step.touchable);
        }
        if (keyboard())
            cancel();
        tapButton(current<QuickPlaygroundViewController>()->homeButton());
    }
}

TEST_F(QuickProblem, TheKeyboardOpensOnTheProblemAsPlayedWithoutBlanks) {
    const auto quick = openQuickProblem();
    EXPECT_EQ(keyboardText(), "");
    type("x+3=5");
    done();
    EXPECT_EQ(keyboard(), nullptr);
    tapButton(quick->editButton());
    EXPECT_EQ(keyboardText(), "x+3=5");
    EXPECT_EQ(quick->ogProblem()->description(), "x + 3 = 5");
}

// Done makes the typed problem playable, with undo and restart; home zooms out to a new list.
TEST_F(QuickProblem, ATypedProblemPlaysWithUndoAndRestart) {
    const auto quick = openQuickProblem();
    type("1+2+x");
    done();
    EXPECT_EQ(quick->homeButton()->currentTitle(), "Problem Sets");
    EXPECT_EQ(quick->editButton()->currentTitle(), "Edit");
    const ExprPtr expr = quick->playgroundView()->mainPlayground()->mainExpr();
    const auto plus = quick->playgroundView()->mainPlayground()->mainExprView()->viewWithOp(expr->ownOps()[0].get());
    ASSERT_TRUE(plus);
    testing::tap(*host, quick->playgroundView()->convertPointToView(plus->getPointAtPosition(AnchorCenter), nullptr));
    wait(1);
    EXPECT_EQ(shown(), "3 + x");
    tapButton(quick->undoButton());
    EXPECT_EQ(shown(), "1 + 2 + x");
    testing::tap(*host, quick->playgroundView()->convertPointToView(plus->getPointAtPosition(AnchorCenter), nullptr));
    wait(1);
    tapButton(quick->restartButton());
    EXPECT_EQ(shown(), "1 + 2 + x");
    EXPECT_FALSE(quick->showingCompleted());

    tapButton(quick->homeButton());
    EXPECT_TRUE(current<MasterListViewController>());
}

// On a phone, x^13 of a typed x^13 * x^8 tapped: the row of thirteen factors, and the platform that
// takes a tap on it, stand in the screen's play area, below the top bar; a tap on the row's middle
// writes it into the problem. That tap once landed on "Problem Sets", and the typed problem was gone.
TEST_F(QuickProblem, OnAPhoneATapOnTheMiddleOfTheExponentsRowCommitsIt) {
    openProblemSets(testing::kPhone);
    const auto quick = openQuickProblem();
    ASSERT_TRUE(quick);
    type("x^13*x^8");
    done();
    const std::shared_ptr<PlaygroundView>& playground = quick->playgroundView();
    const ExprPtr power = playground->mainPlayground()->mainExpr()->getSolos().front();
    const auto powerView = playground->mainPlayground()->mainExprView()->viewWithExpr(power.get());
    ASSERT_TRUE(powerView);
    testing::tap(*host, playground->convertPointToView(powerView->getPointAtPosition(AnchorCenter), nullptr));
    wait(1.5);
    const auto modal = std::dynamic_pointer_cast<PlaygroundExponents>(playground->modalPlayground());
    ASSERT_TRUE(modal);
    const core::Rect area = playground->spacingRect();
    EXPECT_TRUE(area.contains(modal->platform()->frame()));
    EXPECT_TRUE(area.contains(modal->squishView()->getDrawnExtent()));
    const auto opened = testing::keepScreenshot(*host, "quick-problem-exponents-row-phone");
    testing::expectLegible(*opened, *modal->squishView()->getViewList().front(), testing::kPhone.scale);

    testing::tap(*host, playground->convertPointToView(modal->squishView()->getPointAtPosition(AnchorCenter),
                                                       nullptr));
    wait(1.5);
    ASSERT_EQ(current<QuickPlaygroundViewController>(), quick) << "the tap left the screen";
    EXPECT_FALSE(playground->modalPlayground());
    std::string written = "x";
    for (int i = 1; i < 13; ++i)
        written += " * x";
    EXPECT_EQ(shown(), written + " * x^8");
}

// A typed equation, both sides done by a tap on its "=", a sign and an operand typed, on a phone and on
// a tablet: the sign, the operand and the equation are drawn apart, the equation inside what the
// keyboard leaves of the play area and the bright copy of the "=" exactly over the equation's. On a
// phone the row "+ -2" of 3x + 2 = 11 stood on the "=" and read "+≡2"; on both devices the layout pass
// after the keyboard came up took the equation back from under the copy, which showed three bars.
TEST_F(QuickProblem, TheBothSidesRowStandsClearOfTheEquation) {
    struct Case {
        const char* problem;
        size_t sign; // "+", "*", "÷"
        const char* operand;
    };
    // More shapes, on the playground alone: BothSidesInAScreen.
    const Case cases[] = {{"3x+2=11", 0, "-2"}, {"((x+1)/2)/3=4", 2, "5"}};
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        openProblemSets(device);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device.isTablet() ? "tablet: " : "phone: ") + c.problem + ", sign " +
                         std::to_string(c.sign));
            const auto quick = openQuickProblem();
            ASSERT_TRUE(quick);
            type(c.problem);
            done();
            const std::shared_ptr<PlaygroundView>& playground = quick->playgroundView();
            const auto equation =
                std::dynamic_pointer_cast<ExprEquation>(playground->mainPlayground()->mainExpr());
            ASSERT_TRUE(equation);
            const auto inWindow = [&](const IGenericView& view) {
                return playground->convertPointToView(view.getPointAtPosition(AnchorCenter), nullptr);
            };
            const auto equals = [&] {
                return playground->mainPlayground()->mainExprView()->viewWithOp(equation->op().get());
            };
            testing::tap(*host, inWindow(*equals()));
            wait(0.5);
            const auto modal =
                std::dynamic_pointer_cast<PlaygroundEuclideanFountain>(playground->modalPlayground());
            ASSERT_TRUE(modal);
            testing::tap(*host, inWindow(*modal->operatorViews()[c.sign]));
            wait(0.5);
            type(c.operand);
            wait(0.5);
            ASSERT_TRUE(modal->inputExprView());

            const ExprView& shown = *playground->mainPlayground()->mainExprView();
            EXPECT_TRUE(testing::liesInside(shown.getDrawnExtent(), playground->freeArea()));
            // Over it to a hundredth of a point: the two are laid out by different sums of the same
            // sizes, which may differ in the last bit of a float.
            const core::Rect bright = modal->equalsView()->getHitbox();
            const core::Rect dimmed = equals()->getHitbox();
            for (const auto& [a, b] : {std::pair{bright.minX(), dimmed.minX()}, {bright.minY(), dimmed.minY()},
                                       {bright.width(), dimmed.width()}, {bright.height(), dimmed.height()}})
                EXPECT_NEAR(a, b, 0.01f) << "the bright \"=\" off the dimmed one";
            EXPECT_TRUE(testing::drawnApart(*host, {{"the sign", modal->chosenOpView()->getViewList()},
                                                    {"the operand", modal->inputExprView()->getViewList()},
                                                    {"the equation", shown.getViewList()}}));
            cancel();
            tapButton(quick->homeButton());
        }
    }
}

// Mend: on a phone the line that refuses a number past 32 bits covered the bottom of the equation (the
// "3" of ((x+1)/2)/3 = 4) when Done was pressed on an operand beside a both-sides sign. The equation and
// the row of the sign and the operand stand above the line, as above the keyboard, on a phone and a
// tablet; once the line goes, they stand in the area above the keyboard again.
TEST_F(QuickProblem, TheLineThatRefusesALongNumberLeavesTheEquationInSight) {
    const char* const problems[] = {"x+3=5", "((x+1)/2)/3=4"};
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        openProblemSets(device);
        for (const char* problem : problems) {
            SCOPED_TRACE(std::string(device.isTablet() ? "tablet: " : "phone: ") + problem);
            const auto quick = openQuickProblem();
            ASSERT_TRUE(quick);
            type(problem);
            done();
            const std::shared_ptr<PlaygroundView>& playground = quick->playgroundView();
            const auto equation = std::dynamic_pointer_cast<ExprEquation>(playground->mainPlayground()->mainExpr());
            ASSERT_TRUE(equation);
            const auto inWindow = [&](const IGenericView& view) {
                return playground->convertPointToView(view.getPointAtPosition(AnchorCenter), nullptr);
            };
            testing::tap(*host, inWindow(*playground->mainPlayground()->mainExprView()->viewWithOp(equation->op().get())));
            wait(0.5);
            const auto modal = std::dynamic_pointer_cast<PlaygroundEuclideanFountain>(playground->modalPlayground());
            ASSERT_TRUE(modal);
            testing::tap(*host, inWindow(*modal->plusView()));
            wait(0.5);
            type("123456789012345678901234567890");
            done();
            ASSERT_TRUE(keyboard()) << "Done was taken";
            const std::shared_ptr<ui::Label> line = keyboard()->refusalLabel();
            ASSERT_FALSE(line->isHidden());
            const ExprView& shown = *playground->mainPlayground()->mainExprView();
            EXPECT_TRUE(testing::drawnApart(*host, {{"the line", {line}},
                                                    {"the equation", shown.getViewList()},
                                                    {"the sign", modal->chosenOpView()->getViewList()},
                                                    {"the operand", modal->inputExprView()->getViewList()}}));
            EXPECT_TRUE(testing::liesInside(shown.getDrawnExtent(), playground->freeArea()));

            deleteCharacters(25);
            ASSERT_TRUE(line->isHidden());
            wait(0.5);
            EXPECT_EQ(playground->frame().maxY(), keyboard()->view()->frame().minY());
            EXPECT_TRUE(testing::liesInside(shown.getDrawnExtent(), playground->freeArea()));
            cancel();
            tapButton(quick->homeButton());
        }
    }
}

// Mend: on a phone the open exponents row covered the rest of the expression: the right arm of the row
// of x^2 hid "* x^3", and the thirteen x's of x^13 were drawn across "* x^8", where the area left no room
// off the line. The row stands apart from the rest, wholly inside the free area, on a phone (the
// expression made smaller where the area is short) as on a tablet, typed or posed by the topic.
TEST_F(QuickProblem, TheOpenExponentsRowLeavesTheRestOfTheExpressionReadable) {
    struct Case {
        const char* problem;
        size_t term;
        bool onTopicScreen;
    };
    const Case cases[] = {{"x^2*x^3", 0, true}, {"x^13*x^8", 0, false}, {"x^3*x^13", 1, false}};
    for (const ui::Device& device : {testing::kPhone, testing::kTablet}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device.isTablet() ? "tablet: " : "phone: ") + c.problem);
            if (c.onTopicScreen) {
                launch(device);
                container().goToTopic(Topic(std::string(AlgebraTopicExponents)));
                wait(1);
                current<PlaygroundViewController>()->startProblem(ExprTextReader::parseString(c.problem));
                wait(1);
            } else {
                openProblemSets(device);
                ASSERT_TRUE(openQuickProblem());
                type(c.problem);
                done();
            }
            const std::shared_ptr<PlaygroundView>& playground = current<PlaygroundViewController>()->playgroundView();
            const ExprView& shown = *playground->mainPlayground()->mainExprView();
            const auto power = shown.viewWithExpr(playground->mainPlayground()->mainExpr()->getSolos()[c.term].get());
            ASSERT_TRUE(power);
            const ViewList taken = power->getViewList();
            testing::tap(*host, playground->convertPointToView(power->getPointAtPosition(AnchorCenter), nullptr));
            wait(1.5);
            const auto modal = std::dynamic_pointer_cast<PlaygroundExponents>(playground->modalPlayground());
            ASSERT_TRUE(modal);

            ViewList rest;
            std::ranges::copy_if(shown.getViewList(), std::back_inserter(rest), [&](const std::shared_ptr<ui::View>& view) {
                return view->superview() && view->alpha() > 0 && std::ranges::find(taken, view) == taken.end();
            });
            ViewList row = modal->squishView()->getViewList();
            row.insert(row.end(), {modal->leftArm(), modal->rightArm()});
            EXPECT_TRUE(testing::drawnApart(*host, {{"the row", row}, {"the rest", rest}}));
            const core::Rect area = playground->freeArea();
            for (const ui::View* part : std::initializer_list<const ui::View*>{
                     modal->platform().get(), modal->leftArm().get(), modal->rightArm().get()})
                EXPECT_TRUE(testing::liesInside(part->frame(), area));
            EXPECT_TRUE(testing::liesInside(modal->squishView()->getDrawnExtent(), area));
        }
    }
}

class ProblemEdit : public testing::TypingTest {
protected:
    // Opens the set "Algebra" (x + 3 = 5, 2x) from the list, and then the edit screen of `row`, or of a
    // new problem.
    std::shared_ptr<ProblemEditViewController> edit(std::optional<size_t> row,
                                                    const std::string& text = "x + 3 = 5\n2x\n") {
        makeSet(localFolder(), "Algebra.problemlist", text);
        const std::shared_ptr<MasterListViewController> list = listOfSets();
        tapOn(*cells(*list)[0]);
        set = current<ProblemListViewController>();
        if (row) {
            tapButton(set->topRightButton());
            tapOn(*cells(*set)[*row]);
        } else {
            tapButton(set->createProblemButton());
        }
        return current<ProblemEditViewController>();
    }

    std::vector<std::string> problems() const {
        std::vector<std::string> texts;
        for (size_t i = 0; i < set->document()->totalProblems(); ++i)
            texts.push_back(set->document()->problemAtIndex(i)->description());
        return texts;
    }

    std::shared_ptr<ProblemListViewController> set;
};

// Each way through the edit screen: what the keyboard starts with, and what the set holds after.
TEST_F(ProblemEdit, DoneAndCancelOnEveryPath) {
    struct Case {
        const char* name;
        std::optional<size_t> row;
        std::string initial;
        std::function<void(ProblemEdit&)> keys;
        void (ProblemEdit::*end)();
        std::vector<std::string> after;
        bool changed;
    };
    const auto done = &ProblemEdit::done;
    const auto cancel = &ProblemEdit::cancel;
    const Case cases[] = {
        {"Done without typing", 0, "x + 3 = 5", [](ProblemEdit&) {}, done, {"x + 3 = 5", "2x"}, false},
        {"a changed problem keeps its place", 0, "x + 3 = 5", [](ProblemEdit& t) { t.retype("x+4=6"); }, done,
         {"x + 4 = 6", "2x"}, true},
        {"a text that does not read is kept as it is", 1, "2x", [](ProblemEdit& t) { t.retype("3+"); }, done,
         {"x + 3 = 5", "3+"}, true},
        {"an emptied text changes nothing", 0, "x + 3 = 5", [](ProblemEdit& t) { t.retype(""); }, done,
         {"x + 3 = 5", "2x"}, false},
        {"a new problem goes at the end", std::nullopt, "", [](ProblemEdit& t) { t.type("y+1"); }, done,
         {"x + 3 = 5", "2x", "y + 1"}, true},
        {"a new problem with nothing typed is none", std::nullopt, "", [](ProblemEdit&) {}, done,
         {"x + 3 = 5", "2x"}, false},
        // Return put a line break in the text, which read as a product: 1 + 2 * 3 once 3 was typed.
        {"Return is Done", std::nullopt, "", [](ProblemEdit& t) { t.type("1+2"); }, &ProblemEdit::pressReturn,
         {"x + 3 = 5", "2x", "1 + 2"}, true},
        {"Cancel after changing", 0, "x + 3 = 5", [](ProblemEdit& t) { t.retype("9"); }, cancel,
         {"x + 3 = 5", "2x"}, false},
        {"Cancel of a new problem", std::nullopt, "", [](ProblemEdit& t) { t.type("9"); }, cancel,
         {"x + 3 = 5", "2x"}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto editor = edit(test.row);
        ASSERT_TRUE(editor);
        EXPECT_EQ(keyboardText(), test.initial);
        // A changed problem shows from the start.
        EXPECT_EQ(shown(), test.row ? test.initial : "");
        test.keys(*this);
        (this->*test.end)();
        const auto back = current<ProblemListViewController>();
        ASSERT_TRUE(back);
        EXPECT_NE(back, set);
        EXPECT_EQ(back->document(), set->document());
        EXPECT_EQ(problems(), test.after);
        EXPECT_EQ(set->document()->hasUnsavedChanges(), test.changed);
        EXPECT_EQ(back->totalRows(), test.after.size());
        // The set is written when its screen goes.
        tapButton(back->homeButton());
        std::string file;
        for (const std::string& problem : test.after)
            file += problem + "\n";
        EXPECT_EQ(core::readTestFile(localFolder() / "Algebra.problemlist").value(), file);
    }
}

// Mend: a problem line of megabytes kept as typed went into the keyboard whole, which laid it out and
// read it again at every key, for seconds each time. It is shown, the keyboard starts empty, and only
// what is typed replaces it.
TEST_F(ProblemEdit, ALineTooLongToTypeStaysOutOfTheKeyboard) {
    std::string line = "x";
    while (line.size() <= ExprTextReader::kLongestText)
        line += "+x";
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "typing" : "Done at once");
        ASSERT_TRUE(edit(1, "x\n" + line + "\n"));
        EXPECT_EQ(keyboardText(), "");
        EXPECT_EQ(shown(), line);
        if (typing)
            type("y");
        done();
        EXPECT_EQ(problems(), (std::vector<std::string>{"x", typing ? "y" : line}));
        tapButton(current<ProblemListViewController>()->homeButton());
    }
}

// Mend: a number past 32 bits was stored at the limit without a word (x+9999999999=5 became
// x + 2147483647 = 5). Done and Return are refused with a line that says why, the text stays to be
// mended, and the set takes only the mended problem.
TEST_F(ProblemEdit, ANumberPastThirtyTwoBitsIsRefusedUntilMended) {
    struct Case {
        const char* name;
        std::optional<size_t> row;
        void (ProblemEdit::*end)();
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"new-done", std::nullopt, &ProblemEdit::done, {"x + 3 = 5", "2x", "x + 999999999 = 5"}},
        {"changed-return", 0, &ProblemEdit::pressReturn, {"x + 999999999 = 5", "2x"}},
    };
    // The narrower screen, where the line has the least room.
    openProblemSets(testing::kPhone);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto editor = edit(test.row);
        ASSERT_TRUE(editor);
        retype("x+9999999999=5");
        (this->*test.end)();
        EXPECT_EQ(current<ProblemEditViewController>(), editor);
        ASSERT_TRUE(keyboard());
        EXPECT_FALSE(keyboard()->ended());
        EXPECT_EQ(keyboardText(), "x+9999999999=5");
        const std::shared_ptr<ui::Label> refusal = keyboard()->refusalLabel();
        ASSERT_TRUE(refusal);
        EXPECT_FALSE(refusal->isHidden());
        EXPECT_EQ(refusal->text(), "That number is too large. Numbers go up to 2147483647.");
        testing::expectLegible(*testing::keepScreenshot(*host, test.name), *refusal, testing::kPhone.scale);
        EXPECT_EQ(problems(), (std::vector<std::string>{"x + 3 = 5", "2x"}));
        EXPECT_FALSE(set->document()->hasUnsavedChanges());

        // One nine fewer is a number the game holds: the line goes, and Done takes the problem.
        deleteCharacters(3);
        EXPECT_TRUE(refusal->isHidden());
        type("=5");
        (this->*test.end)();
        ASSERT_TRUE(current<ProblemListViewController>());
        EXPECT_EQ(problems(), test.after);
        tapButton(current<ProblemListViewController>()->homeButton());
    }
}

} // namespace
} // namespace zm
