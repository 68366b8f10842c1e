/*
 * gtest cases for the long-division view, run on a headless host through the LDStage helper. They
 * cover loading from the interface file, refusing problems that are not divisions, touch routing,
 * rendered layouts whose digits must lie inside the view and carry ink, saved rows and remainders
 * that come back, a pointed divisor worked through the shifter, and the point band and repeating
 * bar. brightestIn and lowestInkRow read pixels of the rendered images, and the parameterised
 * suites repeat the picture checks for phone and tablet.
 */
#include "longdivision/LDPlaygroundView.h"

#include "longdivision/PlaygroundBeginningDecimal.h"
#include "longdivision/testing/LDStage.h"
#include "longdivision/testing/LongDivisionStage.h"
#include "platform/core/FileLocations.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ViewController.h"
#include "playground/PlaygroundMain.h"
#include "playground/views/OpSlider.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::centerOf;

// The class must be registered before the controller loads the interface file; the 480 × 320 frame
// comes from the phone layout.
TEST(LDPlaygroundView, ComesFromItsInterfaceFileWithItsDefaults) {
    host::HeadlessHost host(ui::Device{ui::Idiom::Phone, 1});
    registerLongDivisionClasses(ui::ClassRegistry::shared());
    ui::InterfaceLoader::SharedOverride loader({core::FileLocations::shared().resources / "interface", ui::Idiom::Phone});
    auto controller = ui::ViewController::create();
    controller->setNibName("LDPlaygroundView");
    auto view = std::dynamic_pointer_cast<LDPlaygroundView>(controller->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), core::Rect(0, 0, 480, 320));
    EXPECT_EQ(view->expressionColor(), core::Color::white());
    EXPECT_EQ(view->veilColor(), core::Color::rgba(0, 0, 0, 0.75f));
    EXPECT_EQ(view->baseFontSize(), 57);
    EXPECT_FALSE(view->drawingView());
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_FALSE(view->playgroundMain());
}

TEST(LDPlaygroundView, OnlyALongDivisionIsShown) {
    testing::LDStage stage;
    stage.start("5)1234");
    // Held weakly, so the test itself does not keep the first playground alive.
    const std::weak_ptr<LDPlaygroundMain> first = stage.view->playgroundMain();
    // A lone number is not a long division, so setNewProblem returns after clearing.
    stage.view->setNewProblem(ExprSoloist::soloWithCoef(3), false);
    EXPECT_TRUE(stage.view->subviews().empty());
    EXPECT_EQ(stage.view->playgroundMain(), first.lock()) << "the old playground stays set, with nothing shown";
    stage.start("7)100");
    stage.host.advance(1);
    EXPECT_TRUE(first.expired()) << "a new problem frees the old playground";
    EXPECT_EQ(stage.main().longDivisionExpr()->description(), "7)100");
}

TEST(LDPlaygroundView, TouchesBeforeAProblemAndTwoFingerMovesReachNothing) {
    testing::LDStage stage;
    stage.host.touchDown({100, 100});
    stage.host.advance(0.1);
    stage.host.touchMove({150, 150});
    stage.host.touchUp({150, 150});
    stage.host.advance(0.5);
    stage.start("5)1234");
    const core::Point divisor = centerOf(*stage.head().denominatorView());
    stage.host.touchDown(divisor, 0);
    // The second finger lands 200 points to the right, so both fingers are down together.
    stage.host.touchDown({divisor.x + 200, divisor.y}, 1);
    stage.host.advance(0.05);
    const std::vector<ui::Window::TouchInput> together{{0, ui::TouchPhase::Moved, {divisor.x + 100, divisor.y + 100}},
                                                       {1, ui::TouchPhase::Moved, {divisor.x + 300, divisor.y + 100}}};
    // Both moves are sent in one call, so touchesMoved sees a set of two and ignores it. No agent
    // view is then picked up.
    stage.host.window().dispatchTouches(together, stage.host.now());
    stage.host.advance(0.05);
    EXPECT_FALSE(stage.main().agentExprView());
    stage.host.touchUp(divisor, 0);
    stage.host.touchUp({divisor.x + 200, divisor.y}, 1);
}

// name is the file name the rendered picture is saved under.
struct PictureCase {
    ui::Idiom idiom;
    const char* text;
    const char* name;
};

class LDPictures : public ::testing::TestWithParam<PictureCase> {};

// Every digit of the dividend and divisor must lie inside the view and be inked over more than a
// twentieth of its hitbox; a 40 × 60 box needs more than 120.
TEST_P(LDPictures, TheDivisionIsLaidOutAndFitted) {
    const PictureCase& c = GetParam();
    testing::LDStage stage(c.idiom);
    stage.start(c.text);
    const auto picture = stage.render(c.name);
    ExprViewLongDivision& head = stage.head();
    std::vector<std::shared_ptr<ExprViewSoloist>> digits = head.numeratorView()->digitViews();
    digits.insert(digits.end(), head.denominatorView()->digitViews().begin(), head.denominatorView()->digitViews().end());
    for (const auto& digit : digits) {
        const core::Rect box = digit->getHitbox();
        EXPECT_TRUE(stage.view->bounds().contains(box)) << digit->solo()->coef();
        EXPECT_GT(testing::inkIn(*picture, box), int(box.width() * box.height() / 20)) << digit->solo()->coef();
    }
    EXPECT_GT(testing::inkIn(*picture, head.opViewDivide()->frame()), 0);
    // Fitted means wider than 30% of the view: above 144 on a 480-point width.
    EXPECT_GT(head.getWidth(), stage.view->bounds().width() * 0.3f) << "fitted, not left small";
}

// The name generator appends the case index, giving Phone0, Tablet1, Phone2 and Tablet3.
INSTANTIATE_TEST_SUITE_P(LDPlaygroundView, LDPictures,
                         ::testing::Values(PictureCase{ui::Idiom::Phone, "5)1234", "ld-5-1234-phone"},
                                           PictureCase{ui::Idiom::Tablet, "5)1234", "ld-5-1234-tablet"},
                                           PictureCase{ui::Idiom::Phone, "7)100", "ld-7-100-phone"},
                                           PictureCase{ui::Idiom::Tablet, "7)100", "ld-7-100-tablet"}),
                         [](const auto& info) { return std::string(info.param.idiom == ui::Idiom::Phone ? "Phone" : "Tablet") + std::to_string(info.index); });

// 1234 ÷ 5 saved with its three rows worked and remainders taken.
std::shared_ptr<ExprLongDivision> savedWithRemainder(int32_t remainder) {
    // Three finished segments are saved, so setNewProblem restores three rows.
    auto division = ExprLongDivision::fromString("5)1234");
    division->setAcceptsRemainders(true);
    division->setFinishedSegments(3);
    division->setRemainder(ExprSoloist::soloWithCoef(remainder));
    return division;
}

TEST(LDPlaygroundView, ASavedRemainderComesBackAfterTheRAndASavedZeroDoesNot) {
    // Each value gets its own stage. A saved 0 must leave remainderView null, while 4 shows 4.
    for (const int32_t saved : {4, 0}) {
        testing::LDStage stage;
        stage.start(savedWithRemainder(saved));
        EXPECT_EQ(stage.main().segmentViews().size(), 3u) << saved;
        EXPECT_FALSE(stage.view->modalVisible()) << saved;
        EXPECT_TRUE(stage.head().remainderLabel()->superview()) << saved;
        const auto& shown = stage.head().remainderView();
        // A missing remainder view counts as 0, so one check covers both cases.
        EXPECT_EQ(shown ? shown->solo()->coef() : 0, saved);
        EXPECT_EQ(bool(shown), saved != 0);
    }
}

// The shifter's slider to its end and let go, then "✓", through their actions.
void shiftToTheEnd(testing::LDStage& stage, PlaygroundBeginningDecimal& shifter) {
    // The value is set to exactly 1 because hitGo refuses any other value. The actions are sent
    // directly, so no touch is needed.
    shifter.slider()->setValue(1, false);
    shifter.slider()->sendActions(ui::ControlEvent::ValueChanged);
    shifter.slider()->sendActions(ui::ControlEvent::TouchUpInside);
    shifter.goButton()->sendActions(ui::ControlEvent::TouchUpInside);
    // Lets the snap and layout animations run to the end before the asserts.
    stage.host.advance(1);
}

// Rows already worked with a pointed divisor are the shifted numbers' rows: the shifter comes first,
// and the rows follow the shift (they used to be the unshifted dividend's, laid out and tested before
// the shifter opened, which started decimal places on 35 ÷ 125).
TEST(LDPlaygroundView, APointedDivisorIsShiftedBeforeTheRestoredRows) {
    // 3.5 ÷ 1.25, since a dot position counts the digits before the point. Moving the divisor's
    // point two places gives 125, and the dividend becomes 350.
    testing::LDStage stage;
    auto division = ExprLongDivision::longDivision(35, 125);
    division->setNumeratorDotPosition(1);
    division->setDenominatorDotPosition(1);
    division->setFinishedSegments(2);
    stage.start(division);
    const auto shifter = std::dynamic_pointer_cast<PlaygroundBeginningDecimal>(stage.view->modalPlayground());
    ASSERT_TRUE(shifter);
    // No rows exist and decimal mode is off until the shift is done.
    EXPECT_TRUE(stage.main().segmentViews().empty());
    EXPECT_FALSE(stage.main().decimalMode());
    // The dividend is still the unshifted 35; only hitGo appends the zero.
    EXPECT_EQ(division->numerator(), 35);
    shiftToTheEnd(stage, *shifter);
    ASSERT_FALSE(stage.view->modalVisible());
    // 350 ÷ 125 has one whole row, 350 -> 2; the test after it starts decimal places: 3500.
    ASSERT_EQ(stage.main().segmentViews().size(), 1u);
    EXPECT_EQ(stage.main().segmentViews()[0]->aboveView()->number(), 350);
    EXPECT_EQ(stage.quotient(), 2);
    EXPECT_TRUE(stage.main().decimalMode());
    EXPECT_EQ(division->numerator(), 3500);
    EXPECT_EQ(stage.dividend().dotPosition(), 3u);
}

class RestoredPictures : public ::testing::TestWithParam<ui::Idiom> {};

// Every number of the rows worked again, the quotient and the remainder after the "r" are drawn, on
// the screen.
TEST_P(RestoredPictures, RowsQuotientAndRemainderAreDrawn) {
    const ui::Idiom idiom = GetParam();
    testing::LDStage stage(idiom);
    stage.start(savedWithRemainder(4));
    const auto picture = stage.render(idiom == ui::Idiom::Phone ? "ld-restored-phone" : "ld-restored-tablet");
    ASSERT_TRUE(stage.head().remainderView());
    // Collects the quotient plus each row's product and working number, whose shown digits must
    // all be inside the view and inked.
    std::vector<const ExprViewSoloistDigits*> numbers{stage.head().answerView().get()};
    for (const auto& row : stage.main().segmentViews())
        numbers.insert(numbers.end(), {row->productView().get(), &row->workingView()});
    // The remainder label and the remainder digits are checked the same way.
    std::vector<core::Rect> boxes{stage.head().remainderLabel()->getHitbox(), stage.head().remainderView()->getHitbox()};
    // What each number shows: its digits but the leading zeros it keeps off the screen.
    for (const ExprViewSoloistDigits* number : numbers) {
        for (const auto& shown : number->getViewList())
            boxes.push_back(shown->frame());
    }
    for (const core::Rect& box : boxes) {
        EXPECT_TRUE(stage.view->bounds().contains(box)) << box.minX() << ", " << box.minY();
        EXPECT_GT(testing::inkIn(*picture, box), int(box.width() * box.height() / 20)) << box.minX() << ", " << box.minY();
    }
}

INSTANTIATE_TEST_SUITE_P(LDPlaygroundView, RestoredPictures, ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                         [](const auto& info) { return std::string(info.param == ui::Idiom::Phone ? "Phone" : "Tablet"); });

// The brightest channel value in `rect`, and the lowest row of ink in it (-1 without ink).
int brightestIn(const gfx::Image& image, const core::Rect& rect) {
    // The rectangle is rounded to whole pixels and clipped to the image, so a rectangle fully off
    // the image returns 0.
    int brightest = 0;
    const core::Rect area = rect.integral().intersected({0, 0, float(image.pixelWidth()), float(image.pixelHeight())});
    for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            const gfx::Pixel pixel = image.bitmap().pixel(x, y);
            brightest = std::max({brightest, int(pixel.red), int(pixel.green), int(pixel.blue)});
        }
    }
    return brightest;
}

int lowestInkRow(const gfx::Image& image, const core::Rect& rect) {
    const core::Rect area = rect.integral().intersected({0, 0, float(image.pixelWidth()), float(image.pixelHeight())});
    // Scans from the bottom row upward and returns the first row containing any ink pixel.
    for (int y = int(area.maxY()) - 1; y >= int(area.minY()); --y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            if (testing::isInk(image.bitmap().pixel(x, y)))
                return y;
        }
    }
    return -1;
}

std::string deviceName(ui::Idiom idiom) {
    return idiom == ui::Idiom::Phone ? "phone" : "tablet";
}

// The point band marks the dividend's point column from the top of the screen to the bottom; it lies
// beneath the numbers: the points, the bar and the digits it passes keep their full colour (it was
// put over them when decimal places began, greying the very point it marks).
void expectTheBandBeneath(const testing::LDStage& stage, const gfx::Image& picture) {
    const core::Rect band = stage.main().dotPoleView()->frame();
    ASSERT_TRUE(stage.main().dotPoleView()->superview());
    // Reads the top two pixel rows, inset by one pixel on each side to stay inside the band. The
    // tint must be above 0 and below 100.
    const int top = brightestIn(picture, {band.minX() + 1, 0, band.width() - 2, 2});
    EXPECT_GT(top, 0) << "the band shows";
    EXPECT_LT(top, 100) << "the band is a faint tint";
    // Where the band crosses the dividend's point, the division bar and any quotient point, some
    // pixel must still reach full brightness, 255.
    std::vector<std::shared_ptr<ui::View>> marks{stage.dividend().dotView(), stage.head().opViewDivide()};
    if (const auto& quotient = stage.head().answerView())
        marks.push_back(quotient->dotView());
    for (const auto& mark : marks) {
        const core::Rect crossed = mark->frame().intersected(band);
        ASSERT_FALSE(crossed.isEmpty()) << crossed.minX();
        EXPECT_EQ(brightestIn(picture, crossed), 255) << "covered at " << crossed.minX() << ", " << crossed.minY();
    }
}

class DecimalPictures : public ::testing::TestWithParam<ui::Idiom> {};

// 7.5 ÷ 12.5: both points stand on the digits' line while the shifter moves them (old-style figures
// such as 7 and 5 hang below it, which can make a point between them look raised), then 75 ÷ 125 is
// worked to 0.6 with the band beneath the points.
TEST_P(DecimalPictures, APointedDivisorIsShiftedAndWorkedWithItsPointsInPlace) {
    const ui::Idiom idiom = GetParam();
    testing::LDStage stage(idiom);
    // Dot positions 1 and 2 make 75 and 125 into 7.5 and 12.5, an offset of one gap.
    auto division = ExprLongDivision::longDivision(75, 125);
    division->setNumeratorDotPosition(1);
    division->setDenominatorDotPosition(2);
    stage.start(division);
    const auto shifter = std::dynamic_pointer_cast<PlaygroundBeginningDecimal>(stage.view->modalPlayground());
    ASSERT_TRUE(shifter);
    const auto shifting = stage.render("ld-pointed-divisor-shifter-" + deviceName(idiom));
    // The divisor's digit at index 1 sets the baseline: the lowest row of ink in its hitbox.
    const int line = lowestInkRow(*shifting, stage.divisor().digitViews()[1]->getHitbox()); // the 2
    // The tolerance is 3% of the divisor's height, about 1.8 pixels for a height of 60.
    const float tolerance = 0.03f * stage.divisor().getHeight();
    for (const auto& point : {shifter->numerDotView(), shifter->denomDotView()}) {
        // The middle of the label, clear of the digits beside it and of the slider below.
        const core::Rect frame = point->frame();
        // The bottom is clipped to the top of the slider, so the slider's ink is not mistaken for
        // the point's.
        const float bottom = std::min(frame.maxY(), shifter->slider()->frame().minY());
        const core::Rect middle{frame.minX() + 0.3f * frame.width(), frame.minY(), 0.4f * frame.width(), bottom - frame.minY()};
        EXPECT_NEAR(lowestInkRow(*shifting, middle), line, tolerance) << frame.minX();
    }

    shiftToTheEnd(stage, *shifter);
    ASSERT_FALSE(stage.view->modalVisible());
    stage.workRow(2, 6);
    ASSERT_EQ(stage.recorder->count("showComplete"), 1u);
    // The quotient must show its point before the band is tested against it.
    ASSERT_TRUE(stage.head().answerView() && !stage.head().answerView()->hideDotView());
    const auto worked = stage.render("ld-pointed-divisor-" + deviceName(idiom));
    expectTheBandBeneath(stage, *worked);
}

// 100 ÷ 11 to 9.0909 with its last two digits marked: the bar over them, the band beneath the points.
TEST_P(DecimalPictures, ARepeatingQuotientIsMarkedWithTheBandBeneath) {
    const ui::Idiom idiom = GetParam();
    testing::LDStage stage(idiom);
    stage.start(ExprLongDivision::longDivision(100, 11, "09"));
    stage.workRow(2, 9);
    for (int row = 0; row < 2; ++row) {
        stage.bringNext();
        stage.bringNext();
        stage.workRow(2, 9);
    }
    LDPlaygroundMain& main = stage.main();
    ASSERT_EQ(main.problemState(), LDProblemStateFindingPattern);
    // Index of the quotient's last digit; the last two digits are tapped as the repeating block.
    const size_t last = stage.head().answerView()->digitViews().size() - 1;
    stage.tapQuotientDigit(last - 1);
    stage.tapQuotientDigit(last);
    stage.tap(*main.repeatingGoButton());
    stage.host.advance(1);
    ASSERT_EQ(stage.recorder->count("showComplete"), 1u);
    ASSERT_TRUE(main.repeatingDecimalLineView());
    const auto picture = stage.render("ld-repeating-quotient-" + deviceName(idiom));
    const auto& digits = stage.head().answerView()->digitViews();
    const core::Rect marked = digits[last - 1]->getHitbox().united(digits[last]->getHitbox());
    const core::Rect bar = main.repeatingDecimalLineView()->frame();
    EXPECT_GT(testing::inkIn(*picture, bar), 0);
    // The bar must end at or above the middle of the marked digits, and each end must lie within
    // half a column of the marked span.
    EXPECT_LE(bar.maxY(), marked.midY()) << "over the digits";
    EXPECT_NEAR(bar.minX(), marked.minX(), stage.head().colWidth() / 2);
    EXPECT_NEAR(bar.maxX(), marked.maxX(), stage.head().colWidth() / 2);
    expectTheBandBeneath(stage, *picture);
}

INSTANTIATE_TEST_SUITE_P(LDPlaygroundView, DecimalPictures, ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                         [](const auto& info) { return deviceName(info.param) == "phone" ? std::string("Phone") : std::string("Tablet"); });

} // namespace
} // namespace zm
