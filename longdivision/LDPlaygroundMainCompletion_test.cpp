#include "longdivision/LDPlaygroundMain.h"

#include "longdivision/testing/LDStage.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAre;
using testing::centerOf;

std::vector<int32_t> digitsOf(const ExprViewSoloistDigits& number) {
    std::vector<int32_t> digits;
    for (const auto& digit : number.digitViews())
        digits.push_back(digit->solo()->coef());
    return digits;
}

std::shared_ptr<ExprLongDivision> division(int64_t dividend, int64_t divisor, bool remainders = false,
                                           std::optional<std::string> pattern = std::nullopt) {
    auto made = ExprLongDivision::longDivision(dividend, divisor, std::move(pattern));
    made->setAcceptsRemainders(remainders);
    return made;
}

// Where the division stands after the end-of-step test: the playground's state and flags, the
// dividend's decimal places, and whether the host heard that it is solved.
struct Standing {
    LDProblemState state;
    bool remainderMode;
    bool decimalMode;
    int64_t dividend; // the model's, with its appended zeros
    bool solved;
};

void expectStanding(testing::LDStage& stage, const Standing& expected) {
    const LDPlaygroundMain& main = stage.main();
    EXPECT_EQ(main.problemState(), expected.state);
    EXPECT_EQ(main.remainderMode(), expected.remainderMode);
    EXPECT_EQ(main.decimalMode(), expected.decimalMode);
    EXPECT_EQ(main.longDivisionExpr()->numerator(), expected.dividend);
    EXPECT_EQ(stage.recorder->count("showComplete") > 0, expected.solved);
}

struct OpeningCase {
    int64_t dividend, divisor;
    bool remainders;
    Standing standing;
};

class Openings : public ::testing::TestWithParam<OpeningCase> {};

// The test the host makes as a division is shown.
TEST_P(Openings, TheFirstTest) {
    const OpeningCase& c = GetParam();
    testing::LDStage stage;
    stage.start(division(c.dividend, c.divisor, c.remainders));
    expectStanding(stage, c.standing);
}

INSTANTIATE_TEST_SUITE_P(
    LDCompletion, Openings,
    ::testing::Values(
        // 0 ÷ 7 is solved at once.
        OpeningCase{0, 7, false, {LDProblemStateWorking, false, false, 0, true}},
        // 1 ÷ 4 needs decimal places from the start: a point and one zero.
        OpeningCase{1, 4, false, {LDProblemStateWorking, false, true, 10, false}},
        // Places until a first row can be made of them: 1 ÷ 20 starts from 1.00, and 1 ÷ 100000 takes
        // all four.
        OpeningCase{1, 20, false, {LDProblemStateWorking, false, true, 100, false}},
        OpeningCase{1, 100000, false, {LDProblemStateWorking, false, true, 10000, false}},
        // 3 ÷ 5 with remainders accepted waits for a row over the whole dividend.
        OpeningCase{3, 5, true, {LDProblemStateWorking, false, false, 3, false}},
        // A division with digits to work stays working.
        OpeningCase{1234, 5, false, {LDProblemStateWorking, false, false, 1234, false}}));

TEST(LDCompletion, OneByFourInDecimalPlaces) {
    testing::LDStage stage;
    stage.start(division(1, 4));
    EXPECT_THAT(digitsOf(stage.dividend()), ElementsAre(1, 0));
    EXPECT_EQ(stage.dividend().dotPosition(), 1u);
    EXPECT_FALSE(stage.dividend().hideDotView());
    EXPECT_TRUE(stage.main().dotPoleView()->superview());
    EXPECT_EQ(stage.main().longDivisionExpr()->numeratorDotPosition(), 1u);
    stage.workRow(1, 2);
    expectStanding(stage, {LDProblemStateWorking, false, true, 100, false});
    stage.bringNext();
    stage.workRow(1, 5);
    EXPECT_EQ(stage.quotient(), 25);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.head().answerView()->dotPosition(), 1u) << "0.25";
}

TEST(LDCompletion, SevenByTwoWithItsRemainder) {
    testing::LDStage stage;
    const auto sevenByTwo = stage.start(division(7, 2, true));
    stage.workRow(0, 3);
    expectStanding(stage, {LDProblemStateWorking, true, false, 7, false});
    EXPECT_TRUE(stage.head().remainderLabel()->superview());
    stage.main().checkComplete();
    EXPECT_TRUE(stage.main().remainderMode()) << "a second test changes nothing";
    stage.dragRemainder();
    EXPECT_EQ(sevenByTwo->remainder()->coef(), 1);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.recorder->count("droppedRemainder"), 1u);
}

TEST(LDCompletion, DecimalPlacesStopAtFour) {
    testing::LDStage stage;
    stage.start(division(1, 7, false, "142857"));
    LDPlaygroundMain& main = stage.main();
    for (int place = 2; place <= 4; ++place)
        main.appendZeroToNumerator();
    EXPECT_EQ(main.longDivisionExpr()->numerator(), 10000);
    main.appendZeroToNumerator();
    EXPECT_EQ(main.longDivisionExpr()->numerator(), 10000) << "no fifth place";
    EXPECT_EQ(main.problemState(), LDProblemStateWorking) << "six repeating digits cannot show in four places";
    EXPECT_FALSE(main.patternLabel()->superview());
}

// Past 214,748,364 a further place used not to fit in 32 bits, and the division asked for a pattern
// with no digit after the point, a dead end. Its places go on in 64 bits.
TEST(LDCompletion, PlacesGoOnBeyond32Bits) {
    testing::LDStage stage;
    auto large = division(300000000, 7);
    large->setFinishedSegments(8);
    stage.start(large);
    EXPECT_EQ(stage.quotient(), 42857142);
    expectStanding(stage, {LDProblemStateWorking, false, true, 3000000000, false});
    EXPECT_EQ(stage.dividend().dotPosition(), 9u);
}

// A dividend that cannot take a single place within 64 bits gets no point: its rows worked, what is
// left is its remainder.
TEST(LDCompletion, ADividendThatTakesNoPlaceEndsWithTheRemainder) {
    testing::LDStage stage;
    const int64_t largest = std::numeric_limits<int64_t>::max();
    auto large = division(largest, 9);
    large->setFinishedSegments(1000);
    stage.start(large);
    EXPECT_EQ(stage.quotient(), largest / 9);
    expectStanding(stage, {LDProblemStateWorking, true, false, largest, false});
    EXPECT_EQ(stage.dividend().dotPosition(), ExprViewSoloistDigits::kNoDot);
    EXPECT_EQ(stage.working().number(), 7);
    stage.dragRemainder();
    EXPECT_EQ(large->remainder()->coef(), 7);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
}

// Works 10 ÷ 3 to four decimal places: 3.3333 with the banner asking for the repeating digits.
void workTenByThree(testing::LDStage& stage) {
    stage.start(division(10, 3, false, "3"));
    stage.workRow(1, 3);
    for (int place = 0; place < 4; ++place) {
        stage.bringNext();
        stage.workRow(1, 3);
    }
    ASSERT_EQ(stage.quotient(), 33333);
    ASSERT_EQ(stage.main().problemState(), LDProblemStateFindingPattern);
}

TEST(LDCompletion, TheRepeatingDigitsOfTenByThree) {
    testing::LDStage stage;
    workTenByThree(stage);
    LDPlaygroundMain& main = stage.main();
    EXPECT_TRUE(main.patternLabel()->superview());
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    ASSERT_EQ(quotient.dotPosition(), 2u);
    const size_t last = quotient.digitViews().size() - 1;

    // The 3 before the point (a tap never offers it, so it is raised directly), and an earlier 3
    // without the last: both shake, and come down again.
    for (const size_t raised : {size_t(1), size_t(3)}) {
        if (raised == 1)
            main.moveSolo(quotient.digitViews()[1]);
        else
            stage.tapQuotientDigit(raised);
        ASSERT_EQ(main.upDigits().size(), 1u);
        stage.tap(*main.repeatingGoButton());
        stage.host.advance(1);
        EXPECT_TRUE(main.upDigits().empty());
    }
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 2u);
    EXPECT_EQ(stage.recorder->count("showComplete"), 0u);

    // The last two 3s spell the pattern twice.
    stage.tapQuotientDigit(last - 1);
    stage.tapQuotientDigit(last);
    EXPECT_EQ(main.lineSegments().size(), 2u);
    stage.tap(*main.repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.recorder->count("foundPattern"), 1u);
    EXPECT_EQ(main.problemState(), LDProblemStateWorking);
    EXPECT_FALSE(main.patternLabel()->superview());
    ASSERT_TRUE(main.repeatingDecimalLineView());
    EXPECT_EQ(main.longDivisionExpr()->answerRepeatingStartIndex(), last - 1);
    EXPECT_EQ(main.longDivisionExpr()->answerRepeatingEndIndex(), last);
    stage.host.advance(1);
    const core::Rect bar = main.repeatingDecimalLineView()->frame();
    EXPECT_NEAR(bar.minX(), quotient.digitViews()[last - 1]->getPointAtPosition(AnchorTopLeft).x, 0.5);
    EXPECT_NEAR(bar.maxX(), quotient.digitViews()[last]->getPointAtPosition(AnchorTopRight).x, 0.5);
}

TEST(LDCompletion, TheLastThreeAloneIsThePatternOnce) {
    testing::LDStage stage;
    workTenByThree(stage);
    stage.tapQuotientDigit(stage.head().answerView()->digitViews().size() - 1);
    stage.tap(*stage.main().repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("foundPattern"), 1u);
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 0u);
}

// Lowered, raised and confirmed again, a found pattern keeps one bar, over the digits marked last,
// and the division is not reported solved a second time.
TEST(LDCompletion, AFoundPatternIsFoundOnce) {
    testing::LDStage stage;
    workTenByThree(stage);
    LDPlaygroundMain& main = stage.main();
    const size_t last = stage.head().answerView()->digitViews().size() - 1;
    stage.tapQuotientDigit(last);
    stage.tap(*main.repeatingGoButton());
    ASSERT_EQ(stage.recorder->count("foundPattern"), 1u);
    const std::shared_ptr<OpViewDivide> first = main.repeatingDecimalLineView();
    EXPECT_TRUE(main.upDigits().empty()) << "the marked digit is back in the quotient";
    stage.tapQuotientDigit(last - 1);
    stage.tapQuotientDigit(last);
    stage.tap(*main.repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.recorder->count("foundPattern"), 1u);
    EXPECT_NE(main.repeatingDecimalLineView(), first);
    EXPECT_FALSE(first->superview()) << "replaced, not a second bar";
    EXPECT_TRUE(main.repeatingDecimalLineView()->superview());
    EXPECT_EQ(main.longDivisionExpr()->answerRepeatingStartIndex(), last - 1);
}

struct PatternCase {
    std::vector<size_t> raised; // from the end: 0 is the last digit
    bool found;
};

class TwelvesOfFourBy33 : public ::testing::TestWithParam<PatternCase> {};

// 4 ÷ 33 = 0.1212..., with the pattern 12: the raised digits must spell it whole times, ending with
// the last digit.
TEST_P(TwelvesOfFourBy33, SpellThePatternWholeTimes) {
    const PatternCase& c = GetParam();
    testing::LDStage stage;
    stage.start(division(4, 33, false, "12"));
    stage.workRow(1, 1);
    for (uint32_t digit : {2u, 1u, 2u}) {
        stage.bringNext();
        stage.workRow(1, digit);
    }
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    ASSERT_EQ(quotient.number(), 1212);
    LDPlaygroundMain& main = stage.main();
    main.checkComplete();
    ASSERT_EQ(main.problemState(), LDProblemStateFindingPattern);
    for (size_t fromEnd : c.raised)
        stage.tapQuotientDigit(quotient.digitViews().size() - 1 - fromEnd);
    stage.tap(*main.repeatingGoButton());
    EXPECT_EQ(stage.recorder->count("foundPattern"), c.found ? 1u : 0u);
    EXPECT_EQ(stage.recorder->count("didErrorStep"), c.found ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(LDCompletion, TwelvesOfFourBy33,
                         ::testing::Values(PatternCase{{1, 0}, true}, PatternCase{{3, 2, 1, 0}, true},
                                           PatternCase{{2, 1, 0}, false}));

// Four places that show no pattern end the division with the remainder: 1 ÷ 3 = 0.3333 r 1 (of
// 1.0000).
TEST(LDCompletion, WithoutAPatternThePlacesEndWithTheRemainder) {
    testing::LDStage stage;
    const auto oneByThree = stage.start(division(1, 3));
    LDPlaygroundMain& main = stage.main();
    stage.workRow(1, 3);
    for (int place = 0; place < 3; ++place) {
        stage.bringNext();
        stage.workRow(1, 3);
    }
    expectStanding(stage, {LDProblemStateWorking, true, true, 10000, false});
    EXPECT_FALSE(main.patternLabel()->superview());
    stage.tapQuotientDigit(stage.head().answerView()->digitViews().size() - 1);
    EXPECT_TRUE(main.upDigits().empty()) << "no pattern: no digit is offered for raising";
    stage.dragRemainder();
    EXPECT_EQ(oneByThree->remainder()->coef(), 1);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    // Go without a pattern, as nothing offers it, only writes the log.
    main.moveSolo(stage.head().answerView()->digitViews().back());
    core::LogCapture log;
    main.checkRepeating();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "failed to find pattern. Answer num 3333");
}

// With remainders taken, a dividend below the divisor is covered whole for a row with the digit 0,
// which leaves it all: 1 ÷ 3 = 0 r 1. It could not be worked at all before.
TEST(LDCompletion, ADividendBelowTheDivisorIsCoveredWholeForARowOfZero) {
    testing::LDStage stage;
    const auto oneByThree = stage.start(division(1, 3, true));
    stage.workRow(0, 0);
    EXPECT_EQ(stage.main().segmentViews().size(), 1u);
    expectStanding(stage, {LDProblemStateWorking, true, false, 1, false});
    stage.dragRemainder();
    EXPECT_EQ(oneByThree->remainder()->coef(), 1);
    EXPECT_EQ(stage.quotient(), 0);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
    EXPECT_EQ(stage.head().answerView()->getViewList().size(), 1u) << "the quotient shows its 0";
}

TEST(LDCompletion, RaisingAndLoweringADigit) {
    testing::LDStage stage;
    stage.start(division(1, 7, false, "142857"));
    LDPlaygroundMain& main = stage.main();
    stage.workRow(1, 1);
    const auto& digit = stage.head().answerView()->digitViews().back();
    const float row = digit->getPointAtPosition(AnchorTopLeft).y;
    stage.tapQuotientDigit(1);
    EXPECT_THAT(main.upDigits(), ElementsAre(digit));
    EXPECT_TRUE(digit->isHighlighted());
    EXPECT_TRUE(main.repeatingGoButton()->superview());
    ASSERT_EQ(main.lineSegments().size(), 1u);
    EXPECT_TRUE(main.lineSegments()[0]->superview());
    const float raised = digit->getPointAtPosition(AnchorTopLeft).y;
    EXPECT_NEAR(raised, stage.head().answerView()->dotView()->getPointAtPosition(AnchorTopCenter).y -
                            2 * stage.head().space(), 0.5);
    EXPECT_LT(raised, row);
    const auto picture = stage.render("ld-raised-digit");
    const core::Rect shown = digit->getViewList().front()->frame();
    EXPECT_GT(testing::inkIn(*picture, shown), 0);
    // Tapped again it comes down, its bar and the Go button go.
    stage.tapQuotientDigit(1);
    EXPECT_TRUE(main.upDigits().empty());
    EXPECT_TRUE(main.lineSegments().empty());
    EXPECT_FALSE(main.repeatingGoButton()->superview());
    EXPECT_FALSE(digit->isHighlighted());
    // It rises over 0.4 s.
    main.moveSolo(digit);
    stage.host.advance(0.2);
    const float rising = digit->getViewList().front()->presentationFrame().minY();
    const float top = digit->getViewList().front()->frame().minY();
    EXPECT_GT(rising, top + 1);
    EXPECT_LT(rising, top + 2 * stage.head().space() - 1);
}

TEST(LDCompletion, ThePointIsLiftedByTheDivisorCrossingItsBand) {
    testing::LDStage stage;
    stage.start(division(1, 4));
    LDPlaygroundMain& main = stage.main();
    ASSERT_TRUE(main.dotPoleView()->superview());
    // Before the first row a point of its own rises to the quotient's line.
    stage.dragDivisorOver(stage.dividend(), 1, false);
    ASSERT_TRUE(main.answerDotView());
    stage.host.advance(0.6);
    EXPECT_NEAR(main.answerDotView()->frame().maxY(), stage.dividend().getPointAtPosition(AnchorTopLeft).y + 10, 0.5);
    // The first row takes it over as the quotient's own point.
    stage.host.touchUp(centerOf(stage.divisor()));
    stage.host.advance(1);
    stage.choose(2);
    EXPECT_FALSE(main.answerDotView());
    EXPECT_FALSE(stage.head().answerView()->hideDotView());
}

TEST(LDCompletion, ThePointIsLiftedIntoAQuotient) {
    // 9 ÷ 4: the first row is made before decimal places start, so the quotient's point is not lifted.
    testing::LDStage stage;
    stage.start(division(9, 4));
    stage.workRow(0, 2);
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    EXPECT_TRUE(quotient.hideDotView());
    stage.bringNext();
    stage.dragDivisorOver(stage.working(), 1, false);
    EXPECT_FALSE(quotient.hideDotView());
    stage.host.touchUp(centerOf(stage.divisor()));
    stage.host.advance(1);
}

struct PictureCase {
    ui::Idiom idiom;
    const char* name;
};

class CompletionPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CompletionPictures, TheBanner) {
    const PictureCase& c = GetParam();
    testing::LDStage stage(c.idiom);
    // 1 ÷ 3 shown again with its four places worked: its test asks for the repeating digits.
    auto worked = division(10000, 3, false, "3");
    worked->setNumeratorDotPosition(1);
    worked->setDecimalMode(true);
    worked->setFinishedSegments(4);
    stage.view->setNewProblem(worked, false);
    LDPlaygroundMain& main = stage.main();
    ASSERT_EQ(main.problemState(), LDProblemStateFindingPattern);
    stage.host.advance(0.25);
    const auto sliding = stage.render(std::string("ld-banner-sliding-") + c.name);
    const core::Rect banner = main.patternLabel()->presentationFrame();
    EXPECT_LT(banner.minX(), -1) << "on its way in from the left";
    stage.host.advance(1);
    const auto shown = stage.render(std::string("ld-banner-") + c.name);
    const core::Rect text = main.patternLabel()->frame();
    EXPECT_GT(testing::inkIn(*shown, text), 100) << "the banner's words";
    EXPECT_GE(text.minY(), stage.head().dividerImage()->frame().maxY() - 0.5f);
}

// A bar over the repeating digits, as a division found and shown again has it.
TEST_P(CompletionPictures, TheRepeatingBar) {
    const PictureCase& c = GetParam();
    auto restored = division(100000, 7, false, "142857");
    restored->setNumeratorDotPosition(1);
    testing::LDStage again(c.idiom);
    again.start(restored);
    again.workRow(1, 1);
    again.main().setRepeatingDecimalLine(OpViewDivide::create(nullptr, *again.view), 1, 1);
    again.view->addSubview(again.main().repeatingDecimalLineView());
    again.main().moveToPivot();
    again.host.advance(0.1);
    const auto barred = again.render(std::string("ld-repeating-bar-") + c.name);
    const core::Rect bar = again.main().repeatingDecimalLineView()->frame();
    EXPECT_GT(bar.width(), 1);
    EXPECT_GT(testing::inkIn(*barred, bar.insetBy(0, -1)), 0);
}

// Places that each take a 0 without a row of their own are never crossed by the divisor, which lifts
// the point for a row: as they end, the point rises into the quotient all the same. 10002 ÷ 10001
// reads 1.0000 r 10000 (of 10002.0000), where it read 10000 r 10000.
TEST_P(CompletionPictures, ThePointOfPlacesThatMadeNoRow) {
    const PictureCase& c = GetParam();
    testing::LDStage stage(c.idiom);
    const auto worked = stage.start(division(10002, 10001));
    stage.workRow(4, 1);
    for (int place = 0; place < 4; ++place)
        stage.bringNext();
    expectStanding(stage, {LDProblemStateWorking, true, true, 100020000, false});
    const ExprViewSoloistDigits& quotient = *stage.head().answerView();
    EXPECT_EQ(quotient.number(), 10000);
    EXPECT_FALSE(quotient.hideDotView());
    EXPECT_EQ(quotient.dotPosition(), 5u) << "after the 1";
    const auto picture = stage.render(std::string("ld-point-of-zero-places-") + c.name);
    // The point's own ink: in its box, between the boxes of the 1 and of the first 0.
    const core::Rect point = quotient.dotView()->getHitbox();
    const float left = std::max(point.minX(), quotient.digitViews()[4]->getHitbox().maxX());
    const float right = std::min(point.maxX(), quotient.digitViews()[5]->getHitbox().minX());
    EXPECT_GT(testing::inkIn(*picture, {left, point.minY(), right - left, point.height()}), 0);
    stage.dragRemainder();
    EXPECT_EQ(worked->remainder()->coef(), 10000);
    EXPECT_EQ(stage.recorder->count("showComplete"), 1u);
}

// An exact division whose places are all 0 makes no row after its point: each place is a 0 brought
// down beside a 0, so the divisor never crosses the point. As it ends, the point rises into the
// quotient all the same, worked and shown again: 60.0 ÷ 2 reads 30.0, where it read 300.
TEST_P(CompletionPictures, ThePointOfAnExactDivisionWhosePlacesAreZeros) {
    const PictureCase& c = GetParam();
    const auto sixty = [] {
        auto made = division(600, 2);
        made->setNumeratorDotPosition(2);
        return made;
    };
    {
        testing::LDStage worked(c.idiom);
        worked.start(sixty());
        worked.workRow(0, 3);
        worked.bringNext();
        worked.bringNext();
        EXPECT_EQ(worked.recorder->count("showComplete"), 1u);
        const ExprViewSoloistDigits& quotient = *worked.head().answerView();
        EXPECT_THAT(digitsOf(quotient), ElementsAre(3, 0, 0));
        EXPECT_EQ(quotient.dotPosition(), 2u);
        EXPECT_FALSE(quotient.hideDotView());
        const auto picture = worked.render(std::string("ld-point-of-an-exact-division-") + c.name);
        const core::Rect point = quotient.dotView()->getHitbox();
        const float left = std::max(point.minX(), quotient.digitViews()[1]->getHitbox().maxX());
        const float right = std::min(point.maxX(), quotient.digitViews()[2]->getHitbox().minX());
        EXPECT_GT(testing::inkIn(*picture, {left, point.minY(), right - left, point.height()}), 0);
    }
    testing::LDStage restored(c.idiom);
    auto again = sixty();
    again->setFinishedSegments(2);
    restored.start(again);
    EXPECT_GT(restored.recorder->count("showComplete"), 0u);
    EXPECT_EQ(restored.quotient(), 300);
    EXPECT_FALSE(restored.head().answerView()->hideDotView());
}

INSTANTIATE_TEST_SUITE_P(LDCompletion, CompletionPictures,
                         ::testing::Values(PictureCase{ui::Idiom::Phone, "phone"},
                                           PictureCase{ui::Idiom::Tablet, "tablet"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zm
