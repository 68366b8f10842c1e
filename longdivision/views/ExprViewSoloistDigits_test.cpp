/*
 * Tests for ExprViewSoloistDigits, the row of digit views used in long division. The DigitGrid
 * fixture sets a base font size on a PlaygroundStage's playground view before any digit view is
 * made, so the expected metrics can be measured from the glyph "3" at that size. The tests cover
 * hidden leading zeros and a decimal point that takes a quarter column, along with anchoring,
 * column alignment and hit tests. The DecimalSeparator fixture compiles test locales once per
 * suite, points the C library at them through the environment, and restores that environment and
 * the user separator when the suite ends.
 */
#include "longdivision/views/ExprViewSoloistDigits.h"

#include "longdivision/views/ColumnGrid.h"
#include "longdivision/views/DecimalSeparator.h"
#include "platform/gfx/Text.h"
#include "playground/testing/PlaygroundStage.h"
#include "playground/views/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAre;

// Base font size of every view the DigitGrid fixture makes; `three` below is measured at the same
// size.
constexpr float kSize = 57;

// Columns 40 points apart, column 0 centred at x = 200.
class EvenColumns : public ColumnGrid {
public:
    // Column c is centred at 200 + 40c: column 3 is at 320 and column -1 at 160, the positions the
    // negative-number test expects.
    float getCenterXForColumn(int32_t column) const override { return 200 + 40 * float(column); }
};

// The coefficients of the digits in order; for -25 the sign rides on the first digit, giving -2,
// 5.
std::vector<int32_t> digitsOf(const ExprViewSoloistDigits& view) {
    std::vector<int32_t> digits;
    for (const auto& digit : view.digitViews())
        digits.push_back(digit->solo()->coef());
    return digits;
}

// Centre of the hitbox, the point the position tests compare.
core::Point centerOf(const ExprView& view) {
    const core::Rect box = view.getHitbox();
    return {box.midX(), box.midY()};
}

class DigitGrid : public ::testing::Test {
protected:
    // Set before any view exists, so every `digits(n)` measures its columns at kSize.
    DigitGrid() { stage.playgroundView->setBaseFontSize(kSize); }

    std::shared_ptr<ExprViewSoloistDigits> digits(int32_t number) {
        return ExprViewSoloistDigits::create(number, *stage.playgroundView);
    }

    testing::PlaygroundStage stage;
    // Reference glyph: a column is expected to be 1.1 of its width and a row 0.8 of its height.
    const core::Size three = gfx::measureText("3", fontNamed(kGeorgia, kSize));
};

TEST_F(DigitGrid, MetricsComeFromTheDigitThree) {
    const auto view = digits(7);
    EXPECT_FLOAT_EQ(view->colWidth(), float(1.1 * three.width));
    EXPECT_FLOAT_EQ(view->rowHeight(), float(0.8 * three.height));
    // A column width set by hand is replaced when the base font size is set again, because the
    // width is measured anew.
    view->setColWidth(1);
    view->setBaseFontSize(kSize);
    EXPECT_FLOAT_EQ(view->colWidth(), float(1.1 * three.width)) << "measured again at the same size";
    // A direct font size change re-measures at the new size (30 here), not at the playground's
    // base size.
    view->setFontSize(30, false);
    EXPECT_FLOAT_EQ(view->colWidth(), float(1.1 * gfx::measureText("3", fontNamed(kGeorgia, 30)).width));
}

TEST_F(DigitGrid, LeadingZerosKeepTheirColumnsOffTheScreen) {
    // Of a lone zero, the one digit is shown; 205 shows all three, because its 0 is not leading.
    EXPECT_EQ(digits(0)->getViewList().size(), 1u) << "a lone 0 shows";
    EXPECT_EQ(digits(205)->getViewList().size(), 3u);

    const auto built = digits(0);
    // Digits appended after a starting 0 read as 246, with the 0 left out of the view list while
    // its column still counts in the width (four columns).
    for (int32_t digit : {2, 4, 6})
        built->appendDigitView(ExprViewSoloist::create(ExprSoloist::soloWithCoef(digit), *stage.playgroundView));
    EXPECT_THAT(digitsOf(*built), ElementsAre(0, 2, 4, 6));
    EXPECT_EQ(built->number(), 246);
    EXPECT_EQ(built->getViewList().size(), 3u);
    EXPECT_FLOAT_EQ(built->getWidth(), 4 * built->colWidth());
    // With forward zeroes shown, the leading 0 joins the view list, giving four views.
    built->setShowForwardZeroes(true);
    EXPECT_EQ(built->getViewList().size(), 4u);

    // The last digit before a shown point (of a number without one, the last digit) is no leading
    // zero, nor is a digit after it: a quotient 00 shows 0, and 005 with its point after one digit
    // shows 0.05.
    const auto zeros = digits(0);
    // "00" keeps only its last digit on screen.
    zeros->appendDigitView(ExprViewSoloist::create(ExprSoloist::soloWithCoef(0), *stage.playgroundView));
    EXPECT_EQ(zeros->getViewList().size(), 1u);
    zeros->appendDigitView(ExprViewSoloist::create(ExprSoloist::soloWithCoef(5), *stage.playgroundView));
    // With the point after the first digit, that first 0 is the last digit before the point, so
    // once the point shows no digit counts as leading.
    zeros->setDotPosition(1);
    EXPECT_EQ(zeros->getViewList().size(), 1u) << "the point not yet shown: 5";
    zeros->setHideDotView(false);
    EXPECT_EQ(zeros->getViewList().size(), 4u) << "0, 0, 5 and the point";

    const auto one = digits(5);
    // Removing the only digit leaves no digit views, and the number reads 0.
    one->removeLastDigitView();
    EXPECT_TRUE(one->digitViews().empty());
    EXPECT_EQ(one->number(), 0);
}

TEST_F(DigitGrid, NegativeNumbers) {
    const auto view = digits(-25);
    EXPECT_THAT(digitsOf(*view), ElementsAre(-2, 5));
    const EvenColumns grid;
    // Right-aligned at column 3: the last digit is centred at 320, and -2 sits one column left at
    // 280, moved a further quarter of its own width to the left.
    view->moveToCenterYRightAlignedAtColumn(100, 3, grid);
    const auto& minusTwo = *view->digitViews()[0];
    EXPECT_NEAR(centerOf(minusTwo).x, 200 + 80 - minusTwo.getWidth() / 4, 0.01);
    EXPECT_NEAR(centerOf(*view->digitViews()[1]).x, 320, 0.01);
    // Left-aligned at column -1 (x = 160), the negative digit is centred on the column with no
    // shift, and its y is the given 60.
    view->moveToCenterYLeftAlignedAtColumn(60, -1, grid);
    EXPECT_NEAR(centerOf(minusTwo).x, 160, 0.01) << "no shift left-aligned";
    EXPECT_NEAR(centerOf(minusTwo).y, 60, 0.01);
}

TEST_F(DigitGrid, ThePointTakesAQuarterColumn) {
    const auto view = digits(123);
    const float w = view->colWidth();
    EXPECT_FLOAT_EQ(view->getWidth(), 3 * w);
    view->setDotPosition(1);
    // A point adds a quarter column: 3w for 123 becomes 3.25w.
    EXPECT_FLOAT_EQ(view->getWidth(), 3.25f * w);
    view->moveTo({100, 200}, AnchorMiddleLeft);
    // With the middle-left at x = 100, the point's frame starts an eighth of a column before the
    // edge after the first digit, and the second digit's centre moves right by the quarter column:
    // 100 + w + w/4 + w/2.
    EXPECT_NEAR(view->dotView()->frame().minX(), 100 + w - w / 8, 0.01);
    EXPECT_NEAR(centerOf(*view->digitViews()[1]).x, 100 + w + w / 4 + w / 2, 0.01);
    // The bottom-left asked for by index gives the same x offset measured from the view's own
    // bottom-left.
    EXPECT_NEAR(view->getDotViewBottomLeftAtDotIndex(1).x,
                view->getPointAtPosition(AnchorBottomLeft).x + w - w / 8, 0.01);

    // After the last digit: placed there, the running edge not moved on.
    view->setDotPosition(3);
    view->moveTo({100, 200}, AnchorMiddleLeft);
    EXPECT_NEAR(view->dotView()->frame().minX(), 100 + 3 * w - w / 8, 0.01);
    EXPECT_FLOAT_EQ(view->getWidth(), 3.25f * w);

    // A point turns the divisor's own-width layout into columns.
    const auto divisor = digits(125);
    // Without column layout there is no point position to give, so a default Point comes back;
    // setting a dot position turns column layout back on.
    divisor->setColumnLayout(false);
    EXPECT_EQ(divisor->getDotViewBottomLeftAtDotIndex(1), core::Point());
    divisor->setDotPosition(0);
    EXPECT_TRUE(divisor->columnLayout());
}

TEST_F(DigitGrid, ShowingAndHidingThePoint) {
    const auto view = digits(75);
    view->setDotPosition(1);
    EXPECT_EQ(view->getViewList().size(), 2u) << "hidden at first";
    // Showing twice still adds the point to the playground once.
    view->setHideDotView(false);
    view->setHideDotView(false);
    const auto& subviews = stage.playgroundView->subviews();
    EXPECT_EQ(std::ranges::count(subviews, view->dotView()), 1);
    EXPECT_EQ(view->getViewList().size(), 3u);
    // Hiding takes the point out of its superview, and hiding again leaves it out.
    view->setHideDotView(true);
    EXPECT_FALSE(view->dotView()->superview());
    view->setHideDotView(true);
    EXPECT_FALSE(view->dotView()->superview());
}

struct AnchorCase {
    Anchor anchor;
    float dx, dy; // the middle-left point, in widths and heights from the given point
};

// Same fixture, run once for each anchor case listed below.
class DigitAnchors : public DigitGrid, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(DigitAnchors, ComeDownToTheMiddleLeft) {
    const AnchorCase& c = GetParam();
    const auto view = digits(408);
    // Size taken before the move, so the expected offsets use the laid-out width and height.
    const float width = view->getWidth(), height = view->getHeight();
    view->moveTo({300, 300}, c.anchor);
    const core::Point first = centerOf(*view->digitViews()[0]);
    // The first digit is centred half a column right of the middle-left point; for AnchorTopRight
    // at (300, 300), that point is at (300 - width, 300 + height/2).
    EXPECT_NEAR(first.x, 300 + c.dx * width + view->colWidth() / 2, 0.01);
    EXPECT_NEAR(first.y, 300 + c.dy * height, 0.01);
}

// All nine named anchors, each mapped to where the middle-left point lands relative to the given
// point.
INSTANTIATE_TEST_SUITE_P(ExprViewSoloistDigits, DigitAnchors,
                         ::testing::Values(AnchorCase{AnchorTopLeft, 0, 0.5f}, AnchorCase{AnchorTopRight, -1, 0.5f},
                                           AnchorCase{AnchorTopCenter, -0.5f, 0.5f},
                                           AnchorCase{AnchorBottomCenter, -0.5f, -0.5f},
                                           AnchorCase{AnchorBottomLeft, 0, -0.5f},
                                           AnchorCase{AnchorBottomRight, -1, -0.5f},
                                           AnchorCase{AnchorCenter, -0.5f, 0}, AnchorCase{AnchorMiddleLeft, 0, 0},
                                           AnchorCase{AnchorMiddleRight, -1, 0}));

TEST_F(DigitGrid, AnUnknownAnchorMovesNothing) {
    const auto view = digits(408);
    view->moveTo({300, 300}, AnchorMiddleLeft);
    const core::Rect before = view->getHitbox();
    // Anchor(9) is none of the nine anchors above, and the view keeps the place it had.
    view->moveTo({10, 10}, Anchor(9));
    EXPECT_EQ(view->getHitbox(), before);
}

TEST_F(DigitGrid, LeftAnchorsNameTheColumnEdge) {
    const auto view = digits(1);
    view->moveTo({100, 100}, AnchorMiddleLeft);
    // Left anchors give the x of the first column's edge, and a right anchor gives the hitbox's
    // right edge.
    EXPECT_NEAR(view->getPointAtPosition(AnchorTopLeft).x, 100, 0.01);
    EXPECT_NEAR(view->getPointAtPosition(AnchorBottomLeft).x, 100, 0.01);
    EXPECT_NEAR(view->getPointAtPosition(AnchorTopRight).x, view->getHitbox().maxX(), 0.01);
}

TEST_F(DigitGrid, HitTestsFindTheDigit) {
    const auto view = digits(42);
    view->moveTo({100, 100}, AnchorMiddleLeft);
    // A point at a digit's centre finds that digit; a point outside the row finds nothing.
    EXPECT_EQ(view->getExprViewFromPoint(centerOf(*view->digitViews()[1])), view->digitViews()[1]);
    EXPECT_FALSE(view->getExprViewFromPoint({0, 0}));
}

// Locales of their own, compiled from the numeric conventions in testdata into a folder the C library
// is pointed at: the system need not have any locale but C.
class DecimalSeparator : public ::testing::Test {
protected:
    // Runs once for the suite: compiles each numeric-only locale into the per-process folder, then
    // points LOCPATH at that folder.
    static void SetUpTestSuite() {
        const std::filesystem::path data = std::filesystem::path(ZEMBRIX_TEST_DATA_DIR) / "locales";
        std::filesystem::create_directories(folder());
        for (const char* name : {"english", "comma"}) {
            // localedef warns about the categories a numeric-only locale leaves out, and says so in
            // its exit status; whether the locale loads is the test.
            const std::string command = "localedef -c -i '" + (data / (std::string(name) + ".numeric")).string() +
                                        "' -f '" + (data / "marks.charmap").string() + "' '" +
                                        (folder() / name).string() + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
        }
        // Values already in the environment are kept so TearDownTestSuite can put them back.
        for (const char* name : {"LOCPATH", "LC_ALL"}) {
            if (const char* value = std::getenv(name))
                saved()[name] = value;
        }
        // Overwrites any LOCPATH already set; the old value is held in `saved()`.
        setenv("LOCPATH", folder().c_str(), 1);
    }
    // Restores or unsets both variables, clears any user separator a test left, and removes the
    // folder, ignoring errors from the removal.
    static void TearDownTestSuite() {
        for (const char* name : {"LOCPATH", "LC_ALL"}) {
            if (saved().contains(name))
                setenv(name, saved()[name].c_str(), 1);
            else
                unsetenv(name);
        }
        setUserDecimalSeparator(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    }
    // A function-local static, so the values saved in SetUpTestSuite are still there in
    // TearDownTestSuite.
    static std::map<std::string, std::string>& saved() {
        static std::map<std::string, std::string> values;
        return values;
    }
    // A folder per process: ctest runs these tests side by side, each compiling the locales anew.
    static std::filesystem::path folder() {
        const std::string name = "longdivision-locales-" + std::to_string(getpid());
        return std::filesystem::path(::testing::TempDir()) / name;
    }
};

TEST_F(DecimalSeparator, FollowsTheNumericConventions) {
    EXPECT_EQ(decimalSeparatorOfLocale("C"), ".");
    EXPECT_EQ(decimalSeparatorOfLocale("english"), ".");
    EXPECT_EQ(decimalSeparatorOfLocale("comma"), ",");
    // A locale that cannot be loaded gives no separator rather than a default.
    EXPECT_EQ(decimalSeparatorOfLocale("no_SUCH.locale"), std::nullopt);
    // The environment's, as the user set it.
    setenv("LC_ALL", "comma", 1);
    EXPECT_EQ(decimalSeparatorOfLocale(""), ",");
    setenv("LC_ALL", "english", 1);
    EXPECT_EQ(decimalSeparatorOfLocale(""), ".");
}

TEST_F(DecimalSeparator, ThePointIsWrittenWithIt) {
    // A user-set separator is what localizedDecimalString answers, and a view made afterwards
    // writes its point with it.
    setUserDecimalSeparator(",");
    EXPECT_EQ(ExprViewSoloistDigits::localizedDecimalString(), ",");
    testing::PlaygroundStage stage;
    const auto view = ExprViewSoloistDigits::create(12, *stage.playgroundView);
    EXPECT_EQ(view->dotView()->text(), ",");
    // Once the user separator is cleared, localizedDecimalString answers what
    // userDecimalSeparator() answers.
    setUserDecimalSeparator(std::nullopt);
    EXPECT_EQ(ExprViewSoloistDigits::localizedDecimalString(), userDecimalSeparator());
}

} // namespace
} // namespace zm
