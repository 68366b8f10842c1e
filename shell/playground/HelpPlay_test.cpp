// The help of every topic, played on the problems the game poses: it reaches the topic's goal, never
// comes back to an expression it has shown, and plays no more than twice the steps of the shortest
// solution the search finds. A few seeds of each generator; bench/help_bench sweeps a thousand.

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/Random.h"
#include "shell/generator/testing/PosedProblems.h"
#include "shell/testing/HelpPlay.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// The shortest solution is the next-step search's own path here: the unhurried search, seconds a
// problem in this build, is the benchmark's.
constexpr size_t kThoroughExpansions = 0;

class HelpPlayOfPosedProblems : public ::testing::TestWithParam<PosedGenerator> {};

TEST_P(HelpPlayOfPosedProblems, ReachesTheGoalWithoutComingBackWithinTwiceTheShortestSolution) {
    const HelpSweep sweep = sweepHelp(GetParam(), 6, kThoroughExpansions);
    EXPECT_EQ(sweep.reachedGoal, sweep.problems) << sweep.fault;
    EXPECT_EQ(sweep.repeated, 0) << sweep.fault;
    EXPECT_LE(sweep.worstRatio, 2.0) << sweep.worstProblem;
}

INSTANTIATE_TEST_SUITE_P(Generators, HelpPlayOfPosedProblems, ::testing::ValuesIn(kPosedGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpPlay, TheProblemsThatWentInCirclesAreSolvedOnTheWayTheSearchFound) {
    // Like terms and like powers: the next-step answers once came back here after four steps
    // ("9 + 10 + 2 * (5c + y)"), and factored out and distributed again ("3 * (a + a^4) + ...").
    for (const char* text : {"9 + 2y + 4c + 6c + 10", "3a + 15a^2 + 2a^4 + a^4 + 12a^2"}) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::string(text) + ", seed " + std::to_string(seed));
            const ExprPtr problem = ExprTextReader::parseString(text);
            const size_t shortest = shortestSolution(problem, false, kThoroughExpansions).value();
            EXPECT_EQ(shortest, 3u);
            core::ScopedRandomSource draws(core::makeSeededRandom(seed));
            const HelpPlay play = playHelp(ExecutorClass::MoveAndTapExecutor, problem, false, kHelpMoveLimit);
            EXPECT_TRUE(play.reachedGoal);
            EXPECT_FALSE(play.repeated);
            EXPECT_LE(play.moves, 2 * int(shortest));
        }
    }
}

} // namespace
} // namespace zm
