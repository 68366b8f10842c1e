/*
 * Tests ExprViewSegment against a staged long division: the fixture shows the head of 1234 ÷ 5 and
 * then its second row at column 2. The tests cover where the row's parts land on the grid, how a
 * brought-down digit extends the working number, which divisor drops start a next row, the drop
 * slot, and highlight sweeps. They also cover picking up the remainder and the placements the row
 * refuses. The bringDown helper follows the order a caller must use: accept the digit, re-place
 * the row, then show the appended view. DropCase runs the same divisor-drop test over several
 * brought-down digits and lit patterns.
 */
#include "longdivision/views/ExprViewSegment.h"

#include "longdivision/testing/LongDivisionStage.h"
#include "platform/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::centerOf;

// 1234 ÷ 5 with its second row (23, product 20, difference 3) placed at column 2.
class SegmentRow : public ::testing::Test {
protected:
    // The head goes on screen first, because columnX and the re-placement in bringDown read their
    // column centres from the head's grid.
    SegmentRow() {
        stage.showHead(division);
        // Segment 1 of 1234 ÷ 5 is 23: 12 − 10 leaves 2, and the 3 brought down makes 23, with
        // product 20 and difference 3; at column 2 the digits 2 and 3 sit in columns 1 and 2.
        row = stage.showRow(division->getSegmentAtIndex(1), 2, kRowY);
    }

    float columnX(int32_t column) const { return stage.head->getCenterXForColumn(column); }

    // Brings down a digit beside the row's working digits.
    void bringDown(int32_t value) {
        auto digit = stage.digit(value);
        // acceptDropDownDigit only builds the appended view, so the row must be placed again
        // before the new view is shown, or the new digit would have no position.
        row->acceptDropDownDigit(digit);
        row->moveToCenterY(kRowY, 2, *stage.head);
        stage.playgroundView->showExprView(row->appendedRemainderView().get());
    }

    static constexpr float kRowY = 300;
    testing::LongDivisionStage stage;
    std::shared_ptr<ExprLongDivision> division = ExprLongDivision::longDivision(1234, 5);
    std::shared_ptr<ExprViewSegment> row;
};

TEST_F(SegmentRow, StandsOnTheGrid) {
    // r is the height of one row and g is the host's gap; the rule's offset below is made from
    // these two.
    const float r = row->rowHeight(), g = stage.playgroundView->space();
    const auto& above = row->aboveView()->digitViews();
    EXPECT_NEAR(centerOf(*above[0]).x, columnX(1), 0.01);
    EXPECT_NEAR(centerOf(*above[1]).x, columnX(2), 0.01);
    EXPECT_NEAR(centerOf(*above[1]).y, kRowY, 0.01);
    const auto& product = row->productView()->digitViews();
    EXPECT_NEAR(centerOf(*product[0]).x, columnX(1), 0.01);
    EXPECT_NEAR(centerOf(*product[1]).y, kRowY + r, 0.01);
    EXPECT_NEAR(row->minusView()->frame().maxX(), row->productView()->getPointAtPosition(AnchorMiddleLeft).x, 0.01);
    const core::Point productTopRight = row->productView()->getPointAtPosition(AnchorTopRight);
    const core::Rect rule = row->lineView()->frame();
    EXPECT_NEAR(rule.maxX(), productTopRight.x, 0.01);
    // The rule lies one row height plus two gaps below the product's top edge, with its right end
    // under the product's right end.
    EXPECT_NEAR(rule.minY(), productTopRight.y + r + 2 * g, 0.01);
    EXPECT_NEAR(rule.width(), row->minusView()->getWidth() + row->productView()->getWidth() + row->productView()->space(),
                0.01);
    // The rule's thickness is 5% of the difference's height.
    EXPECT_NEAR(rule.height(), 0.05 * row->differenceView()->getHeight(), 0.01);
    const auto& difference = row->differenceView()->digitViews();
    // 23 − 20 leaves a single digit, 3.
    ASSERT_EQ(difference.size(), 1u);
    EXPECT_NEAR(centerOf(*difference[0]).x, columnX(2), 0.01);
    EXPECT_NEAR(centerOf(*difference[0]).y, rule.minY() + r / 2, 0.01);
}

TEST_F(SegmentRow, BroughtDownDigitsTakeTheNextColumns) {
    bringDown(4);
    ASSERT_TRUE(row->appendedRemainderView());
    // The difference 3 followed by the brought-down 4 reads 34, and it fills columns 2 and 3.
    EXPECT_EQ(row->appendedRemainderView()->number(), 34);
    const auto& digits = row->appendedRemainderView()->digitViews();
    EXPECT_NEAR(centerOf(*digits[0]).x, columnX(2), 0.01);
    EXPECT_NEAR(centerOf(*digits[1]).x, columnX(3), 0.01);
    // The difference's own label is off screen, because the appended view now stands in its place.
    EXPECT_FALSE(row->differenceView()->getViewList()[0]->superview());
    const ViewList shown = row->getViewList();
    EXPECT_NE(std::ranges::find(shown, digits[1]->getViewList()[0]), shown.end());
}

TEST_F(SegmentRow, AZeroDifferenceStaysBeforeTheDigit) {
    // The first row of 1005 ÷ 5 is 10 − 10, which leaves 0.
    auto zeroRow = stage.showRow(ExprLongDivision::longDivision(1005, 5)->getFirstSegment(), 1, 500);
    zeroRow->acceptDropDownDigit(stage.digit(5));
    // Two labels are listed because the appended view keeps the leading 0 on screen.
    EXPECT_EQ(zeroRow->appendedRemainderView()->getViewList().size(), 2u) << "05";
}

struct DropCase {
    std::vector<int32_t> brought;     // digits brought down
    std::vector<bool> lit;            // which appended digits are lit
    std::optional<int32_t> nextAbove; // the next row's partial dividend, none when refused
};

// Each case runs on a fresh SegmentRow fixture.
class DivisorDrops : public SegmentRow, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DivisorDrops, NeedTheFirstSignificantDigitAndEnough) {
    const DropCase& c = GetParam();
    // 0 then a 5 is the row of 1005 ÷ 5; everything else the row 23 of 1234 ÷ 5.
    std::shared_ptr<ExprViewSegment> target = row;
    // A leading 5 selects the zero-difference row of 1005 ÷ 5, whose appended number then reads
    // 05.
    if (!c.brought.empty() && c.brought.front() == 5)
        target = stage.showRow(ExprLongDivision::longDivision(1005, 5)->getFirstSegment(), 1, 500);
    for (int32_t value : c.brought)
        target->acceptDropDownDigit(stage.digit(value));
    const auto& working = target->workingView().digitViews();
    // Digits are lit directly by index, in place of a divisor sweep.
    for (size_t i = 0; i < c.lit.size(); ++i) {
        if (c.lit[i])
            working[i]->highlight();
    }
    // The head's divisor, 5, is dropped over the working digits.
    const auto next = target->droppedDenominator(*stage.head->denominatorView());
    ASSERT_EQ(next != nullptr, c.nextAbove.has_value());
    if (next) {
        EXPECT_EQ(next->aboveExpr()->coef(), *c.nextAbove);
        EXPECT_EQ(next->denominator(), target->segment()->denominator());
        EXPECT_EQ(next->multiple()->coef(), 0) << "left for the chooser";
    }
}

// Both digits of 34 lit gives 34 ≥ 5, so a row of 34 follows; skipping the 3 or stopping at it (3
// < 5) is refused, as is lighting nothing; in 05 the leading 0 may stay dark, and the lit 5 alone
// reaches 5.
INSTANTIATE_TEST_SUITE_P(ExprViewSegment, DivisorDrops,
                         ::testing::Values(DropCase{{4}, {true, true}, 34}, DropCase{{4}, {false, true}, {}},
                                           DropCase{{4}, {true, false}, {}}, DropCase{{}, {true}, {}},
                                           DropCase{{4}, {false, false}, {}}, DropCase{{5}, {false, true}, 5}));

TEST_F(SegmentRow, TheDropSlotIsOneWidthRightOfTheWorkingDigits) {
    const core::Rect working = row->differenceView()->getHitbox();
    auto dragged = stage.digit(4);
    // The slot is the working digits' box moved one width to the right, so this point is the
    // middle of the slot.
    dragged->moveTo({working.maxX() + working.width() / 2, working.midY()}, AnchorCenter);
    EXPECT_TRUE(row->validateDropDownDigit(*dragged));
    dragged->moveTo({working.midX(), working.midY() - 300}, AnchorCenter);
    EXPECT_FALSE(row->validateDropDownDigit(*dragged));
    // Covering only the working digit itself, narrower than it, does not reach the slot.
    auto narrow = stage.digit(1);
    // A 10-point digit centred on the working digit is narrower than it and does not reach past
    // its right edge.
    narrow->setFontSize(10, false);
    narrow->moveTo({working.midX(), working.midY()}, AnchorCenter);
    EXPECT_FALSE(row->validateDropDownDigit(*narrow));
}

TEST_F(SegmentRow, OnlyATermViewIsBroughtDown) {
    // Neither a product view nor a new digits view is a term view, so both are ignored.
    row->acceptDropDownDigit(row->productView());
    row->acceptDropDownDigit(ExprViewSoloistDigits::create(4, *stage.playgroundView));
    EXPECT_FALSE(row->appendedRemainderView());
}

TEST_F(SegmentRow, ASweepLeavesTheCrossedDigitsLit) {
    bringDown(4);
    const auto& digits = row->appendedRemainderView()->digitViews();
    const core::Rect first = digits[0]->getHitbox(), second = digits[1]->getHitbox();
    // Sweeping from the first digit to the second lights both of them.
    row->checkHighlight(first);
    row->checkHighlight(second);
    EXPECT_TRUE(digits[0]->isHighlighted());
    EXPECT_TRUE(digits[1]->isHighlighted());
    // Once the rect lies three widths further right, only the last lit digit goes dark.
    row->checkHighlight(second.offsetBy(3 * second.width(), 0));
    EXPECT_TRUE(digits[0]->isHighlighted());
    EXPECT_FALSE(digits[1]->isHighlighted()) << "the last lit digit follows the divisor";
}

TEST_F(SegmentRow, RemainderPickUpAndPlacement) {
    const core::Rect difference = row->differenceView()->getHitbox();
    // A point 0.45 widths out lies inside the half-width margin around the difference, while 0.55
    // widths lies outside it.
    EXPECT_EQ(row->getRemainderViewFromPoint({difference.minX() - difference.width() * 0.45f, difference.midY()}),
              row->differenceView());
    EXPECT_FALSE(row->getRemainderViewFromPoint({difference.maxX() + difference.width() * 0.55f, difference.midY()}));
    core::LogCapture log;
    // Only the centre anchor writes to the log; after both calls, the difference's x has not
    // moved.
    row->moveTo({0, 0}, AnchorCenter);
    row->moveTo({0, 0}, AnchorTopRight);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "need to use AnchorTopRight for ExprViewSegment");
    EXPECT_NEAR(centerOf(*row->differenceView()).x, difference.midX(), 0.01) << "nothing placed";
    row->moveAnswerToBottomLeft({0, 500});
    EXPECT_EQ(row->differenceView()->getHitbox(), difference) << "nothing moved";
    row->moveEverythingToY(50);
    EXPECT_NEAR(row->minusView()->center().y, 50, 0.01);
}

TEST_F(SegmentRow, WhatIsLeftIsTheAppendedNumberOnceDigitsAreBroughtDown) {
    // 101 ÷ 5: the row 10 leaves 0, and the 1 brought down shows 01; what is left is 1, not the hidden
    // 0 under it.
    auto zeroRow = stage.showRow(ExprLongDivision::longDivision(101, 5)->getFirstSegment(), 1, 500);
    zeroRow->acceptDropDownDigit(stage.digit(1));
    // The row is placed after the drop so that the appended digits have positions before the
    // pick-up.
    zeroRow->moveToCenterY(500, 1, *stage.head);
    const auto picked = zeroRow->getRemainderViewFromPoint(centerOf(*zeroRow->appendedRemainderView()));
    ASSERT_EQ(picked, zeroRow->appendedRemainderView());
    EXPECT_EQ(picked->number(), 1);
}

} // namespace
} // namespace zm
