// Each topic's player demonstrates problems like those the game poses for its topic, through the
// playground's own touch handling, until the topic's goal is reached; and the choices of each player
// on the cases its rules single out. (On a phone: a smaller screen.)

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprList.h"
#include "model/steps/StepAdd.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepMultiply.h"
#include "platform/core/Random.h"
#include "playground/PlaygroundExponents.h"
#include "playground/executors/AIExecutor.h"
#include "playground/executors/DistributionExecutor.h"
#include "playground/executors/EliminationExecutor.h"
#include "playground/executors/ExecutorRegistry.h"
#include "playground/executors/ExponentExecutor.h"
#include "playground/executors/FactorizeExecutor.h"
#include "playground/executors/MoveAndTapExecutor.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/executors/testing/ExecutorStage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

enum class Goal { Simplified, Factorized };

struct Demonstration {
    const char* topic;
    const char* executor;
    Goal goal;
    std::vector<const char*> problems;
};

std::ostream& operator<<(std::ostream& out, const Demonstration& demonstration) {
    return out << demonstration.topic << " by " << demonstration.executor;
}

// Problems as the generator makes them for each topic, written out.
const Demonstration kDemonstrations[] = {
    // Simplify: additions, negatives, multiplications.
    {"Simplify", "MoveAndTapExecutor", Goal::Simplified, {"3+5+8", "7+-2+4+-6", "2*3*5"}},
    // Like terms, and the novice exponents' like powers.
    {"LikeTerms", "MoveAndTapExecutor", Goal::Simplified, {"1+5x+3+x", "3y+2+4y", "4a^3+2a+5a^2+a^3+3a^2"}},
    // Multiply then add.
    {"OrderOfOperations", "MoveAndTapExecutor", Goal::Simplified, {"2+3*4", "5*2+3*4"}},
    // Isolating the variable, and linear equations with it on both sides.
    // A 0 left beside the variable is added away, not carried across (a 0 has nowhere to go).
    {"Equations",
     "EquationExecutor",
     Goal::Simplified,
     {"x+5=12", "9=4+z", "x/4=9", "3x+4=19", "2y+7=5y+10", "5*y+0=12", "12=0+5y"}},
    // Cancelling equal factors; numbers sharing a factor are split through the factor pairs first; sums
    // are added up first, also when the two sides are equal sums.
    {"Elimination",
     "EliminationExecutor",
     Goal::Simplified,
     {"(5*7)/5", "3/(3*4)", "12/8", "(6+6)/8", "(2+3)/(2+3)", "(4+5)/(5+4)"}},
    // Factor pairs, through the factor-pair playground where a number has several.
    {"Factors", "FactorizeExecutor", Goal::Factorized, {"91", "-24x", "36"}},
    // A factor times a sum, alone or in an equation, and the master problems.
    {"Distribution",
     "DistributionExecutor",
     Goal::Simplified,
     {"3*(2+x)", "(x+5)*-2", "4*(x+-3)=20", "3*(x+2)=5+4x", "(x+2)*(3+4)", "5*(y+19+-19)=12"}},
    // Products and fractions of powers, worked in the exponents playground.
    {"MasterExponents", "ExponentExecutor", Goal::Simplified, {"x^3*x^5", "x^7/x^3", "x^4/x^6"}},
};

// A player on a problem, run until it stops (at most `limit` seconds of game time).
struct PlayerRun {
    PlayerRun(const char* executor, const std::string& problem, double limit = 200)
        : stage(ui::Idiom::Phone) {
        stage.start(problem);
        player = makeExecutor(executor, stage.playgroundView, stage.restingView, stage.container);
        stage.playgroundView->setExecutor(player);
        player->startFindingSteps();
        stopped = stage.runUntilStopped(*player, limit);
    }
    ExecutorStage stage;
    std::shared_ptr<AIExecutor> player;
    bool stopped = false;
};

class TopicExecutorDemonstration : public ::testing::TestWithParam<Demonstration> {};

TEST_P(TopicExecutorDemonstration, ReachesTheTopicsGoalAndStops) {
    const Demonstration& demonstration = GetParam();
    for (const char* problem : demonstration.problems) {
        SCOPED_TRACE(problem);
        core::ScopedRandomSource draws(core::makeSeededRandom(1));
        PlayerRun run(demonstration.executor, problem);
        EXPECT_TRUE(run.stopped) << "still playing on " << run.stage.text();
        const ExprPtr expr = run.stage.expr();
        const bool solved = demonstration.goal == Goal::Factorized ? expr->isFactorized() : expr->isSimplified();
        EXPECT_TRUE(solved) << run.stage.text();
        run.stage.host.settle(1.1);
        EXPECT_EQ(run.player->indicatorView()->superview(), nullptr) << "the finger went home";
    }
}

INSTANTIATE_TEST_SUITE_P(Topics, TopicExecutorDemonstration, ::testing::ValuesIn(kDemonstrations),
                         [](const auto& info) { return std::string(info.param.topic); });

// A player of class P whose moves are only noted: the test sends it a kind of move and reads the step
// it chose.
template <class P> class Chooser : public P {
public:
    using P::P;
    using P::failStep;
    using P::mixStep;
    using P::progressStep;

    std::shared_ptr<Step> take() { return std::exchange(m_chosen, nullptr); }

protected:
    void animateStep(const std::shared_ptr<Step>& step) override { m_chosen = step; }

private:
    std::shared_ptr<Step> m_chosen;
};

// What `choose` makes of the stage's problem, over many draws: each step's result by its class.
template <class P, class Choose>
std::vector<std::string> choices(ExecutorStage& stage, P& player, Choose choose, int draws = 40) {
    std::vector<std::string> results;
    for (int draw = 0; draw < draws; ++draw) {
        choose(player);
        const std::shared_ptr<Step> step = player.take();
        results.push_back(step ? applyToIdCopy(*step, *stage.expr())->description() : "(none)");
    }
    return results;
}

bool all(const std::vector<std::string>& results, const std::string& result) {
    return std::ranges::all_of(results, [&](const std::string& each) { return each == result; });
}

TEST(MoveAndTapExecutor, ItsMovesHandOverWhenTheyFindNothing) {
    core::ScopedRandomSource draws(core::makeSeededRandom(4));
    ExecutorStage stage(ui::Idiom::Phone);
    // No tap changes anything, but like terms can be brought together: the progress move becomes a
    // commute.
    stage.start("2x+3+4x");
    auto player = stage.makeExecutor<Chooser<MoveAndTapExecutor>>();
    player->progressStep();
    EXPECT_TRUE(std::dynamic_pointer_cast<StepCommute>(player->take()));
    // Every tap changes something: the fail move becomes a commute.
    stage.start("2+3+4");
    player->failStep();
    EXPECT_TRUE(std::dynamic_pointer_cast<StepCommute>(player->take()));
    // A refused tap is the fail move where there is one.
    stage.start("x+2*3");
    player->failStep();
    EXPECT_TRUE(std::dynamic_pointer_cast<StepAdd>(player->take()));
    EXPECT_EQ(stage.text(), "x + 2 * 3");
}

TEST(MoveAndTapExecutor, MixesTheOuterListThreeTimesInFourWhenOneOfThreeMembersIsAList) {
    core::ScopedRandomSource draws(core::makeSeededRandom(9));
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("x+2*y+5");
    auto player = stage.makeExecutor<Chooser<MoveAndTapExecutor>>();
    const ExprPtr product = std::dynamic_pointer_cast<ExprList>(stage.expr())->exprs()[1];
    int inner = 0;
    const int draws400 = 400;
    for (int draw = 0; draw < draws400; ++draw) {
        player->mixStep();
        auto commute = std::dynamic_pointer_cast<StepCommute>(player->take());
        ASSERT_TRUE(commute);
        inner += commute->princeExpr()->exprParent() == product ? 1 : 0;
    }
    EXPECT_NEAR(double(inner) / draws400, 0.25, 0.05);
}

TEST(MoveAndTapExecutor, StopsWithNothingToTapAndNoListToCommute) {
    // Progress hands over to mix, which hands back: once round, not for ever.
    PlayerRun run("MoveAndTapExecutor", "x^2/x^0", 10);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.stage.moves(), 0);
}

TEST(MoveAndTapExecutor, StopsWhereNoRearrangementLeadsToATap) {
    // A factor times a sum, as a player may leave it by factoring out: no tap changes it, nor would
    // any of its rearrangements.
    PlayerRun run("MoveAndTapExecutor", "2*(3+x)", 10);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.stage.moves(), 0);
}

TEST(FactorizeExecutor, NeverSplitsAPrimeButTapsItAsItsFailMove) {
    core::ScopedRandomSource draws(core::makeSeededRandom(2));
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("7*6");
    auto player = stage.makeExecutor<Chooser<FactorizeExecutor>>();
    EXPECT_TRUE(all(choices(stage, *player, [](auto& p) { p.progressStep(); }), "7 * 2 * 3"));
    EXPECT_TRUE(all(choices(stage, *player, [](auto& p) { p.failStep(); }), "7 * 6")) << "1 * 7 is refused";
}

TEST(FactorizeExecutor, StopsWhenOnlyPrimesAreLeft) {
    PlayerRun run("FactorizeExecutor", "7*x*7", 10);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.stage.moves(), 0);
}

TEST(EliminationExecutor, ItsFailMoveIsNeverARefusedMoveOfItsOwn) {
    core::ScopedRandomSource draws(core::makeSeededRandom(3));
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("(2*3*x)/(3*5)");
    auto player = stage.makeExecutor<Chooser<EliminationExecutor>>();
    const std::string before = stage.text();
    for (const std::string& result : choices(stage, *player, [](auto& p) { p.failStep(); }))
        EXPECT_NE(result, before);
}

TEST(EliminationExecutor, WithoutAFractionItOnlyAddsAndMultipliesWhereThatChangesSomething) {
    {
        PlayerRun multiplied("EliminationExecutor", "7*2*3");
        EXPECT_TRUE(multiplied.stopped);
        EXPECT_EQ(multiplied.stage.text(), "42");
    }
    // The "+" that would be refused for ever is never tapped: the player stops.
    PlayerRun stopped("EliminationExecutor", "x+2*3");
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.stage.text(), "x + 6");
    EXPECT_EQ(stopped.stage.delegate->count("didErrorStep"), 0);
}

TEST(DistributionExecutor, FactorsOutOnceUntilItIsStopped) {
    core::ScopedRandomSource draws(core::makeSeededRandom(5));
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("2*x+2*y+3=9");
    auto player = stage.makeExecutor<Chooser<DistributionExecutor>>();
    player->progressStep();
    EXPECT_TRUE(std::dynamic_pointer_cast<StepFactorOut>(player->take()));
    EXPECT_TRUE(player->factoredOut());
    for (int draw = 0; draw < 10; ++draw) {
        player->progressStep();
        EXPECT_FALSE(std::dynamic_pointer_cast<StepFactorOut>(player->take()));
    }
    player->cancelAnimations();
    EXPECT_FALSE(player->factoredOut());
    player->progressStep();
    EXPECT_TRUE(std::dynamic_pointer_cast<StepFactorOut>(player->take()));
}

TEST(ExponentExecutor, SplitsFiveOverThreeIntoTwoAndThreeAndCancelsTheThree) {
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("x^5/x^3");
    auto player = stage.makeExecutor<ExponentExecutor>();
    player->startFindingSteps();
    EXPECT_EQ(player->rightGoal(), 3);
    EXPECT_EQ(player->leftGoal(), 2);
    // Nudged until the row reads x^2 * x^3, then lifted there.
    while (!player->letGo() && stage.host.now() < 1100)
        stage.host.settle(0.05);
    ASSERT_TRUE(player->letGo());
    auto row = std::dynamic_pointer_cast<PlaygroundExponents>(stage.playgroundView->modalPlayground());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->leftExponentNumber(), 2);
    EXPECT_EQ(row->rightExponentNumber(), 3);
    EXPECT_TRUE(stage.runUntilStopped(*player, 60));
    EXPECT_EQ(stage.text(), "x^2");
}

TEST(ExponentExecutor, ASecondExponentsPlaygroundStartsWithTheFingerUp) {
    // The same player on a second fraction, as when it is started again: its nudging begins with a
    // press again, and it lifts at the new goals rather than tap on.
    ExecutorStage stage(ui::Idiom::Phone);
    stage.start("x^5/x^3");
    auto player = stage.makeExecutor<ExponentExecutor>();
    player->startFindingSteps();
    ASSERT_TRUE(stage.runUntilStopped(*player, 120));
    ASSERT_EQ(stage.text(), "x^2");
    stage.start("x^2/x^6");
    player->startFindingSteps();
    EXPECT_EQ(player->rightGoal(), 2);
    EXPECT_EQ(player->leftGoal(), 4);
    EXPECT_TRUE(stage.runUntilStopped(*player, 120));
    EXPECT_EQ(stage.text(), "1 / x^4");
}

TEST(ExponentExecutor, StopsAtOnceOnAFractionOfEqualPowers) {
    PlayerRun run("ExponentExecutor", "x^3/x^3", 0);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.stage.moves(), 0);
}

TEST(CancelExecutor, StopsAsSoonAsItStarts) {
    PlayerRun run("CancelExecutor", "1+2", 0);
    EXPECT_TRUE(run.stopped);
    run.stage.host.settle(5);
    EXPECT_EQ(run.stage.text(), "1 + 2");
    EXPECT_EQ(run.player->indicatorView()->superview(), nullptr);
}

TEST(ExecutorRegistry, MakesThePlayersByTheirClassNames) {
    ExecutorStage stage(ui::Idiom::Phone);
    for (const char* name :
         {"MoveAndTapExecutor", "FactorizeExecutor", "EliminationExecutor", "EquationExecutor",
          "DistributionExecutor", "ExponentExecutor", "CancelExecutor", "IntroMixTapExecutor",
          "IntroEliminateExecutor", "IntroFaultyAdder", "IntroFaultyEliminator"}) {
        auto player = makeExecutor(name, stage.playgroundView, nullptr, stage.container);
        EXPECT_TRUE(player) << name;
        EXPECT_EQ(player ? player->playgroundView() : nullptr, stage.playgroundView);
    }
    EXPECT_FALSE(makeExecutor("NoSuchExecutor", stage.playgroundView, nullptr, stage.container));
}

} // namespace
} // namespace zm
