/*
 * Drives the decimal-point shifter through a test stage. Starting a division whose divisor has a
 * point opens a modal PlaygroundBeginningDecimal. Its slider moves the divisor's point among the
 * divisor's gaps and carries the dividend's point along with it, and its go button closes the
 * shifter once the divisor is whole. The Shifter fixture reaches the modal through the stage's
 * view and sends slider and button actions the way a touch would, advancing the host one step
 * after each so their effects land before the checks. Later steps work the remaining rows through
 * the stage and read the quotient's digits and point, and a parameterised suite renders the
 * shifter mid-slide on a phone and on a tablet.
 */
#include "longdivision/PlaygroundBeginningDecimal.h"

#include "longdivision/testing/LDStage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "playground/views/Fonts.h"
#include "playground/views/OpSlider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAre;
using testing::centerOf;

// The division's mark for a number with no point, which the dividend reads after the shifter
// closes; the digit views use ExprViewSoloistDigits::kNoDot for the same case.
constexpr uint32_t kNone = ExprLongDivision::kNone;

// A division whose numbers carry points: the digits, and how many of them stand before the point.
std::shared_ptr<ExprLongDivision> pointed(int64_t dividend, uint32_t dividendPoint, int64_t divisor,
                                          uint32_t divisorPoint) {
    auto division = ExprLongDivision::longDivision(dividend, divisor);
    // A position counts the digits before the point, so pointed(75, 1, 25, 1) is 7.5 ÷ 2.5, and
    // kNone leaves that number without a point.
    division->setNumeratorDotPosition(dividendPoint);
    division->setDenominatorDotPosition(divisorPoint);
    return division;
}

// Reads each digit view's coefficient in view order, so a dividend showing 3, 5, 0 compares as {3,
// 5, 0}, and a quotient's leading zeros appear as 0 entries.
std::vector<int32_t> digitsOf(const ExprViewSoloistDigits& number) {
    std::vector<int32_t> digits;
    for (const auto& digit : number.digitViews())
        digits.push_back(digit->solo()->coef());
    return digits;
}

// The stage is tablet by default; ShifterOnAPhone passes the phone idiom so the same tests lay out
// for the smaller screen.
class Shifter : public ::testing::Test {
protected:
    explicit Shifter(ui::Idiom idiom = ui::Idiom::Tablet)
        : stage(idiom) {}

    // Dereferences the modal cast to the shifter, so it may only be called while open() holds;
    // once go closes the shifter, that cast comes back empty.
    PlaygroundBeginningDecimal& shifter() const {
        return *std::dynamic_pointer_cast<PlaygroundBeginningDecimal>(stage.view->modalPlayground());
    }
    bool open() const { return bool(std::dynamic_pointer_cast<PlaygroundBeginningDecimal>(stage.view->modalPlayground())); }

    // The slider dragged to `value` and let go, through its actions.
    void slideTo(float value) {
        OpSlider& slider = *shifter().slider();
        slider.setValue(value);
        slider.sendActions(ui::ControlEvent::ValueChanged);
        // TouchUpInside is the release that snaps the slider to the nearest gap; ValueChanged
        // alone moves the points without snapping, which ThePointPassesAGapAtItsMiddleOnALowArc
        // relies on.
        slider.sendActions(ui::ControlEvent::TouchUpInside);
        stage.host.advance(1);
    }
    void hitGo() {
        shifter().goButton()->sendActions(ui::ControlEvent::TouchUpInside);
        stage.host.advance(1);
    }

    // Built with the fixture's idiom; each test starts its division on it and reads the host, the
    // view and the recorder through it.
    mutable testing::LDStage stage;
};

// 7.5 ÷ 2.5: the slider value is the divisor's gap index over its gap count less one, so 0.5 is
// gap 1 of 3. Moving to 1 shifts both points one gap right, giving 75 ÷ 25, and a quotient digit
// of 3 finishes it.
TEST_F(Shifter, TwoAndAHalfIntoSevenAndAHalf) {
    const auto division = stage.start(pointed(75, 1, 25, 1));
    ASSERT_TRUE(open()) << "a pointed divisor opens the shifter at once";
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 0.5f);
    EXPECT_EQ(shifter().offset(), 0);
    EXPECT_EQ(shifter().numerPoints().size(), 3u);
    EXPECT_FALSE(stage.main().decimalMode());
    slideTo(1);
    EXPECT_EQ(stage.divisor().dotPosition(), 2u);
    EXPECT_EQ(stage.dividend().dotPosition(), 2u);
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 1);
    hitGo();
    EXPECT_FALSE(open());
    // Closing records foundInitialDecimal once and hides both drawn points, and it clears the
    // dividend's model position.
    EXPECT_EQ(stage.recorder->count("foundInitialDecimal"), 1u);
    EXPECT_EQ(stage.dividend().dotPosition(), ExprViewSoloistDigits::kNoDot) << "whole";
    EXPECT_EQ(stage.divisor().dotPosition(), ExprViewSoloistDigits::kNoDot);
    EXPECT_EQ(division->numeratorDotPosition(), kNone);
    EXPECT_EQ(division->denominatorDotPosition(), 1u) << "kept, so that the division shown again shifts again";
    // The pole that marks the point in the main view is taken down along with the shifter.
    EXPECT_FALSE(stage.main().dotPoleView()->superview());
    stage.workRow(1, 3);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
}

// A slider left between gaps is refused. The value 0.99 is set without the release action, so it
// never snaps; go then records one error step and the shifter stays open.
TEST_F(Shifter, OnlyTheRightEndIsTaken) {
    stage.start(pointed(75, 1, 25, 1));
    slideTo(0.99f);
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 1) << "let go, it snaps to the nearest gap";
    shifter().slider()->setValue(0.99f);
    hitGo();
    EXPECT_TRUE(open());
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 1u);
    // The points stay where the slider took them.
    EXPECT_EQ(stage.dividend().dotPosition(), 2u);
}

// 3 ÷ .5: a one-digit divisor has two gaps, so 0.4 snaps back to the left gap and 0.6 snaps
// forward to the right one, which moves its point to 1.
TEST_F(Shifter, AOneDigitDivisorWithItsPointInFront) {
    stage.start(pointed(3, 1, 5, 0));
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 0);
    EXPECT_EQ(shifter().denomPoints().size(), 2u);
    slideTo(0.4f);
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 0);
    slideTo(0.6f);
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 1);
    EXPECT_EQ(stage.divisor().dotPosition(), 1u);
}

// Unsnapped, the dot is drawn between gaps. At 0.75, midway from gap 1 to gap 2, it sits at their
// mean x and dips below the line, while the model takes the nearest gap.
TEST_F(Shifter, ThePointPassesAGapAtItsMiddleOnALowArc) {
    stage.start(pointed(75, 1, 25, 1));
    const auto& gaps = shifter().numerPoints();
    OpSlider& slider = *shifter().slider();
    slider.setValue(0.75f);
    slider.sendActions(ui::ControlEvent::ValueChanged);
    const core::Point shown = shifter().numerDotView()->getPointAtPosition(AnchorBottomLeft);
    EXPECT_NEAR(shown.x, (gaps[1].x + gaps[2].x) / 2, 0.5);
    EXPECT_NEAR(shown.y, gaps[1].y + stage.head().rowHeight() / 4, 0.5) << "a quarter of a row below the line";
    EXPECT_EQ(stage.dividend().dotPosition(), 1u) << "the nearest gap: halfway counts for the one before";
    slider.setValue(0.8f);
    slider.sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_EQ(stage.dividend().dotPosition(), 2u);
}

// 1.25 into 3.5: the dividend's point goes one gap past its last digit, which brings a 0; decimal places
// wait for the shifter to close.
TEST_F(Shifter, OneAndAQuarterIntoThreeAndAHalf) {
    const auto division = stage.start(pointed(35, 1, 125, 1));
    EXPECT_FALSE(stage.main().decimalMode()) << "35 < 125, yet decimal places wait for the shifter";
    EXPECT_THAT(digitsOf(stage.dividend()), ElementsAre(3, 5));
    slideTo(1);
    EXPECT_EQ(stage.dividend().dotPosition(), 3u) << "one gap past the 5";
    hitGo();
    // Go pads the dividend with the 0 the point passed, so 3.5 becomes 350 against 125. The
    // quotient then works out as 2.8, with the point after its third digit.
    EXPECT_THAT(digitsOf(stage.dividend()), ElementsAre(3, 5, 0));
    EXPECT_EQ(division->numerator(), 350);
    EXPECT_EQ(division->numeratorDotPosition(), kNone);
    stage.workRow(2, 2);
    EXPECT_TRUE(stage.main().decimalMode());
    stage.bringNext();
    stage.workRow(3, 8);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_THAT(digitsOf(*stage.head().answerView()), ElementsAre(0, 0, 2, 8));
    EXPECT_EQ(stage.head().answerView()->dotPosition(), 3u) << "2.8";
}

// 7.5 ÷ 12.5: the dividend's point starts left of the divisor's; its gaps reach left of its first digit.
TEST_F(Shifter, ADividendPointLeftOfTheDivisorsStaysOnTheScreen) {
    // With the dividend's point at 1 and the divisor's at 2, the offset is -1, and the dividend
    // gets a fourth gap one column left of its 7.
    stage.start(pointed(75, 1, 125, 2));
    EXPECT_EQ(shifter().offset(), -1);
    const auto& gaps = shifter().numerPoints();
    ASSERT_EQ(gaps.size(), 4u);
    EXPECT_NEAR(gaps[1].x - gaps[0].x, stage.head().colWidth(), 0.5) << "a column left of the first digit";
    // At slider 0 the dividend's point goes to that extra gap; its label still stays inside the
    // view, and its position reads 0.
    slideTo(0);
    const core::Rect label = shifter().numerDotView()->frame();
    EXPECT_TRUE(stage.view->bounds().contains(label));
    EXPECT_EQ(stage.dividend().dotPosition(), 0u) << "no position below the first digit";
    // At 1 the numbers become 75 and 125, so one worked row gives the quotient 0.6.
    slideTo(1);
    hitGo();
    stage.workRow(2, 6);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_THAT(digitsOf(*stage.head().answerView()), ElementsAre(0, 0, 6));
    EXPECT_EQ(stage.head().answerView()->dotPosition(), 2u) << "0.6";
}

// A dividend without a point counts as pointed after its 75, so the offset is 0. The slider starts
// at 2/3, which is gap 2 of the divisor's four, and moving to 1 makes 750 ÷ 125.
TEST_F(Shifter, ADividendWithoutAPointHasItAfterItsLastDigit) {
    const auto division = stage.start(pointed(75, kNone, 125, 2));
    EXPECT_EQ(shifter().offset(), 0);
    EXPECT_FLOAT_EQ(shifter().slider()->value(), 2.0f / 3);
    slideTo(1);
    hitGo();
    EXPECT_EQ(division->numerator(), 750);
    stage.workRow(2, 6);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
}

// 7.80 ÷ 0.1 is 78.0 ÷ 1, exact with no row after the point: the point stands in the quotient as it
// ends, over the dividend's moved one (78.0, where it read 780).
TEST_F(Shifter, AnExactDivisionWhosePlacesAreZerosReadsWithItsPoint) {
    stage.start(pointed(780, 1, 1, 0));
    slideTo(1);
    hitGo();
    // The divisor 0.1 becomes 1, so the dividend's point moves from after the 7 to after the 8.
    EXPECT_EQ(stage.dividend().dotPosition(), 2u);
    stage.workRow(0, 7);
    stage.bringNext();
    stage.workRow(1, 8);
    stage.bringNext();
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.quotient(), 780);
    EXPECT_EQ(stage.head().answerView()->dotPosition(), 2u);
    EXPECT_FALSE(stage.head().answerView()->hideDotView()) << "78.0";
}

// 3.77 ÷ 0.5 is 37.7 ÷ 5: decimal places keep the dividend's point, and the quotient is 7.54.
TEST_F(Shifter, DecimalPlacesKeepThePointTheDividendHas) {
    stage.start(pointed(377, 1, 5, 0));
    slideTo(1);
    hitGo();
    EXPECT_EQ(stage.dividend().dotPosition(), 2u);
    stage.workRow(1, 7);
    stage.bringNext();
    stage.workRow(1, 5);
    EXPECT_TRUE(stage.main().decimalMode());
    EXPECT_EQ(stage.dividend().dotPosition(), 2u) << "37.70, not 377.0";
    stage.bringNext();
    stage.workRow(1, 4);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.quotient(), 754);
    EXPECT_EQ(stage.head().answerView()->dotPosition(), 2u) << "7.54";
}

class ShifterOnAPhone : public Shifter {
protected:
    ShifterOnAPhone()
        : Shifter(ui::Idiom::Phone) {}
};

// On a phone the go button takes a fixed 100 × 50 frame with a 50-point Georgia title, and both
// the button and the slider must fit inside the view.
TEST_F(ShifterOnAPhone, ButtonAndSlider) {
    stage.start(pointed(75, 1, 25, 1));
    EXPECT_EQ(shifter().goButton()->frame().size, core::Size(100, 50));
    EXPECT_EQ(shifter().goButton()->titleLabel().font(), fontNamed(kGeorgia, 50));
    EXPECT_TRUE(stage.view->bounds().contains(shifter().goButton()->frame()));
    EXPECT_TRUE(stage.view->bounds().contains(shifter().slider()->frame()));
}

// One rendering per idiom; name is the picture's name and, past its first 11 characters, the
// test's suffix.
struct PictureCase {
    ui::Idiom idiom;
    const char* name;
};

class ShifterPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ShifterPictures, ThePointsMidSlide) {
    const PictureCase& c = GetParam();
    testing::LDStage stage(c.idiom);
    stage.start(pointed(35, 1, 125, 1));
    auto& shifter = *std::dynamic_pointer_cast<PlaygroundBeginningDecimal>(stage.view->modalPlayground());
    shifter.slider()->setValue(0.5f);
    shifter.slider()->sendActions(ui::ControlEvent::ValueChanged);
    // Advances 0.2 s so the moving points are caught partway. Each dot label must then lie on
    // screen with ink in it, and the button and the slider must each show more than 20 of ink.
    stage.host.advance(0.2);
    const auto picture = stage.render(c.name);
    for (const auto* label : {shifter.numerDotView().get(), shifter.denomDotView().get()}) {
        const core::Rect box = label->frame();
        EXPECT_TRUE(stage.view->bounds().contains(box));
        EXPECT_GT(testing::inkIn(*picture, box), 0);
    }
    EXPECT_GT(testing::inkIn(*picture, shifter.goButton()->frame()), 20);
    EXPECT_GT(testing::inkIn(*picture, shifter.slider()->frame()), 20);
}

// The name generator drops the shared "ld-shifter-" prefix, leaving phone and tablet.
INSTANTIATE_TEST_SUITE_P(PlaygroundBeginningDecimal, ShifterPictures,
                         ::testing::Values(PictureCase{ui::Idiom::Phone, "ld-shifter-phone"},
                                           PictureCase{ui::Idiom::Tablet, "ld-shifter-tablet"}),
                         [](const auto& info) { return std::string(info.param.name + 11); });

} // namespace
} // namespace zm
