/*
 * Drives LDPlaygroundMain's touch handling through an LDStage, which starts a division from text
 * such as "5)1234" and then presses, drags, answers the digit chooser and brings digits down the
 * way a user would. The checks read the rows (segmentViews), nextIndex (the index of the dividend
 * digit that may come down next), the quotient, the delegate messages counted by the stage's
 * recorder, font sizes and frames mid-animation. Steps within a test depend on their order: a
 * digit can only come down into a row that already exists, and a new row needs the chooser
 * answered first.
 */
#include "longdivision/LDPlaygroundMain.h"

#include "longdivision/testing/LDStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAre;
using testing::centerOf;

// Collects each digit view's coefficient from left to right, so the dividend 1234 gives {1, 2, 3,
// 4}; this checks that bringing a digit down leaves the dividend untouched, since bringDown shows
// a copy and only fades the original back in.
std::vector<int32_t> digitsOf(const ExprViewSoloistDigits& number) {
    std::vector<int32_t> digits;
    for (const auto& digit : number.digitViews())
        digits.push_back(digit->solo()->coef());
    return digits;
}

// dragDivisorOver(view, k) drops the divisor over that view's digits up to index k. With 1234 ÷ 5,
// k = 0 covers only the 1, which is less than 5, so no row is made, draggedOver is never told, and
// settleDrop sends the divisor back home.
TEST(LDTouches, WorkingTheRowsOf1234By5) {
    testing::LDStage stage;
    stage.start("5)1234");
    LDPlaygroundMain& main = stage.main();
    const core::Point divisorHome = centerOf(stage.divisor());

    // 1 alone does not reach 5: the divisor glides back.
    stage.dragDivisorOver(stage.dividend(), 0);
    EXPECT_TRUE(main.segmentViews().empty());
    EXPECT_FALSE(stage.chooser());
    EXPECT_EQ(stage.recorder->count("draggedOver"), 0u);
    EXPECT_NEAR(centerOf(stage.divisor()).x, divisorHome.x, 0.5);
    EXPECT_FALSE(stage.dividend().digitViews()[0]->isHighlighted());

    // 1 and 2 make the first row; the chooser asks for its digit.
    stage.dragDivisorOver(stage.dividend(), 1);
    ASSERT_EQ(main.segmentViews().size(), 1u);
    EXPECT_EQ(main.segments()[0]->aboveExpr()->coef(), 12);
    EXPECT_EQ(stage.recorder->count("draggedOver"), 1u);
    ASSERT_TRUE(stage.chooser());
    // touchEnded sets nextIndex to the digit count of the first row's dividend part, 12, so the 3
    // at index 2 is the next digit that may come down.
    EXPECT_EQ(main.nextIndex(), 2u);
    // The quotient holds one digit per column up to the row's last column, 0 and 2; its 2 stands
    // over column 1, the dividend's 2.
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    ASSERT_EQ(quotient.digitViews().size(), 2u);
    EXPECT_NEAR(centerOf(*quotient.digitViews()[1]).x, main.getCenterXForColumn(1), 0.5);
    stage.choose(2);
    EXPECT_FALSE(stage.chooser());
    EXPECT_EQ(stage.quotient(), 2);
    EXPECT_EQ(quotient.getViewList().size(), 1u) << "the leading 0 is not shown";

    // The 4 is not the next digit; the 3 is.
    stage.bringDown(3);
    // bringDown refuses the 4: its index, 3, is not nextIndex, so the row gets no working number.
    EXPECT_FALSE(main.segmentViews()[0]->appendedRemainderView());
    EXPECT_EQ(main.nextIndex(), 2u);
    stage.bringDown(2);
    ASSERT_TRUE(main.segmentViews()[0]->appendedRemainderView());
    // 12 less 10 leaves 2, and with the 3 beside it the working number is 23; nextIndex moves on
    // to 3.
    EXPECT_EQ(main.segmentViews()[0]->appendedRemainderView()->number(), 23);
    EXPECT_EQ(main.nextIndex(), 3u);
    EXPECT_EQ(stage.recorder->count("droppedDigit"), 1u);
    EXPECT_THAT(digitsOf(stage.dividend()), ElementsAre(1, 2, 3, 4)) << "the dividend keeps its digits";

    // 23 already reaches 5: no digit joins it.
    stage.bringDown(3);
    // Index 3 now matches nextIndex, yet bringDown still refuses because the working number 23 is
    // not less than the divisor 5.
    EXPECT_EQ(main.segmentViews()[0]->appendedRemainderView()->number(), 23);
    EXPECT_EQ(main.nextIndex(), 3u);

    // The divisor over 23 starts the next row.
    stage.dragDivisorOver(*main.segmentViews()[0]->appendedRemainderView(), 1);
    ASSERT_EQ(main.segmentViews().size(), 2u);
    EXPECT_EQ(main.segments()[1]->aboveExpr()->coef(), 23);
    stage.choose(4);
    EXPECT_EQ(stage.quotient(), 24);
}

// A first row ending at index 2 would cover 123; it is refused even though it reaches 5, because
// the shorter 12 already does.
TEST(LDTouches, TheFirstRowIsTheShortestLeadingPart) {
    testing::LDStage stage;
    stage.start("5)1234");
    stage.dragDivisorOver(stage.dividend(), 2);
    EXPECT_TRUE(stage.main().segmentViews().empty()) << "12 already reaches 5";
    EXPECT_FALSE(stage.chooser());
}

// 1005 ÷ 5: the row over 10 takes the quotient digit 2 and leaves 0. The 0 brought down keeps the
// working number at 0, below 5, so bringDown appends a non-segment 0 to the quotient. The 5
// brought down next makes 5, which is not below 5, so no zero is added, and a second row over it
// gives 201.
TEST(LDTouches, AZeroBroughtDownWithoutARowOfItsOwn) {
    testing::LDStage stage;
    stage.start("5)1005");
    LDPlaygroundMain& main = stage.main();
    stage.dragDivisorOver(stage.dividend(), 1);
    stage.choose(2);
    stage.bringDown(2);
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    ASSERT_EQ(quotient.digitViews().size(), 3u);
    EXPECT_TRUE(quotient.digitViews()[2]->nonSegmentZero()) << "0 is less than 5";
    stage.bringDown(3);
    EXPECT_EQ(quotient.digitViews().size(), 3u) << "5 reaches 5: no zero";
    stage.dragDivisorOver(*main.segmentViews()[0]->appendedRemainderView(), 2);
    ASSERT_EQ(main.segmentViews().size(), 2u);
    EXPECT_EQ(main.segments()[1]->aboveExpr()->coef(), 5);
    stage.choose(1);
    EXPECT_EQ(stage.quotient(), 201);
    const auto& secondRow = main.segmentViews()[1]->aboveView()->digitViews();
    EXPECT_NEAR(centerOf(*secondRow.back()).x, main.getCenterXForColumn(3), 0.5) << "under the dividend's 5";
}

// touchBegan sets the pressed view's font to 1.2 times the base size. A lift with nothing picked
// up ends in touchEnded's tap branch, which sets the whole division back to the base size.
TEST(LDTouches, APressEnlargesWhatItHolds) {
    testing::LDStage stage;
    stage.start("5)1234");
    float base = stage.view->baseFontSize();
    const auto& one = *stage.dividend().digitViews()[0];
    stage.host.touchDown(centerOf(stage.divisor()));
    EXPECT_FLOAT_EQ(stage.divisor().digitViews()[0]->baseFontSize(), float(1.2 * double(base)));
    stage.host.touchUp(centerOf(stage.divisor()));
    EXPECT_FLOAT_EQ(stage.divisor().digitViews()[0]->baseFontSize(), base) << "lifted without a drag";

    stage.host.touchDown(centerOf(one));
    EXPECT_FLOAT_EQ(one.baseFontSize(), float(1.2 * double(base)));
    stage.host.touchUp(centerOf(one));
    EXPECT_FLOAT_EQ(one.baseFontSize(), base);

    // Once digits are used, a press on one of them, or on a row, enlarges nothing.
    stage.dragDivisorOver(stage.dividend(), 1);
    stage.choose(2);
    // Adding a row can refit the font, so the base size is read again before comparing.
    base = stage.view->baseFontSize();
    stage.host.touchDown(centerOf(one));
    EXPECT_FLOAT_EQ(one.baseFontSize(), base);
    stage.host.touchUp(centerOf(one));
    const ExprViewSegment& row = *stage.main().segmentViews()[0];
    stage.host.touchDown(centerOf(*row.productView()));
    EXPECT_FLOAT_EQ(row.productView()->digitViews()[0]->baseFontSize(), base);
    stage.host.touchUp(centerOf(*row.productView()));
}

// lastPoint is taken from the first move, then changes only after 15 points of horizontal travel
// in either direction. From x = 100, a move to 114 leaves it alone, 115 decides rightward (+1),
// and the return to 100 is another 15 and decides leftward (-1).
TEST(LDTouches, TheDragDecidesItsDirectionEvery15Points) {
    testing::LDStage stage;
    stage.start("5)1234");
    LDPlaygroundMain& main = stage.main();
    main.touchMoved({100, 700});
    EXPECT_EQ(main.lastPoint(), core::Point(100, 700));
    main.touchMoved({114, 690});
    EXPECT_EQ(main.lastPoint(), core::Point(100, 700));
    main.touchMoved({115, 690});
    EXPECT_EQ(main.lastPoint(), core::Point(115, 690));
    EXPECT_EQ(main.currentDir().x, 1);
    main.touchMoved({100, 690});
    EXPECT_EQ(main.currentDir().x, -1);
    main.touchEnded({100, 690});
}

// A press 0.45 digit widths left of the 1's hitbox, followed by a one-point move, still picks the
// 1 up, so the dividend's hit test reaches that far beside a digit.
TEST(LDTouches, ADigitIsPickedUpHalfADigitBesideIt) {
    testing::LDStage stage;
    stage.start("5)1234");
    const auto& one = stage.dividend().digitViews()[0];
    const core::Rect box = one->getHitbox();
    const core::Point beside{box.minX() - 0.45f * box.width(), box.midY()};
    stage.host.touchDown(beside);
    stage.host.touchMove({beside.x, beside.y + 1});
    EXPECT_EQ(stage.main().agentExprView(), one);
    stage.host.touchUp({beside.x, beside.y + 1});
}

// A finger that goes a long way quickly leaves what it went down on with its first move, as what is
// left of many rows does on its way up to the "r": it is carried all the same.
TEST(LDTouches, AQuickFingerCarriesWhatItWentDownOn) {
    // 7 ÷ 2 with remainders: after the row, what is left is carried to the slot beside the "r" in
    // one long move. That first move already lands far from the piece, and touchMoved records it
    // as lastPoint, so only the fallback to where the finger went down finds the piece. Both
    // idioms run because their layouts differ.
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        testing::LDStage stage(idiom);
        const auto sevenByTwo = ExprLongDivision::longDivision(7, 2);
        sevenByTwo->setAcceptsRemainders(true);
        stage.start(sevenByTwo);
        stage.workRow(0, 3);
        ASSERT_TRUE(stage.main().remainderMode());
        stage.leap(centerOf(stage.working()), stage.remainderSlot());
        EXPECT_EQ(sevenByTwo->remainder()->coef(), 1);
        EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    }
}

// One remainder case: the division's text, the index where the first row ends, the quotient digit
// chosen for it, the quotient expected after the next digit comes down, and the remainder
// expected.
struct RemainderCase {
    const char* text;
    size_t firstRowEnd; // the last dividend digit the first row takes
    uint32_t digit;
    int32_t quotient;
    int32_t remainder;
};

class WhatIsLeft : public ::testing::TestWithParam<RemainderCase> {};

// After a row that leaves 0, the digit brought down shows "01": the remainder is the 1, not the 0
// hidden under it.
TEST_P(WhatIsLeft, IsTheRemainder) {
    // "5)101": the row over 10 takes 2 and leaves 0, and bringing down the 1 gives 01, below 5, so
    // a 0 joins the quotient (20) and the remainder is 1. "5)52": the row over 5 takes 1, the 2
    // comes down, the quotient becomes 10 and the remainder is 2.
    const RemainderCase& c = GetParam();
    testing::LDStage stage;
    const auto division = ExprLongDivision::fromString(c.text);
    division->setAcceptsRemainders(true);
    stage.start(division);
    stage.dragDivisorOver(stage.dividend(), c.firstRowEnd);
    stage.choose(c.digit);
    stage.bringDown(c.firstRowEnd + 1);
    EXPECT_EQ(stage.quotient(), c.quotient);
    LDPlaygroundMain& main = stage.main();
    // Remainder mode is switched on directly on both the main and the division view, and
    // moveToPivot lays everything out before the remainder is dragged.
    main.setRemainderMode(true);
    stage.head().setRemainderModeActive(true);
    main.moveToPivot();
    stage.dragRemainder();
    EXPECT_EQ(division->remainder()->coef(), c.remainder);
    EXPECT_EQ(stage.recorder->count("droppedRemainder"), 1u);
    ASSERT_TRUE(stage.head().remainderView());
    EXPECT_EQ(stage.head().remainderView()->solo()->coef(), c.remainder);
}

INSTANTIATE_TEST_SUITE_P(LDTouches, WhatIsLeft,
                         ::testing::Values(RemainderCase{"5)101", 1, 2, 20, 1}, RemainderCase{"5)52", 0, 1, 10, 2}));

// The divisor is held over the 1, which is refused, and then lifted; settleDrop animates it home.
// Two tenths of a second later its presentation frame must lie strictly between home and the drop
// point.
TEST(LDTouches, ARefusedDropGlidesBack) {
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        testing::LDStage stage(idiom);
        stage.start("5)1234");
        const core::Point home = centerOf(stage.divisor());
        stage.dragDivisorOver(stage.dividend(), 0, false);
        const core::Point dropped = centerOf(stage.divisor());
        stage.host.touchUp(dropped);
        stage.host.advance(0.2);
        const core::Rect shown = stage.divisor().digitViews()[0]->getViewList().front()->presentationFrame();
        const auto picture =
            stage.render(idiom == ui::Idiom::Phone ? "ld-refused-drop-phone" : "ld-refused-drop-tablet");
        EXPECT_GT(shown.midX(), home.x + 1) << "on its way back";
        EXPECT_LT(shown.midX(), dropped.x - 1);
        // The rendered picture must show ink covering at least a twentieth of that frame's area,
        // so the digit is drawn while it moves, not only its model frame.
        EXPECT_GT(testing::inkIn(*picture, shown), int(shown.width() * shown.height() / 20));
        stage.host.advance(1);
        EXPECT_NEAR(centerOf(stage.divisor()).x, home.x, 0.5);
    }
}

} // namespace
} // namespace zm
