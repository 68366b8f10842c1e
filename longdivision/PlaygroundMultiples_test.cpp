/*
 * Tests for PlaygroundMultiples, the chooser with which a user picks the quotient digit of one
 * long-division row using plus, minus and a go button. Each test drives a testing::LDStage. It
 * starts a division from its text form and drags the divisor over the dividend, which opens the
 * chooser on the first row. It then taps buttons, advances the host clock, and reads back the
 * model row, the recorder's event counts, button frames and rendered pictures. The Chooser fixture
 * sets up 47 ÷ 6, on a tablet by default or on a phone through ChooserOnAPhone.
 */
#include "longdivision/PlaygroundMultiples.h"

#include "longdivision/testing/LDStage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "playground/views/Fonts.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::centerOf;

// 47 ÷ 6 with the divisor dropped on 47: the chooser is open on the row 47.
class Chooser : public ::testing::Test {
protected:
    // The idiom sets button sizes and fonts, as the phone and tablet tests below expect. The order
    // in the body matters: the division must be started before its dividend can be a drop target.
    explicit Chooser(ui::Idiom idiom = ui::Idiom::Tablet)
        : stage(idiom) {
        stage.start("6)47");
        // Dropping the divisor on the dividend opens the chooser; chooser() below dereferences
        // stage.chooser() without a check, so every fixture test relies on this drop having opened
        // one.
        stage.dragDivisorOver(stage.dividend(), 1);
    }

    // The chooser closes once a digit is accepted, so keep this reference only while
    // stage.chooser() is still non-null.
    PlaygroundMultiples& chooser() { return *stage.chooser(); }
    // A button counts as shown only while its superview is the stage's root view; one detached or
    // placed anywhere else counts as hidden.
    bool shown(const ui::View& button) const { return button.superview() == stage.view.get(); }

    testing::LDStage stage;
};

// One run of the count test: how many times plus is tapped, and whether go should then accept the
// digit.
struct CountCase {
    uint32_t count;
    bool accepted;
};

class Counts : public Chooser, public ::testing::WithParamInterface<CountCase> {};

// Example for count 8: multiple 8, product 48, difference 47 - 48 = -1, so go is refused. The
// chooser stays open at 8, one didErrorStep is recorded and no foundMultiple is recorded.
TEST_P(Counts, OnlyTheLargestMultipleThatFitsIsTaken) {
    const CountCase& c = GetParam();
    ASSERT_TRUE(stage.chooser());
    // The row is taken before any tap and read after them: the taps change this same segment in
    // place rather than replacing it.
    const std::shared_ptr<ExprSegment> row = chooser().segment();
    for (uint32_t k = 0; k < c.count; ++k)
        stage.tap(*chooser().plusButton());
    EXPECT_EQ(row->multiple()->coef(), int32_t(c.count));
    EXPECT_EQ(row->product()->coef(), int32_t(6 * c.count));
    EXPECT_EQ(row->difference()->coef(), 47 - int32_t(6 * c.count));
    stage.tap(*chooser().goButton());
    // Advances the clock by one second so that whatever go set off has run before the chooser's
    // state is read.
    stage.host.advance(1);
    EXPECT_EQ(!stage.chooser(), c.accepted);
    EXPECT_EQ(stage.recorder->count("didErrorStep"), c.accepted ? 0u : 1u);
    EXPECT_EQ(stage.recorder->count("foundMultiple"), c.accepted ? 1u : 0u);
    if (c.accepted) {
        EXPECT_EQ(stage.quotient(), int32_t(c.count));
        // An accepted digit is written both into the quotient and into the last segment view's
        // multiple.
        EXPECT_EQ(stage.main().segmentViews().back()->multipleView()->solo()->coef(), int32_t(c.count));
    } else {
        EXPECT_EQ(chooser().counter(), c.count) << "still choosing";
    }
}

// 7 fits (difference 5); 8 leaves -1 and 6 leaves 11; before any count the row is 47 - 0.
INSTANTIATE_TEST_SUITE_P(PlaygroundMultiples, Counts,
                         ::testing::Values(CountCase{7, true}, CountCase{8, false}, CountCase{6, false},
                                           CountCase{0, false}));

// 3 ÷ 7: the partial dividend 3 is below the divisor, so the counter's starting 0 is already
// right, and go accepts it without any plus tap and without advancing the clock.
TEST(PlaygroundMultiples, ASmallerPartialDividendTakesZeroAtOnce) {
    testing::LDStage stage;
    const auto division = stage.start("7)3");
    // Inserting the first row directly also opens the chooser, with no divisor drag.
    stage.main().insertHorizontalSegment(division->getFirstSegment(), nullptr, true, false);
    ASSERT_TRUE(stage.chooser());
    stage.tap(*stage.chooser()->goButton());
    EXPECT_FALSE(stage.chooser());
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 0u);
}

// Minus is on screen only above 0 and plus only below 9. Go is expected on screen after the clock
// moves past the refused step at 9.
TEST_F(Chooser, TheButtonsOnScreenFollowTheCount) {
    EXPECT_TRUE(shown(*chooser().goButton()));
    EXPECT_TRUE(shown(*chooser().plusButton()));
    EXPECT_FALSE(shown(*chooser().minusButton())) << "nothing below 0";
    stage.tap(*chooser().plusButton());
    EXPECT_TRUE(shown(*chooser().plusButton()));
    EXPECT_TRUE(shown(*chooser().minusButton()));
    stage.tap(*chooser().minusButton());
    EXPECT_FALSE(shown(*chooser().minusButton()));
    // incrementCounter is called directly, with no tap, to go from 0 to 9 in nine steps.
    for (int k = 0; k < 9; ++k)
        chooser().incrementCounter();
    EXPECT_EQ(chooser().counter(), 9u);
    EXPECT_FALSE(shown(*chooser().plusButton()));
    EXPECT_TRUE(shown(*chooser().minusButton()));
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 0u);
    // A tenth increment is refused: the counter stays at 9, and the refusal is recorded as one
    // didErrorStep.
    chooser().incrementCounter();
    EXPECT_EQ(chooser().counter(), 9u) << "no digit above 9";
    EXPECT_EQ(stage.recorder->count("didErrorStep"), 1u);
    stage.host.advance(1);
    EXPECT_TRUE(shown(*chooser().goButton()));
}

// Two plus taps on 47 ÷ 6 give the row 47 - 12 = 35.
TEST_F(Chooser, TheDigitOnOfferIsGoldAndTheRowShowsItsProduct) {
    stage.tap(*chooser().plusButton());
    stage.tap(*chooser().plusButton());
    const ExprViewSegment& row = *chooser().segmentView();
    // Each count rebuilds the row's view, and the chooser's segmentView must be the one now last
    // in the main view.
    EXPECT_EQ(stage.main().segmentViews().back().get(), &row) << "the row's view is made again";
    EXPECT_EQ(row.productView()->number(), 12);
    EXPECT_EQ(row.differenceView()->number(), 35);
    const auto label = std::dynamic_pointer_cast<ui::Label>(row.multipleView()->getViewList().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textColor(), chooser().goldColor());
    // The digit on offer is the same view as the answer's last digit view, so it shows in the
    // quotient before acceptance even though the quotient's number is still 0.
    EXPECT_EQ(stage.head().answerView()->digitViews().back(), row.multipleView());
    EXPECT_EQ(stage.quotient(), 0) << "the quotient's number takes the digit once it is accepted";
}

// The centres are measured before any tap, while the row still reads 47 - 0.
TEST_F(Chooser, TheDivisorFliesFromTheDifferenceToTheProduct) {
    const core::Point difference = centerOf(*chooser().segmentView()->differenceView());
    const core::Point product = centerOf(*chooser().segmentView()->productView());
    stage.tap(*chooser().plusButton());
    // The tap took half a second: fly again and look halfway.
    chooser().incrementCounter();
    // 0.12 seconds into the second flight, some subview carries a "curveAnimation" and has a
    // presentation frame to measure.
    stage.host.advance(0.12);
    const auto picture = stage.render("ld-chooser-flying-divisor");
    std::vector<core::Rect> inFlight;
    for (const auto& view : stage.view->subviews()) {
        if (view->layer().animation("curveAnimation"))
            inFlight.push_back(view->presentationFrame());
    }
    ASSERT_FALSE(inFlight.empty());
    const core::Rect shown = inFlight.front();
    // The copy's centre must lie to the right of the leftmost of the two end points, so its path
    // bows right instead of running straight.
    EXPECT_GT(shown.midX(), std::min(difference.x, product.x)) << "bowed to the right";
    EXPECT_GT(testing::inkIn(*picture, shown), 0);
    stage.host.advance(1);
    for (const auto& view : stage.view->subviews())
        EXPECT_FALSE(view->layer().animation("curveAnimation")) << "the copy is gone once it has landed";
}

class ChooserOnAPhone : public Chooser {
protected:
    ChooserOnAPhone()
        : Chooser(ui::Idiom::Phone) {}
};

// On a phone the buttons have a fixed 60 × 40 size and a Georgia 40 title. Go's right edge sits
// within 5 points of the host's right edge, with 1 point of tolerance.
TEST_F(ChooserOnAPhone, ButtonsAndTheRightEdge) {
    const core::Rect go = chooser().goButton()->frame();
    EXPECT_EQ(go.size, core::Size(60, 40));
    EXPECT_EQ(chooser().plusButton()->frame().size, core::Size(60, 40));
    EXPECT_EQ(chooser().goButton()->titleLabel().font(), fontNamed(kGeorgia, 40));
    EXPECT_LE(go.maxX(), stage.view->frame().width() - 5 + 1) << "moved inside the edge";
}

// A 200-point-wide host: once the chooser lays out again, go must end at 200 - 5 = 195, and the
// whole division must shift left by more than a point to make room.
TEST(PlaygroundMultiples, AButtonPastTheRightEdgeMovesTheDivisionLeft) {
    testing::LDStage stage(ui::Idiom::Phone);
    stage.start("6)47");
    stage.dragDivisorOver(stage.dividend(), 1);
    PlaygroundMultiples& chooser = *stage.chooser();
    // Laid out from the middle again, the digit's column puts "✓" past the edge of a narrow host.
    stage.view->setFrame({0, 0, 200, 320});
    // Centring the division first gives the reference x against which the leftward shift is
    // measured.
    stage.main().moveToPivot();
    const float centred = centerOf(stage.dividend()).x;
    chooser.moveToPivot();
    EXPECT_NEAR(chooser.goButton()->frame().maxX(), 195, 1);
    EXPECT_LT(centerOf(stage.dividend()).x, centred - 1) << "the division moved left";
}

// On a tablet, with a digit under 40 points tall, buttons are 60 × 40 with a title font of max(30,
// base). At 40 or more they follow the digit: for a digit 48 tall they are floor(48) × floor(36) =
// 48 × 36.
TEST(PlaygroundMultiples, TabletButtonsTakeTheDigitsHeight) {
    testing::LDStage stage;
    stage.start("6)47");
    stage.dragDivisorOver(stage.dividend(), 1);
    PlaygroundMultiples& chooser = *stage.chooser();
    ExprViewSoloist& digit = *chooser.segmentView()->multipleView();
    // The font sizes whose digit stands just under and just at 40 points.
    auto sizeFor = [&digit](float height) {
        // Bisection over font sizes 1 to 200, assuming the digit's height grows with its font
        // size. Each of the 40 steps halves the bracket, and high always keeps a size whose height
        // reaches `height`.
        float low = 1, high = 200;
        for (int k = 0; k < 40; ++k) {
            const float mid = (low + high) / 2;
            digit.setFontSize(mid, false);
            (digit.getHitbox().height() < height ? low : high) = mid;
        }
        return high;
    };
    const float base = stage.view->baseFontSize();
    // Just below the boundary size, so the hitbox height falls under 40; the ASSERT confirms it.
    digit.setFontSize(sizeFor(40) - 0.01f, false);
    ASSERT_LT(digit.getHitbox().height(), 40);
    // updateHighlights is what resizes the buttons from the digit's current size, so it must
    // follow every setFontSize here.
    chooser.updateHighlights();
    EXPECT_EQ(chooser.goButton()->frame().size, core::Size(60, 40));
    EXPECT_EQ(chooser.goButton()->titleLabel().font(), fontNamed(kGeorgia, std::max(30.0f, base)));
    digit.setFontSize(sizeFor(40), false);
    const float height = digit.getHitbox().height();
    ASSERT_GE(height, 40);
    chooser.updateHighlights();
    EXPECT_EQ(chooser.goButton()->frame().size, core::Size(std::floor(height), std::floor(0.75f * height)));
    EXPECT_EQ(chooser.minusButton()->frame().size, chooser.goButton()->frame().size);
    // The plus title's bottom inset scales with the view's base font size, at one eighth of it.
    EXPECT_EQ(chooser.plusButton()->titleEdgeInsets().bottom, base / 8);
}

class ChooserBesideTheBracket : public ::testing::TestWithParam<ui::Idiom> {};

// 100 ÷ 7: the first row's product is one digit in the second column, so the "-" flanking it comes
// under the bracket; it stays clear of it (a tablet's buttons, three quarters of a digit tall, used to
// cover the bracket's foot).
TEST_P(ChooserBesideTheBracket, TheMinusButtonLeavesTheBracketBare) {
    // One plus tap on 100 ÷ 7 gives the row 10 - 7 = 3, whose one-digit product sits beside the
    // bracket.
    const ui::Idiom idiom = GetParam();
    testing::LDStage stage(idiom);
    stage.start("7)100");
    stage.dragDivisorOver(stage.dividend(), 1);
    ASSERT_TRUE(stage.chooser());
    stage.tap(*stage.chooser()->plusButton());
    stage.host.advance(1);
    const auto picture = stage.render(idiom == ui::Idiom::Phone ? "ld-chooser-bracket-phone" : "ld-chooser-bracket-tablet");
    const PlaygroundMultiples& chooser = *stage.chooser();
    const core::Rect bracket = stage.head().dividerImage()->frame();
    const core::Rect minus = chooser.minusButton()->frame();
    ASSERT_TRUE(chooser.minusButton()->superview());
    // The minus frame may not overlap the bracket image's frame, and plus must share minus's top,
    // keeping the two on one line.
    EXPECT_FALSE(minus.intersects(bracket)) << minus.minY() << " over " << bracket.maxY();
    EXPECT_EQ(chooser.plusButton()->frame().minY(), minus.minY()) << "the buttons flank the product on one line";
    // Under the veil the bracket is dim: nothing light in its frame.
    const core::Rect area = bracket.integral();
    int light = 0;
    // Counts near-white pixels (every channel above 200) inside the bracket's whole-pixel frame;
    // any such pixel means the bracket was not dimmed by the veil.
    for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            const gfx::Pixel pixel = picture->bitmap().pixel(x, y);
            light += pixel.red > 200 && pixel.green > 200 && pixel.blue > 200;
        }
    }
    EXPECT_EQ(light, 0);
}

// The name generator gives the two cases readable names, "Phone" and "Tablet".
INSTANTIATE_TEST_SUITE_P(PlaygroundMultiples, ChooserBesideTheBracket, ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                         [](const auto& info) { return std::string(info.param == ui::Idiom::Phone ? "Phone" : "Tablet"); });

struct PictureCase {
    ui::Idiom idiom;
    const char* name;
};

class ChooserPictures : public ::testing::TestWithParam<PictureCase> {};

// 98765 ÷ 43 after one plus tap: the first row is 98 - 43 = 55. All three buttons must lie inside
// the view and carry more than 20 inked pixels.
TEST_P(ChooserPictures, TheRowAndItsButtonsStandAboveTheVeil) {
    const PictureCase& c = GetParam();
    testing::LDStage stage(c.idiom);
    stage.start("43)98765");
    stage.dragDivisorOver(stage.dividend(), 1);
    ASSERT_TRUE(stage.chooser());
    stage.tap(*stage.chooser()->plusButton());
    stage.host.advance(1);
    const auto picture = stage.render(c.name);
    PlaygroundMultiples& chooser = *stage.chooser();
    for (const ui::Button* button : {chooser.goButton().get(), chooser.plusButton().get(), chooser.minusButton().get()}) {
        EXPECT_TRUE(stage.view->bounds().contains(button->frame())) << button->currentTitle();
        EXPECT_GT(testing::inkIn(*picture, button->frame()), 20) << button->currentTitle();
    }
    for (const auto* number : {chooser.segmentView()->productView().get(), chooser.segmentView()->differenceView().get()}) {
        const core::Rect box = number->getHitbox();
        // A number counts as drawn when over a twentieth of its hitbox is inked; a 40 × 30 box
        // needs more than 60 pixels.
        EXPECT_GT(testing::inkIn(*picture, box), int(box.width() * box.height() / 20));
    }
    // The digit on offer is gold.
    const core::Rect digit = chooser.segmentView()->multipleView()->getHitbox().integral();
    int gold = 0;
    for (int y = int(digit.minY()); y < int(digit.maxY()); ++y) {
        for (int x = int(digit.minX()); x < int(digit.maxX()); ++x) {
            const gfx::Pixel pixel = picture->bitmap().pixel(x, y);
            // Gold here means red above 200, green above 180 and blue below 120; more than 10 such
            // pixels must fall in the digit's box.
            gold += pixel.red > 200 && pixel.green > 180 && pixel.blue < 120;
        }
    }
    EXPECT_GT(gold, 10);
}

// Adding 11 to the name skips its "ld-chooser-" prefix, so the cases are named "phone" and
// "tablet".
INSTANTIATE_TEST_SUITE_P(PlaygroundMultiples, ChooserPictures,
                         ::testing::Values(PictureCase{ui::Idiom::Phone, "ld-chooser-phone"},
                                           PictureCase{ui::Idiom::Tablet, "ld-chooser-tablet"}),
                         [](const auto& info) { return std::string(info.param.name + 11); });

} // namespace
} // namespace zm
