// The automatic player inside the modal playgrounds: the factor pairs, the distribution slider, and
// whatever modal playground the player left open.

#include "model/ExprProduct.h"
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/steps/StepDistribute.h"
#include "platform/core/Random.h"
#include "playground/PlaygroundDistribute.h"
#include "playground/PlaygroundFactorizeChoices.h"
#include "playground/executors/CancelExecutor.h"
#include "playground/executors/DistributionExecutor.h"
#include "playground/executors/ExecutorRegistry.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/executors/testing/ExecutorStage.h"
#include "playground/views/OpSlider.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class ExecutorModalsTest : public ::testing::Test {
protected:
    // A finger taps a point of the playground view, and the tap settles.
    void tap(core::Point point) {
        const core::Point inWindow{point.x + ExecutorStage::kPlaygroundOrigin.x,
                                   point.y + ExecutorStage::kPlaygroundOrigin.y};
        stage.host.touchDown(inWindow);
        stage.host.advance(0.05);
        stage.host.touchUp(inWindow);
        stage.host.advance(1);
    }
    core::Point centerOf(const Expr* expr) const {
        return stage.main().mainExprView()->viewWithExpr(expr)->getPointAtPosition(AnchorCenter);
    }
    core::Point centerOf(const Operator* op) const {
        return stage.main().mainExprView()->viewWithOp(op)->getPointAtPosition(AnchorCenter);
    }
    template <class T> std::shared_ptr<T> modal() const {
        return std::dynamic_pointer_cast<T>(stage.playgroundView->modalPlayground());
    }
    // Opens the factor pairs of the problem, a single number.
    std::shared_ptr<PlaygroundFactorizeChoices> openPairs(const std::string& number) {
        stage.start(number);
        tap(centerOf(stage.expr().get()));
        return modal<PlaygroundFactorizeChoices>();
    }
    // Opens the distribution of the problem's only "*".
    std::shared_ptr<PlaygroundDistribute> openDistribution(const std::string& problem) {
        stage.start(problem);
        const OperatorPtr times = MoveFinder(stage.expr()).timesOps().front();
        const std::shared_ptr<PlaygroundView> view = stage.playgroundView;
        tap({centerOf(times.get()).x, centerOf(times.get()).y - 2 * view->space()});
        return modal<PlaygroundDistribute>();
    }

    ExecutorStage stage{ui::Idiom::Phone};
};

TEST_F(ExecutorModalsTest, TheSliderIsDrivenThroughAHundredAndTwoValues) {
    const std::vector<float> positions = AIExecutor::sliderPositions();
    ASSERT_EQ(positions.size(), 102u);
    EXPECT_EQ(positions.front(), 0);
    EXPECT_NEAR(positions[1], 0.01, 1e-6);
    EXPECT_NEAR(positions.back(), 1.01, 1e-4);
}

TEST_F(ExecutorModalsTest, ThePlayerDragsTheSliderToItsEndInEitherDirection) {
    const struct {
        const char* problem;
        const char* distributed;
    } cases[] = {{"3*(x+2)", "3 * x + 3 * 2"}, {"(x+2)*3", "x * 3 + 2 * 3"}};
    for (const auto& [problem, distributed] : cases) {
        SCOPED_TRACE(problem);
        auto distribute = openDistribution(problem);
        ASSERT_TRUE(distribute);
        const bool rightwards = distribute->dirRight();
        EXPECT_EQ(rightwards, std::string(problem).front() == '3');
        auto player = stage.makeExecutor<AIExecutor>();
        player->startFindingSteps();
        stage.host.advance(0.5);
        const std::shared_ptr<OpSlider> slider = distribute->slider();
        EXPECT_EQ(slider->value(), rightwards ? 0 : 1) << "pressed, not moved yet";
        stage.host.advance(10);
        EXPECT_FALSE(stage.playgroundView->modalVisible()) << "the far end applies the distribution";
        EXPECT_EQ(stage.text(), distributed);
        EXPECT_EQ(stage.delegate->count("didErrorStep"), 0);
    }
}

TEST_F(ExecutorModalsTest, AFactorPairBeyondTheVisibleStripIsScrolledToAndTapped) {
    auto pairs = openPairs("5040");
    ASSERT_TRUE(pairs);
    // The last pair lies far beyond the strip's visible width.
    const std::shared_ptr<ExprView> last = pairs->choices().back();
    ASSERT_GT(last->getPointAtPosition(AnchorCenter).x, pairs->scroller()->bounds().width());
    auto player = stage.makeExecutor<AIExecutor>();
    player->setReplacement(pairs->factorPairs().back());
    player->startFindingSteps();
    EXPECT_FALSE(player->replacement()) << "cleared once the tap is on its way";
    stage.host.advance(5);
    EXPECT_EQ(stage.text(), pairs->factorPairs().back()->description());
}

// Help stopped while the finger is down on a pair: the pair takes its resting colour again and
// nothing is chosen.
TEST_F(ExecutorModalsTest, APlayerStoppedWithItsFingerOnAPairLeavesThePairAsItWas) {
    auto pairs = openPairs("12");
    ASSERT_TRUE(pairs);
    auto player = stage.makeExecutor<AIExecutor>();
    player->setReplacement(pairs->factorPairs().back());
    player->startFindingSteps();
    for (int frame = 0; frame < 600 && !pairs->highlightedExprView(); ++frame)
        stage.host.advance(1.0 / 60);
    ASSERT_TRUE(pairs->highlightedExprView()) << "the finger never went down on the pair";
    EXPECT_FALSE(pairs->highlightedExprView()->isHighlighted()) << "a touched pair shows the expression colour";

    player->cancelAnimations();
    stage.host.advance(5);
    EXPECT_FALSE(pairs->highlightedExprView());
    for (const std::shared_ptr<ExprView>& choice : pairs->choices())
        EXPECT_TRUE(choice->isHighlighted()) << choice->getExpr()->description();
    EXPECT_TRUE(stage.playgroundView->modalVisible());
    EXPECT_EQ(stage.text(), "12");
}

// Mend: without a pair of its own to choose the player stopped at once, leaving the pairs open. It
// closes them with a tap beside them, choosing nothing, and plays on from the number (this player
// has nothing more to play there).
TEST_F(ExecutorModalsTest, WithoutAMatchingFactorPairThePlayerClosesThePairs) {
    for (const char* planned : {"", "5*7"}) {
        SCOPED_TRACE(*planned ? "no pair equivalent to it" : "no replacement to look for");
        ASSERT_TRUE(openPairs("12"));
        auto player = stage.makeExecutor<AIExecutor>();
        if (*planned)
            player->setReplacement(ExprTextReader::parseString(planned));
        player->startFindingSteps();
        EXPECT_TRUE(player->operational());
        EXPECT_TRUE(stage.runUntilStopped(*player, 10));
        EXPECT_FALSE(stage.playgroundView->modalVisible());
        EXPECT_EQ(stage.text(), "12");
        EXPECT_EQ(stage.delegate->count("didErrorStep"), 0);
    }
}

TEST_F(ExecutorModalsTest, TheCancelPlayerDropsTheSliderDragItWouldStart) {
    auto distribute = openDistribution("3*(x+2)");
    ASSERT_TRUE(distribute);
    auto player = stage.makeExecutor<CancelExecutor>();
    player->startFindingSteps();
    EXPECT_FALSE(player->operational());
    stage.host.advance(10);
    EXPECT_EQ(distribute->slider()->value(), 0);
    EXPECT_TRUE(stage.playgroundView->modalVisible());
    EXPECT_EQ(stage.text(), "3 * (x + 2)");
}

// Notes whether each step the playground applies is a distribution (a tap that opens a modal
// playground comes with no step).
class DistributionRecorder : public RecordingPlaygroundDelegate {
public:
    void willExecuteStep(const std::shared_ptr<Step>& step, const std::shared_ptr<Expr>& expr) override {
        if (step)
            distributions.push_back(std::dynamic_pointer_cast<StepDistribute>(step) != nullptr);
        RecordingPlaygroundDelegate::willExecuteStep(step, expr);
    }
    std::vector<bool> distributions;
};

TEST_F(ExecutorModalsTest, TheDistributionPlayerDistributesFirstThroughTheSlider) {
    // Carrying the 8 across would be as short, but the topic is distribution.
    auto recorder = std::make_shared<DistributionRecorder>();
    stage.playgroundView->setPlayDelegate(recorder);
    stage.start("(1+7b)*8=16");
    auto player = stage.makeExecutor<DistributionExecutor>();
    player->startFindingSteps();
    EXPECT_TRUE(stage.runUntilStopped(*player, 120));
    ASSERT_FALSE(recorder->distributions.empty());
    EXPECT_TRUE(recorder->distributions.front());
    EXPECT_TRUE(stage.expr()->isSimplified()) << stage.text();
}

// Mend: help pressed while a modal playground the player opened was shown played nothing (the pairs,
// or an exponents row under a player of another topic) and ended at once. Each topic's player plays
// on from there, closing what it cannot play beside, and reaches its topic's goal.
TEST(HelpOverAnOpenModalPlayground, EachTopicsPlayerReachesTheGoal) {
    enum class Tapped { Term, Operator };
    const struct {
        const char* opened;
        const char* player;
        const char* problem;
        Tapped tapped;
        size_t index;
        bool factorized = false;
    } cases[] = {
        {"the factor pairs", "FactorizeExecutor", "12", Tapped::Term, 0, true},
        {"the pairs of a like term", "MoveAndTapExecutor", "3y+14+4y", Tapped::Term, 1},
        {"the pairs of a term to cancel", "EliminationExecutor", "12/8", Tapped::Term, 0},
        {"the row of the larger power", "ExponentExecutor", "x^7/x^3", Tapped::Term, 0},
        {"the row of the smaller power", "ExponentExecutor", "x^7/x^3", Tapped::Term, 1},
        {"the row of one power of a product", "ExponentExecutor", "x^3*x^5", Tapped::Term, 0},
        {"the row of a like power", "MoveAndTapExecutor", "x^2+3x^2", Tapped::Term, 0},
        {"the distribution slider", "DistributionExecutor", "3*(2+x)", Tapped::Operator, 0},
        {"the both-sides signs", "EquationExecutor", "x+5=12", Tapped::Operator, 0},
    };
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        ExecutorStage stage(idiom);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << (idiom == ui::Idiom::Phone ? "phone, " : "tablet, ") << c.opened);
            core::ScopedRandomSource draws(core::makeSeededRandom(1));
            stage.start(c.problem);
            const ExprView& mainView = *stage.main().mainExprView();
            const ExprPtr expr = stage.expr();
            const core::Point middle =
                c.tapped == Tapped::Term
                    ? mainView.viewWithExpr(expr->getSolos()[c.index].get())->getPointAtPosition(AnchorCenter)
                    : mainView.viewWithOp(expr->ownOps()[c.index].get())->getPointAtPosition(AnchorCenter);
            const core::Point at = stage.playgroundView->convertPointToView(middle, nullptr);
            stage.host.touchDown(at);
            stage.host.touchUp(at);
            stage.host.settle(1.5);
            ASSERT_TRUE(stage.playgroundView->modalVisible()) << stage.text();
            const std::shared_ptr<AIExecutor> help =
                makeExecutor(c.player, stage.playgroundView, stage.restingView, stage.container);
            stage.playgroundView->setExecutor(help);
            help->startFindingSteps();
            EXPECT_TRUE(stage.runUntilStopped(*help, 200));
            EXPECT_FALSE(stage.playgroundView->modalVisible());
            EXPECT_TRUE(c.factorized ? stage.expr()->isFactorized() : stage.expr()->isSimplified())
                << "stopped at " << stage.text();
        }
    }
}

} // namespace
} // namespace zm
