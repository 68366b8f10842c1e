// links: playground platform_host
//
// The main playground's own costs on a 1024 x 768 tablet: applying a step to an equation of a dozen
// terms together with building the new view tree, fitting it and starting its settle (goal: under
// 1 ms), the same where the left side stands over a stack of fractions, or begins with a product of
// powers, whose fit lays a twin of the view out to measure it (goal: under 1 ms), and one frame of the
// 0.4 s settle that follows the first, drawn at scale 1 (goal: under 8 ms).
//
// The modal playgrounds' work in the frame of a touch, kept inside the free area: the distribution
// playground opening on 2 * (x + 3), and on 2 * (x + 1 / (1 / x)), whose arrows leave no room on a
// tablet, so that a twin of the expression is laid out to find the size that makes room (goal: under
// 2 ms); one move of its slider, the copies kept inside the area (goal: under 0.1 ms); and one key
// typed for the both-sides playground, the operand 3 or a stack of fractions it shrinks to fit beside
// its sign (goal: under 1 ms).

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprEquation.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/Operator.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundDistribute.h"
#include "playground/PlaygroundEuclideanFountain.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/OpSlider.h"

#include <benchmark/benchmark.h>

namespace {

// 3x + 5 + 7 + 2y + x + 1 + 4y + 6 = 9 + 2x + 8 + y: terms of two kinds on both sides.
zm::ExprPtr equation() {
    using zm::ExprSoloist;
    auto left = zm::ExprSum::sumWithArray({ExprSoloist::soloWithCoef(3, "x"), ExprSoloist::soloWithCoef(5),
                                           ExprSoloist::soloWithCoef(7), ExprSoloist::soloWithCoef(2, "y"),
                                           ExprSoloist::soloWithCoef(1, "x"), ExprSoloist::soloWithCoef(1),
                                           ExprSoloist::soloWithCoef(4, "y"), ExprSoloist::soloWithCoef(6)});
    auto right = zm::ExprSum::sumWithArray({ExprSoloist::soloWithCoef(9), ExprSoloist::soloWithCoef(2, "x"),
                                            ExprSoloist::soloWithCoef(8), ExprSoloist::soloWithCoef(1, "y")});
    return zm::ExprEquation::equationWithLeft(left, right);
}

// The same, its left side over 1 / (1 / x): a fraction three lines high.
zm::ExprPtr equationOverAStack() {
    using zm::ExprSoloist;
    const zm::ExprPtr root = equation();
    const auto& plain = static_cast<const zm::ExprBinary&>(*root);
    auto stack = zm::ExprQuotient::quotientWithNumer(
        ExprSoloist::soloWithCoef(1),
        zm::ExprQuotient::quotientWithNumer(ExprSoloist::soloWithCoef(1), ExprSoloist::soloWithCoef(1, "x")));
    return zm::ExprEquation::equationWithLeft(zm::ExprQuotient::quotientWithNumer(plain.firstExpr(), stack),
                                              plain.secondExpr());
}

// The same, its left side begun by x^13 * x^8: the exponents are not in the text the fit measures.
zm::ExprPtr equationOfPowers() {
    return zm::ExprTextReader::parseString("x^13 * x^8 + 5 + 7 + 2y + x + 1 + 4y + 6 = 9 + 2x + 8 + y");
}

// Adding the 5 and the 7 (in the numerator, over a stack): the tree changes, two terms and a sign die
// and a new term is born.
std::shared_ptr<zm::Step> addFiveAndSeven(const zm::ExprPtr& root) {
    zm::ExprPtr left = static_cast<const zm::ExprBinary&>(*root).firstExpr();
    if (const auto quotient = std::dynamic_pointer_cast<zm::ExprQuotient>(left))
        left = quotient->firstExpr();
    return static_cast<const zm::ExprSum&>(*left).ops()[1]->step();
}

struct Stage {
    Stage()
        : host({ui::Idiom::Tablet, 1}) {
        view = zm::PlaygroundView::create(host.window().bounds());
        host.window().addSubview(view);
    }

    // A new problem, settled and drawn.
    void restart(const zm::ExprPtr& problem = equation()) {
        view->setNewProblem(problem);
        host.advance(1);
    }

    host::HeadlessHost host;
    std::shared_ptr<zm::PlaygroundView> view;
};

void stepAndRebuild(benchmark::State& state, zm::ExprPtr (*problem)()) {
    Stage stage;
    for (auto _ : state) {
        state.PauseTiming();
        stage.restart(problem());
        zm::PlaygroundMain& main = *stage.view->mainPlayground();
        const std::shared_ptr<zm::Step> step = addFiveAndSeven(main.mainExpr());
        state.ResumeTiming();
        main.executeStep(step);
        benchmark::DoNotOptimize(main.mainExprView());
    }
}

void BM_StepAndRebuild(benchmark::State& state) {
    stepAndRebuild(state, equation);
}
BENCHMARK(BM_StepAndRebuild)->Unit(benchmark::kMicrosecond);

void BM_StepAndRebuildOverAStackOfFractions(benchmark::State& state) {
    stepAndRebuild(state, equationOverAStack);
}
BENCHMARK(BM_StepAndRebuildOverAStackOfFractions)->Unit(benchmark::kMicrosecond);

void BM_StepAndRebuildWithPowers(benchmark::State& state) {
    stepAndRebuild(state, equationOfPowers);
}
BENCHMARK(BM_StepAndRebuildWithPowers)->Unit(benchmark::kMicrosecond);

void BM_SettleFrame(benchmark::State& state) {
    Stage stage;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 24 == 0) {
            state.PauseTiming();
            stage.restart();
            zm::PlaygroundMain& main = *stage.view->mainPlayground();
            main.executeStep(addFiveAndSeven(main.mainExpr()));
            state.ResumeTiming();
        }
        ++frame;
        // One frame of game time: the animations advance and the window is drawn.
        stage.host.advance(1.0 / 60);
    }
}
BENCHMARK(BM_SettleFrame)->Unit(benchmark::kMillisecond);

// `problem` started in a screen's play area, and the step of its first "*", which opens the
// distribution playground.
std::shared_ptr<zm::Step> distributionStep(Stage& stage, const char* problem) {
    stage.view->setSpacingRect({0, 100, 1024, 568});
    stage.restart(zm::ExprTextReader::parseString(problem));
    return static_cast<const zm::ExprProduct&>(*stage.view->mainPlayground()->mainExpr()).ops()[0]->step();
}

void BM_OpenDistribution(benchmark::State& state, const char* problem) {
    Stage stage;
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<zm::Step> times = distributionStep(stage, problem);
        state.ResumeTiming();
        stage.view->mainPlayground()->executeStep(times);
        benchmark::DoNotOptimize(stage.view->modalPlayground());
    }
}
BENCHMARK_CAPTURE(BM_OpenDistribution, Plain, "2 * (x + 3)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenDistribution, OverAStack, "2 * (x + 1 / (1 / x))")->Unit(benchmark::kMicrosecond);

void BM_SlideDistribution(benchmark::State& state) {
    Stage stage;
    const std::shared_ptr<zm::Step> times = distributionStep(stage, "2 * (x + 1 / (1 / x))");
    stage.view->mainPlayground()->executeStep(times);
    const auto modal = std::dynamic_pointer_cast<zm::PlaygroundDistribute>(stage.view->modalPlayground());
    int move = 0;
    for (auto _ : state) {
        modal->slider()->setValue(float(move++ % 90) / 100);
        modal->sliderChanged();
    }
}
BENCHMARK(BM_SlideDistribution)->Unit(benchmark::kMicrosecond);

void BM_TypeOperand(benchmark::State& state, const char* operand) {
    Stage stage;
    stage.view->setSpacingRect({0, 100, 1024, 568});
    stage.restart(zm::ExprTextReader::parseString("x + 3 = 5"));
    zm::PlaygroundMain& main = *stage.view->mainPlayground();
    const auto modal = zm::PlaygroundEuclideanFountain::create(
        std::static_pointer_cast<zm::ExprEquation>(main.mainExpr()), main);
    stage.view->showModalPlayground(modal);
    stage.host.advance(1);
    const core::Rect plus = modal->plusView()->frame();
    modal->touchBegan({plus.midX(), plus.midY()});
    modal->touchEnded({plus.midX(), plus.midY()});
    const zm::ExprPtr typed = zm::ExprTextReader::parseString(operand);
    for (auto _ : state) {
        modal->updateInputWithExpr(typed, true);
        benchmark::DoNotOptimize(modal->inputExprView());
    }
}
BENCHMARK_CAPTURE(BM_TypeOperand, Three, "3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypeOperand, AStack, "1 / (1 / (1 / 2))")->Unit(benchmark::kMicrosecond);

} // namespace
