/*
 * Drives an LDStage through divisions and checks which hint the ghost acts out, where it starts
 * and ends and when, the pulses while a pattern is sought, the shake on a wrong pattern, and rows
 * that come back already worked. Timing checks advance the host clock and compare the ghost's
 * presentation frame, which moves, with its model frame, which holds the end of the move.
 * HintChoice runs a table of divisions through hintOf, which infers the hint from the ghost timer,
 * the ghost view and remainder mode.
 */
#include "longdivision/LDPlaygroundMain.h"

#include "longdivision/testing/LDStage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAre;
using testing::centerOf;

// Coefficients of the digit views in order, e.g. a quotient 024 gives {0, 2, 4}.
std::vector<int32_t> digitsOf(const ExprViewSoloistDigits& number) {
    std::vector<int32_t> digits;
    for (const auto& digit : number.digitViews())
        digits.push_back(digit->solo()->coef());
    return digits;
}

// Where the ghost's number is on screen now.
core::Rect shownGhost(const LDPlaygroundMain& main) {
    return main.ghostView()->getViewList().front()->presentationFrame();
}

// How far the ghost's number on screen is from where its move ends.
float fromTheEnd(const LDPlaygroundMain& main) {
    const ui::View& number = *main.ghostView()->getViewList().front();
    // The model frame is where the move ends and the presentation frame is where it is now; under
    // 3 points means the pass is nearly over.
    const core::Rect shown = number.presentationFrame(), end = number.frame();
    return std::hypot(shown.midX() - end.midX(), shown.midY() - end.midY());
}

// Remainders are refused unless asked for.
std::shared_ptr<ExprLongDivision> division(const char* text, bool remainders = false) {
    auto made = ExprLongDivision::fromString(text);
    made->setAcceptsRemainders(remainders);
    return made;
}

TEST(LDHints, TheDivisorSlidesOverTheDigitsItGoesInto) {
    testing::LDStage stage;
    stage.start(division("12)156"), true);
    LDPlaygroundMain& main = stage.main();
    ASSERT_TRUE(main.ghostView());
    // With no row, the ghost carries the divisor, 12, at half alpha, and the overlap timer runs.
    EXPECT_EQ(main.ghostView()->solo()->coef(), 12);
    EXPECT_FLOAT_EQ(main.ghostView()->getViewList().front()->alpha(), 0.5f);
    EXPECT_TRUE(main.ghostTimer());
    const core::Rect start = shownGhost(main);
    EXPECT_NEAR(start.midX(), centerOf(stage.divisor()).x, 1);
    // The host settled for a second when the division was shown: the slide starts now, for 2 s.
    stage.host.advance(1.95);
    // The first segment pulls 15, so the slide ends at digit 1, the 5.
    const core::Point five = stage.dividend().digitViews()[1]->getPointAtPosition(AnchorMiddleRight);
    EXPECT_EQ(main.ghostView()->getPointAtPosition(AnchorTopRight), five)
        << "its top-right corner goes to the 5's middle-right";
    EXPECT_LT(fromTheEnd(main), 3);
    EXPECT_TRUE(stage.dividend().digitViews()[0]->isHighlighted()) << "the digits it covers are lit";
    EXPECT_TRUE(stage.dividend().digitViews()[1]->isHighlighted());
    // 0.1 s more passes the end of the 2 s pass, and Repeat starts it again.
    stage.host.advance(0.1);
    EXPECT_NEAR(shownGhost(main).midX(), start.midX(), 3) << "and starts again from the divisor";
    stage.host.advance(1);
    const auto picture = stage.render("ld-ghost-divisor");
    EXPECT_GT(testing::inkIn(*picture, shownGhost(main)), 0);
}

TEST(LDHints, Then156By12DigitByDigit) {
    testing::LDStage stage;
    stage.start(division("12)156"), true);
    LDPlaygroundMain& main = stage.main();
    // Under the chooser no ghost, and the digit on offer stays gold.
    stage.dragDivisorOver(stage.dividend(), 1);
    ASSERT_TRUE(stage.chooser());
    EXPECT_FALSE(main.ghostView());
    EXPECT_FALSE(main.ghostTimer());
    const auto offered = std::dynamic_pointer_cast<ui::Label>(
        stage.chooser()->segmentView()->multipleView()->getViewList().front());
    EXPECT_EQ(offered->textColor(), stage.chooser()->goldColor());
    stage.choose(1);

    // The 6 drops straight down to the 3.
    ASSERT_TRUE(main.ghostView());
    EXPECT_EQ(main.ghostView()->solo()->coef(), 6);
    EXPECT_FALSE(main.ghostTimer());
    const core::Point six = centerOf(*stage.dividend().digitViews()[2]);
    EXPECT_NEAR(shownGhost(main).midX(), six.x, 1);
    // The chooser's close was a second ago; the drop ends three seconds after it.
    stage.host.advance(1.95);
    // The drop ends at the centre of the difference 3 of 15 − 12, with x unchanged.
    const float three = centerOf(*main.segmentViews()[0]->differenceView()).y;
    EXPECT_EQ(main.ghostView()->getPointAtPosition(AnchorCenter), core::Point(six.x, three));
    EXPECT_LT(fromTheEnd(main), 3);

    // Once the 6 is down, the divisor again, to the 36.
    stage.bringNext();
    ASSERT_TRUE(main.ghostView());
    EXPECT_EQ(main.ghostView()->solo()->coef(), 12);
    EXPECT_TRUE(main.ghostTimer());
    stage.host.advance(1.95);
    const core::Point thirtySix = main.segmentViews()[0]->appendedRemainderView()->getPointAtPosition(AnchorCenter);
    EXPECT_EQ(main.ghostView()->getPointAtPosition(AnchorTopCenter), thirtySix);
    EXPECT_LT(fromTheEnd(main), 3);
}

TEST(LDHints, WhatIsLeftMovesBesideTheR) {
    testing::LDStage stage;
    stage.start(division("2)7", true), true);
    LDPlaygroundMain& main = stage.main();
    stage.workRow(0, 3);
    ASSERT_TRUE(main.remainderMode());
    ASSERT_TRUE(main.ghostView());
    // The ghost carries the 1 that is left of 7 ÷ 2.
    EXPECT_EQ(main.ghostView()->solo()->coef(), 1);
    stage.host.advance(1.95);
    const core::Rect label = stage.head().remainderLabel()->getHitbox();
    EXPECT_EQ(main.ghostView()->getPointAtPosition(AnchorCenter), core::Point(label.midX() + label.width(), label.midY()));
    EXPECT_LT(fromTheEnd(main), 3);
}

// After the first row of 1234 ÷ 5 (with remainders) the next move is a digit brought down, not a
// remainder beside an "r" that is not there; at the end what is left moves there.
TEST(LDHints, TheRemainderHintWaitsForTheEnd) {
    testing::LDStage stage;
    stage.start(division("5)1234", true), true);
    LDPlaygroundMain& main = stage.main();
    // 12 − 10 leaves 2, so the next move brings the 3 down rather than placing a remainder.
    stage.workRow(1, 2);
    ASSERT_TRUE(main.ghostView());
    EXPECT_EQ(main.ghostView()->solo()->coef(), 3) << "the 3 drops down";
    stage.bringNext();
    stage.workRow(1, 4);
    stage.bringNext();
    stage.workRow(1, 6);
    ASSERT_TRUE(main.remainderMode());
    ASSERT_TRUE(main.ghostView());
    // The last row, 34 − 30, leaves 4, the remainder that moves beside the "r".
    EXPECT_EQ(main.ghostView()->solo()->coef(), 4);
}

enum class Hint { None, DragOver, DropDown, Remainder, Pulse };

// Only the drag-over schedules the timer, so it is checked first. With no ghost, a hint is a pulse
// when the last quotient digit has any animation. Otherwise remainder mode tells the remainder
// hint from a drop-down.
Hint hintOf(const LDPlaygroundMain& main) {
    if (main.ghostTimer())
        return Hint::DragOver;
    if (!main.ghostView()) {
        const auto* quotient = main.longDivisionExprView()->answerView().get();
        const bool pulsing = quotient && !quotient->digitViews().empty() &&
                             !quotient->digitViews().back()->getViewList().front()->layer().animationKeys().empty();
        return pulsing ? Hint::Pulse : Hint::None;
    }
    return main.remainderMode() ? Hint::Remainder : Hint::DropDown;
}

// One row of the table: a test name, a division, whether remainders are accepted, demo mode, the
// steps that bring the stage there, and the hint expected.
struct HintCase {
    const char* name;
    const char* text;
    bool remainders;
    bool demo;
    void (*work)(testing::LDStage&);
    Hint hint;
};

class HintChoice : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintChoice, FollowsWhereTheDivisionStands) {
    const HintCase& c = GetParam();
    testing::LDStage stage;
    stage.start(division(c.text, c.remainders), c.demo);
    c.work(stage);
    EXPECT_EQ(hintOf(stage.main()), c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    LDHints, HintChoice,
    ::testing::Values(
        HintCase{"NotInDemonstration", "5)1234", false, false, [](testing::LDStage&) {}, Hint::None},
        HintCase{"NoRowYet", "5)1234", false, true, [](testing::LDStage&) {}, Hint::DragOver},
        HintCase{"ChooserOpen", "5)1234", false, true,
                 [](testing::LDStage& s) { s.dragDivisorOver(s.dividend(), 1); }, Hint::None},
        HintCase{"NextPartialDividendNotComplete", "5)1234", false, true,
                 [](testing::LDStage& s) { s.workRow(1, 2); }, Hint::DropDown},
        HintCase{"NextPartialDividendComplete", "5)1234", false, true,
                 [](testing::LDStage& s) {
                     // 12 − 10 = 2, and the 3 brought down makes 23, a complete partial dividend.
                     s.workRow(1, 2);
                     s.bringNext();
                 },
                 Hint::DragOver},
        HintCase{"RemaindersAcceptedOneRow", "5)1234", true, true, [](testing::LDStage& s) { s.workRow(1, 2); },
                 Hint::DropDown},
        // Mend: "00" beside the row has the number of the next row's partial dividend, 0, but not its
        // digits: the divisor dropped there does nothing, the second zero brought down ends it.
        HintCase{"ZerosStillToBringDown", "1)100", false, true,
                 [](testing::LDStage& s) {
                     s.workRow(0, 1);
                     s.bringNext();
                 },
                 Hint::DropDown},
        HintCase{"RemainderMode", "2)7", true, true, [](testing::LDStage& s) { s.workRow(0, 3); }, Hint::Remainder},
        // A division with a pattern still has rows to work: the next digit, not the quotient, is shown
        // (the quotient's digits used to pulse from the second row on).
        HintCase{"PatternWithTwoRows", "3)10 3", false, true,
                 [](testing::LDStage& s) {
                     s.workRow(1, 3);
                     s.bringNext();
                     s.workRow(1, 3);
                 },
                 Hint::DropDown},
        HintCase{"Solved", "2)8", false, true, [](testing::LDStage& s) { s.workRow(0, 4); }, Hint::None}),
    [](const auto& info) { return std::string(info.param.name); });

// The opacity key is the one the pulse adds and stopPulse removes.
bool pulses(const ui::View& view) {
    return view.layer().animation(ui::keyFor(ui::LayerProperty::Opacity)) != nullptr;
}

// While the repeating digits are sought, the last digits that spell the pattern pulse, one by one as
// they are raised, and then the Go button, which takes its tap meanwhile.
TEST(LDHints, TheDigitsToRaisePulseThenGo) {
    testing::LDStage stage;
    // 1 ÷ 33 = 0.0303 shown again with its places worked: the pattern 03 ends them.
    auto worked = division("33)10000 03");
    worked->setNumeratorDotPosition(1);
    worked->setDecimalMode(true);
    worked->setFinishedSegments(2);
    stage.start(worked, true);
    LDPlaygroundMain& main = stage.main();
    // Worked this far, the problem opens while the repeating digits are sought.
    ASSERT_EQ(main.problemState(), LDProblemStateFindingPattern);
    const auto& digits = stage.head().answerView()->digitViews();
    // The five quotient digits of 0.0303: 0, 0, 3, 0, 3.
    ASSERT_EQ(digits.size(), 5u);
    auto pulsing = [&] {
        std::vector<size_t> shown;
        for (size_t k = 0; k < digits.size(); ++k) {
            if (pulses(*digits[k]->getViewList().front()))
                shown.push_back(k);
        }
        return shown;
    };
    // The last two, 0 and 3, spell 03 and pulse; each stops once it is raised.
    EXPECT_THAT(pulsing(), ElementsAre(3, 4));
    stage.tapQuotientDigit(3);
    EXPECT_THAT(pulsing(), ElementsAre(4));
    stage.tapQuotientDigit(4);
    EXPECT_TRUE(pulsing().empty());
    // With every pattern digit raised, the Go button pulses.
    EXPECT_TRUE(pulses(*main.repeatingGoButton()));
    stage.tap(*main.repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("foundPattern"), 1u);
    // The tap on Go ends its pulse and reports the pattern.
    EXPECT_FALSE(pulses(*main.repeatingGoButton()));
}

TEST(LDHints, AWrongPatternShakesWithTheAlert) {
    testing::LDStage stage;
    stage.start(division("7)1 142857"));
    LDPlaygroundMain& main = stage.main();
    stage.workRow(1, 1);
    const auto& digit = stage.head().answerView()->digitViews().back();
    stage.tapQuotientDigit(stage.head().answerView()->digitViews().size() - 1);
    ASSERT_EQ(main.upDigits().size(), 1u);
    // The model minX of the raised digit, taken before the shake.
    const float raised = digit->getViewList().front()->frame().minX();
    stage.tap(*main.repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 1u);
    EXPECT_TRUE(main.upDigits().empty()) << "lowered once the shake has run";
    // Watch the shake itself.
    stage.tapQuotientDigit(stage.head().answerView()->digitViews().size() - 1);
    // checkRepeating, called directly, starts the shake again.
    main.checkRepeating();
    stage.host.advance(0.1);
    // After one 0.1 s leg the digit sits about 20 points to the left.
    EXPECT_NEAR(digit->getViewList().front()->presentationFrame().minX(), raised - 20, 2);
    // Well past the shake, the completion has run: a second error step, and the digits lowered.
    stage.host.advance(1);
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 2u);
    EXPECT_TRUE(main.upDigits().empty());
}

TEST(LDHints, RowsAlreadyWorkedComeBackWithoutAChooser) {
    testing::LDStage stage;
    const auto worked = division("5)1234");
    worked->setFinishedSegments(2);
    stage.start(worked);
    LDPlaygroundMain& main = stage.main();
    EXPECT_EQ(main.segmentViews().size(), 2u);
    EXPECT_FALSE(stage.chooser());
    // 5 goes 0 times into 1, then 2 times into 12 and 4 times into 23; "12" and "3" use 3 dividend
    // digits.
    EXPECT_THAT(digitsOf(*stage.head().answerView()), ElementsAre(0, 2, 4));
    EXPECT_EQ(main.nextIndex(), 3u);
    // The division goes on from there.
    stage.bringNext();
    stage.workRow(1, 6);
    // 1234 ÷ 5 = 246.
    EXPECT_EQ(stage.quotient(), 246);
}

TEST(LDHints, ReplayedToTheEndTheDivisionIsTested) {
    testing::LDStage stage;
    const auto worked = division("5)1234", true);
    worked->setFinishedSegments(3);
    stage.start(worked);
    EXPECT_TRUE(stage.main().remainderMode()) << "246 x 5 and the 4 left make 1234";
    EXPECT_FALSE(stage.chooser());
}

TEST(LDHints, DigitsAreBroughtDownForARow) {
    testing::LDStage stage;
    stage.start(division("5)1005"));
    LDPlaygroundMain& main = stage.main();
    stage.workRow(1, 2);
    // After 10 − 10, the 0 brought down leaves 0 < 5, so a 0 joins the quotient.
    main.dropDigitForNumSegment(1);
    EXPECT_EQ(stage.working().number(), 0);
    EXPECT_TRUE(stage.head().answerView()->digitViews().back()->nonSegmentZero());
    main.dropDigitForNumSegment(1);
    EXPECT_EQ(stage.working().number(), 5);
    EXPECT_THAT(digitsOf(stage.working()), ElementsAre(0, 0, 5));
    main.dropDigitForNumSegment(1);
    // The third call changes nothing: 2 pulled digits plus 2 brought down leave nextIndex at 4.
    EXPECT_EQ(stage.working().digitViews().size(), 3u) << "the next partial dividend is complete";
    EXPECT_EQ(main.nextIndex(), 4u);
}

// 7105 ÷ 70: after 71 the 0 brought down leaves 10, still below 70; the next digit to bring down is the
// 5, whichever digits the difference itself has.
TEST(LDHints, TheNextDigitCountsOnlyTheDigitsBroughtDown) {
    testing::LDStage stage;
    stage.start(division("70)7105"), true);
    LDPlaygroundMain& main = stage.main();
    stage.workRow(1, 1);
    stage.bringNext();
    ASSERT_EQ(stage.working().number(), 10);
    ASSERT_TRUE(main.ghostView());
    EXPECT_EQ(main.ghostView()->solo()->coef(), 5);
    // The ghost starts over dividend digit 3, the 5.
    EXPECT_NEAR(shownGhost(main).midX(), centerOf(*stage.dividend().digitViews()[3]).x, 1);
}

TEST(LDHints, ANewProblemMidHintLeavesNothingRunning) {
    testing::LDStage stage;
    stage.start(division("12)156"), true);
    // A weak reference, to see whether the old main is freed.
    std::weak_ptr<LDPlaygroundMain> old = stage.view->playgroundMain();
    stage.host.advance(1.5);
    ASSERT_TRUE(old.lock()->ghostTimer());
    const std::weak_ptr<core::Timer> timer = old.lock()->ghostTimer();
    stage.start(division("7)100"), true);
    EXPECT_TRUE(old.expired());
    // The old timer is freed or no longer valid, so it cannot fire into the new problem.
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
    stage.host.advance(2);
    // The new problem's slide carries its own divisor, 7.
    EXPECT_EQ(stage.main().ghostView()->solo()->coef(), 7);
}

} // namespace
} // namespace zm
