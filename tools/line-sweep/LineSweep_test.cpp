#include "model/testing/Trees.h"
#include "tools/line-sweep/LineSweep.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

struct Heard {
    std::vector<std::string> expressions, drags;
};

LineTally sweep(const ExprPtr& problem, ui::Idiom idiom, size_t lines, Heard& heard) {
    return drawLinesAcross(problem, ui::Device{idiom, 1}, lines, 7,
                           [&](const std::string& expression, const std::string& drag) {
                               heard.expressions.push_back(expression);
                               heard.drags.push_back(drag);
                           });
}

// The sweep is only as good as its lines: they must be drawn across the fraction on both devices,
// and come again for the same seed, so that a line it names replays.
TEST(LineSweep, DrawsTheSameLinesAcrossAFractionForTheSameSeed) {
    const auto sumsOverSums = [] { return quot(sum({num(6), num(46)}), sum({num(14), num(22)})); };
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        Heard heard;
        const LineTally tally = sweep(sumsOverSums(), idiom, 4, heard);
        EXPECT_EQ(tally.lines + tally.noLine, 4u);
        EXPECT_GE(tally.lines, 3u);
        // Two sums over each other cancel nothing: a line that crosses both is refused.
        EXPECT_GE(tally.refused, 1u);
        EXPECT_EQ(tally.valuesKept, tally.steps);
        ASSERT_EQ(heard.drags.size(), 4u);
        EXPECT_EQ(heard.expressions.front(), "(6 + 46) / (14 + 22)");
        EXPECT_TRUE(heard.drags.front().starts_with("drag ")) << heard.drags.front();
        if (idiom == ui::Idiom::Phone) {
            Heard again;
            sweep(sumsOverSums(), idiom, 4, again);
            EXPECT_EQ(again.drags, heard.drags);
        }
    }
}

// An equation without a fraction offers no line until the help's moves make one.
TEST(LineSweep, TheHelpsMovesBringAFractionToDrawAcross) {
    Heard heard;
    const LineTally tally = sweep(eq(prod({var("z"), num(15)}), num(1)), ui::Idiom::Tablet, 3, heard);
    EXPECT_GE(tally.helpMoves, 1u);
    ASSERT_FALSE(heard.expressions.empty());
    EXPECT_EQ(heard.expressions.front(), "z = 1 / 15");
}

} // namespace
} // namespace zm
