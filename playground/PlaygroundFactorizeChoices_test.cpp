/*
 * Drives the factor-pair playground through a PlayStage, where a tap on a number opens it. The
 * tests check which pairs are offered and where the row lands relative to the number, the spacing
 * rectangle and a screen's play area. They also check what releasing on or off a pair, touching
 * outside, the automatic player and random touches do to the problem's text and to the count of
 * executed steps. The open helper clears the recorded delegate messages, so stepsApplied counts
 * only what happens after opening.
 */
#include "model/ExprProduct.h"
#include "model/testing/Trees.h"
#include "platform/core/Log.h"
#include "playground/PlaygroundFactorizeChoices.h"
#include "playground/testing/PlayStage.h"
#include "playground/views/ExprViewList.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

core::Point middleOf(const core::Rect& rect) {
    return {rect.midX(), rect.midY()};
}

// Pair descriptions, so the offered pairs compare as text such as "2 * 6".
std::vector<std::string> texts(const std::vector<std::shared_ptr<ExprProduct>>& pairs) {
    std::vector<std::string> result;
    for (const std::shared_ptr<ExprProduct>& pair : pairs)
        result.push_back(pair->description());
    return result;
}

// Where a choice shows on screen.
core::Point screenPoint(const PlaygroundFactorizeChoices& modal, const ExprView& choice) {
    // The strip's frame starts at y = 0, so only the horizontal scroll needs undoing.
    const core::Point center = choice.getPointAtPosition(AnchorCenter);
    return {center.x - modal.scroller()->contentOffset().x, center.y};
}

class PlaygroundFactorizeChoicesTest : public ::testing::Test {
protected:
    // Starts the problem, taps the number and answers the factor-pair playground, its pairs spread out.
    std::shared_ptr<PlaygroundFactorizeChoices> open(const ExprPtr& root,
                                                     const std::shared_ptr<ExprSoloist>& number) {
        stage.start(root);
        stage.tap(stage.centerOf(number.get()));
        auto modal =
            std::dynamic_pointer_cast<PlaygroundFactorizeChoices>(stage.playgroundView->modalPlayground());
        EXPECT_TRUE(modal) << "no factor pairs for " << number->description();
        // Messages from starting and opening are dropped, so stepsApplied counts only what
        // follows.
        stage.delegate->messages.clear();
        return modal;
    }

    // One "willExecuteStep" message per executed step.
    int stepsApplied() const { return stage.delegate->count("willExecuteStep"); }

    PlayStage stage;
};

TEST_F(PlaygroundFactorizeChoicesTest, EveryPairButOneTimesTheNumberIsOffered) {
    auto twelve = num(12);
    auto modal = open(sum({twelve, num(1)}), twelve);
    ASSERT_TRUE(modal);
    // 12 splits as 1 * 12, 2 * 6 and 3 * 4; the first is dropped.
    EXPECT_EQ(texts(modal->factorPairs()), (std::vector<std::string>{"2 * 6", "3 * 4"}));
    ASSERT_EQ(modal->choices().size(), 2u);
    EXPECT_EQ(modal->choices()[1]->getExpr(), modal->factorPairs()[1]);
    // Pairs at rest carry the host's highlight colour.
    EXPECT_TRUE(modal->choices()[0]->isHighlighted()) << "pairs at rest show in the highlight colour";

    auto thirtySix = num(36);
    auto other = open(sum({thirtySix, num(1)}), thirtySix);
    ASSERT_TRUE(other);
    // 36 yields five pairs from 1 * 36 to 6 * 6, with 6 * 6 offered once; dropping the first
    // leaves four.
    EXPECT_EQ(texts(other->factorPairs()), (std::vector<std::string>{"2 * 18", "3 * 12", "4 * 9", "6 * 6"}));
}

TEST_F(PlaygroundFactorizeChoicesTest, ThePairsSpreadOutOfTheNumberIntoARowAboveIt) {
    auto twelve = num(12);
    stage.start(sum({twelve, num(1)}));
    const core::Point at = stage.centerOf(twelve.get());
    // A bare touch down and up, rather than stage.tap, leaves the spread animation unsettled, so
    // the pieces can still be seen on the number.
    stage.host.touchDown(at);
    stage.host.touchUp(at);
    auto modal =
        std::dynamic_pointer_cast<PlaygroundFactorizeChoices>(stage.playgroundView->modalPlayground());
    ASSERT_TRUE(modal);
    const core::Rect number = modal->soloView()->getHitbox();
    // Before the spread, every piece shows on the number.
    for (const std::shared_ptr<ui::View>& view : modal->choices()[0]->getViewList())
        EXPECT_EQ(middleOf(view->presentationFrame()), middleOf(number));
    stage.settle();
    // The row's bottom stands a fifth of the number's height below its top, which is the
    // room-above case of rowBottom.
    const float bottom = number.minY() + 0.2f * number.height();
    float left = 0;
    for (const std::shared_ptr<ExprView>& choice : modal->choices()) {
        EXPECT_FLOAT_EQ(choice->getPointAtPosition(AnchorBottomLeft).y, bottom);
        // Each pair starts right of where the previous one ends.
        EXPECT_GT(choice->getHitbox().minX(), left);
        left = choice->getHitbox().maxX();
    }
    // positionPairs centres the getWidth span, with its wider content gaps, rather than the drawn
    // row.
    const float rowMiddle = (modal->choices().front()->getHitbox().minX() + modal->getWidth() / 2);
    EXPECT_NEAR(rowMiddle, number.midX(), 0.5) << "centred on the number";
    // With the row above the number, the strip reaches down to the number's bottom.
    EXPECT_FLOAT_EQ(modal->scroller()->frame().height(), number.maxY());
    stage.render("factor-pairs-modal");
}

TEST_F(PlaygroundFactorizeChoicesTest, TheRowKeepsInsideTheSpacingRectangle) {
    // Eleven terms with the number at `index`, so index 0 puts it at the left edge and index 10 at
    // the right.
    const auto withNumberAt = [&](size_t index, const std::shared_ptr<ExprSoloist>& number) {
        std::vector<ExprPtr> terms;
        for (size_t i = 0; i < 11; ++i)
            terms.push_back(i == index ? ExprPtr(number) : ExprPtr(num(1)));
        return sum(terms);
    };
    auto first = num(36);
    auto modal = open(withNumberAt(0, first), first);
    ASSERT_TRUE(modal);
    // The centred row would start left of the 5-point margin and is clamped there.
    EXPECT_FLOAT_EQ(modal->choices().front()->getHitbox().minX(), 5) << "near the left edge";

    auto last = num(36);
    modal = open(withNumberAt(10, last), last);
    ASSERT_TRUE(modal);
    const float room = stage.playgroundView->spacingRect().width();
    // The row would pass the spacing rectangle's right side and is moved back to end there.
    EXPECT_FLOAT_EQ(modal->choices().front()->getHitbox().minX(), room - modal->getWidth())
        << "near the right edge";

    auto many = num(5040);
    modal = open(sum({many, num(1)}), many);
    ASSERT_TRUE(modal);
    // 5040 has 60 divisors, so 30 pairs; without 1 * 5040, 29 remain.
    EXPECT_EQ(modal->choices().size(), 29u);
    // The row is wider than the room, so positionPairs starts it at x = 0.
    EXPECT_FLOAT_EQ(modal->choices().front()->getHitbox().minX(), 0) << "too wide: from the left edge";
    // The content is wider than the strip, so the strip scrolls.
    EXPECT_GT(modal->scroller()->contentSize().width, modal->scroller()->bounds().width());
}

// In a screen's play area, on a phone and on a tablet: the pairs stand inside it and inside the strip
// that shows them, above the number or, where a number high in a fraction leaves no room above, just
// below it; a tap on the middle of a pair chooses it.
TEST(PlaygroundFactorizeChoicesInAScreen, ThePairsStayInThePlayAreaAndATapOnOneChoosesIt) {
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        // Shape 0 is a sum, shape 1 puts the number on top of a fraction, and shape 2 puts it high
        // in a nested fraction, where no room is left above.
        for (const int shape : {0, 1, 2}) {
            PlayStage stage(idiom);
            const core::Rect area = screenPlayArea(idiom);
            stage.playgroundView->setSpacingRect(area);
            auto twelve = num(12);
            const ExprPtr problem = shape == 0   ? ExprPtr(sum({twelve, var("x")}))
                                    : shape == 1 ? ExprPtr(quot(twelve, var("x")))
                                                 : ExprPtr(quot(quot(twelve, var("x")), var("y")));
            const std::string name =
                std::string(idiom == ui::Idiom::Phone ? "phone: " : "tablet: ") + problem->description();
            stage.start(problem);
            stage.tap(stage.centerOf(twelve.get()));
            auto modal = std::dynamic_pointer_cast<PlaygroundFactorizeChoices>(
                stage.playgroundView->modalPlayground());
            ASSERT_TRUE(modal) << name;
            const core::Rect strip = modal->scroller()->frame();
            for (const std::shared_ptr<ExprView>& choice : modal->choices()) {
                EXPECT_TRUE(liesInside(choice->getDrawnExtent(), area))
                    << name << ": a pair past the play area";
                EXPECT_TRUE(liesInside(choice->getDrawnExtent(), strip)) << name << ": a pair past its strip";
            }
            if (shape == 2) {
                const std::shared_ptr<const gfx::Image> picture =
                    stage.render(std::string("factor-pairs-below-the-number-") +
                                 (idiom == ui::Idiom::Phone ? "phone" : "tablet"));
                // Nothing of the rendered strip may draw outside the play area.
                EXPECT_EQ(inkOutside(*picture, area), 0) << name;
            }
            // The last pair for 12 is 3 * 4.
            stage.tap(screenPoint(*modal, *modal->choices().back()));
            EXPECT_FALSE(stage.playgroundView->modalVisible()) << name;
            EXPECT_NE(stage.text().find("3 * 4"), std::string::npos) << name << ": " << stage.text();
        }
    }
}

// By hand, through the host's touches: the finger marks the pair it is on and releasing there writes
// the number as that pair, whose pieces then grow out of where the pair showed.
TEST_F(PlaygroundFactorizeChoicesTest, ReleasingOnAPairFactorizesTheNumber) {
    auto twelve = num(12);
    auto modal = open(sum({twelve, num(1)}), twelve);
    ASSERT_TRUE(modal);
    const std::shared_ptr<ExprView> chosen = modal->choices()[1];
    const auto pair = std::static_pointer_cast<ExprProduct>(chosen->getExpr());
    const core::Point at = screenPoint(*modal, *chosen);
    // Recorded before the tap, because tappedInScrollView moves the chosen pair to host
    // coordinates.
    const core::Point threeAt =
        chosen->viewWithExpr(pair->exprs()[0].get())->getPointAtPosition(AnchorCenter);
    stage.host.touchDown(at);
    EXPECT_EQ(modal->highlightedExprView(), chosen);
    EXPECT_FALSE(chosen->isHighlighted()) << "the touched pair shows in the expression colour";
    stage.host.touchUp(at);
    EXPECT_FALSE(stage.playgroundView->modalVisible());
    EXPECT_EQ(stage.text(), "3 * 4 + 1");
    const std::shared_ptr<ExprView> three = stage.main().mainExprView()->viewWithExpr(pair->exprs()[0].get());
    ASSERT_TRUE(three);
    // The 3 of the new product starts within one point of where the pair's 3 showed.
    EXPECT_LT(std::hypot(three->getViewList().front()->presentationFrame().midX() - threeAt.x,
                         three->getViewList().front()->presentationFrame().midY() - threeAt.y),
              1);
    stage.settle();
    EXPECT_EQ(stepsApplied(), 1);
}

TEST_F(PlaygroundFactorizeChoicesTest, ReleasingOffEveryPairClosesWithoutAStep) {
    auto twelve = num(12);
    auto modal = open(sum({twelve, num(1)}), twelve);
    ASSERT_TRUE(modal);
    const std::shared_ptr<ExprView> chosen = modal->choices()[0];
    stage.host.touchDown(screenPoint(*modal, *chosen));
    // x = 3 lies left of the 5-point margin, so it is on no pair, and the point is just inside the
    // strip's bottom.
    const core::Point empty{3, modal->scroller()->frame().height() - 2};
    stage.host.advance(0.05);
    stage.host.touchMove(empty);
    EXPECT_EQ(modal->highlightedExprView(), nullptr);
    // Moving off the pair gives it back the highlight colour.
    EXPECT_TRUE(chosen->isHighlighted()) << "back in the highlight colour";
    stage.host.touchUp(empty);
    stage.settle();
    EXPECT_FALSE(stage.playgroundView->modalVisible());
    EXPECT_EQ(stage.text(), "12 + 1");
    EXPECT_EQ(stepsApplied(), 0);
}

// The touch that closes the playground goes no further: lifted on the x below, it is no tap on it.
TEST_F(PlaygroundFactorizeChoicesTest, ATouchOutsideTheStripClosesAtOnce) {
    auto twelve = num(12);
    auto x = var("x");
    auto modal = open(quot(twelve, x), twelve);
    ASSERT_TRUE(modal);
    const core::Point below = stage.centerOf(x.get());
    // The x sits below the strip, so the touch reaches touchBegan instead of the strip.
    ASSERT_GT(below.y, modal->scroller()->frame().maxY());
    stage.host.touchDown(below);
    // The playground closes on touch-down, before the finger lifts.
    EXPECT_FALSE(stage.playgroundView->modalVisible());
    stage.host.touchUp(below);
    stage.settle();
    EXPECT_EQ(stage.text(), "12 / x");
    EXPECT_EQ(stepsApplied(), 0);
    // The lift on the x starts no step, not even one that fails.
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 0);
}

// The automatic player taps a pair in the strip's visible coordinates, after scrolling to it;
// scrolling takes the mark off a touched pair.
TEST_F(PlaygroundFactorizeChoicesTest, TheAutomaticPlayerTapsAScrolledPair) {
    auto many = num(5040);
    auto modal = open(sum({many, num(1)}), many);
    ASSERT_TRUE(modal);
    const std::shared_ptr<ExprView> first = modal->choices().front();
    // Not scrolled yet, so screen and content points agree.
    modal->executorTouchBegan(screenPoint(*modal, *first));
    EXPECT_EQ(modal->highlightedExprView(), first);

    GenericScrollView& strip = *modal->scroller();
    const std::shared_ptr<ExprView> last = modal->choices().back();
    // Scrolls to the last pair's right edge; the strip's scrolled report clears the mark.
    strip.scrollRectToVisible({last->getHitbox().maxX(), last->getPointAtPosition(AnchorCenter).y, 1, 1},
                              false);
    ASSERT_GT(strip.contentOffset().x, 0);
    EXPECT_EQ(modal->highlightedExprView(), nullptr);
    EXPECT_TRUE(first->isHighlighted());

    const core::Point at = screenPoint(*modal, *last);
    modal->executorTouchBegan(at);
    EXPECT_EQ(modal->highlightedExprView(), last);
    modal->executorTouchEnded(at);
    stage.settle();
    // The last pair of 5040 is 70 * 72, its largest factor pair below the square root.
    EXPECT_EQ(stage.text(), "70 * 72 + 1");
    // A late tap of the same player finds the playground closed and does nothing.
    modal->executorTouchEnded(at);
    EXPECT_EQ(stepsApplied(), 1);
}

TEST_F(PlaygroundFactorizeChoicesTest, ANumberWithoutPairsBuildsNothingAndSaysSo) {
    auto zero = num(0);
    stage.start(sum({zero, num(1)}));
    core::LogCapture log;
    // 0 has no pairs, yet create still returns a playground, since the number and host are
    // present; the early return in configureViews leaves the strip null.
    auto modal = PlaygroundFactorizeChoices::create(zero, stage.main());
    ASSERT_TRUE(modal);
    EXPECT_TRUE(log.contains("factor pairs = 0... NOT GOOD"));
    stage.playgroundView->showModalPlayground(modal);
    EXPECT_TRUE(modal->choices().empty());
    EXPECT_EQ(modal->scroller(), nullptr);
    // Any touch reaches touchBegan, which closes the empty playground.
    stage.tap(stage.center());
    EXPECT_FALSE(stage.playgroundView->modalVisible());
    EXPECT_EQ(stage.text(), "0 + 1");
}

TEST_F(PlaygroundFactorizeChoicesTest, RandomTouchesNeverBreakIt) {
    // A fixed seed makes every run replay the same touches.
    std::mt19937 random(24);
    const core::Rect bounds = stage.playgroundView->bounds();
    std::uniform_real_distribution<float> across(bounds.minX(), bounds.maxX());
    for (int round = 0; round < 12; ++round) {
        auto number = num(36);
        auto modal = open(sum({number, num(5)}), number);
        ASSERT_TRUE(modal);
        // Reaches 40 points below the strip, so some touches fall outside it.
        std::uniform_real_distribution<float> down(bounds.minY(), modal->scroller()->frame().maxY() + 40);
        // Stops early once a touch has closed the playground.
        for (int event = 0; event < 30 && stage.playgroundView->modalVisible(); ++event) {
            const core::Point point{across(random), down(random)};
            switch (random() % 5) {
            case 0:
                stage.host.touchDown(point);
                break;
            case 1:
                stage.host.touchMove(point);
                break;
            case 2:
                stage.host.touchUp(point);
                break;
            case 3:
                modal->executorTouchBegan(point);
                break;
            default:
                modal->executorTouchEnded(point);
                break;
            }
            stage.host.advance(0.05);
        }
        // Lifts any finger still down, so no touch carries into the next round.
        stage.host.touchUp(middleOf(bounds));
        stage.settle();
        const std::string text = stage.text();
        // The text either stays unchanged or shows exactly one of the four offered pairs.
        EXPECT_TRUE(text == "36 + 5" || text == "2 * 18 + 5" || text == "3 * 12 + 5" || text == "4 * 9 + 5" ||
                    text == "6 * 6 + 5")
            << text;
        EXPECT_LE(stepsApplied(), 1);
        // Closes a playground still open, so the next round's open starts from no modal.
        if (stage.playgroundView->modalVisible())
            stage.playgroundView->popModalPlayground();
    }
}

} // namespace
} // namespace zm
