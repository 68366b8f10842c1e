// links: shell playground platform_host
// The help of every topic played, to its end, on a thousand problems of every generator the game
// poses, each by the player its topic names for its difficulty: the real players on a real playground
// view, with its own touch handling and modal playgrounds, on the headless host (time on a manual
// clock, no frame drawn). Seeded: the problem and the player's draws of seed n are the same on every
// run. One benchmark per generator, run once; its counters:
//   problems, reachedGoal, stoppedShort (the player stopped, by cancelAnimations, before the goal),
//   overLimit (still playing after kMoveLimit moves: a fault), medianMoves and worstMoves (a move is
//   one gesture of the finger: a tap, a drag, a slider drag, a nudge in the exponents playground),
//   mixMoves and failMoves (the moves the player chose as such; a kind that finds nothing hands over
//   to another), refused (the steps the playground refused and shook), slowestChoiceMs (the most
//   processor time a player took to choose a move and build its gesture).
// The label names the worst and the slowest problem and, where the player stopped short, the first
// few problems with the expression it stopped at. ZEMBRIX_HELP_SEEDS sets the seeds per generator
// (1000), ZEMBRIX_HELP_FIRST_SEED the first of them (1).

#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundDelegate.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/executors/DistributionExecutor.h"
#include "playground/executors/EliminationExecutor.h"
#include "playground/executors/EquationExecutor.h"
#include "playground/executors/ExponentExecutor.h"
#include "playground/executors/FactorizeExecutor.h"
#include "playground/executors/MoveAndTapExecutor.h"
#include "shell/generator/testing/PosedProblems.h"
#include "shell/topics/Topic.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>

namespace {

using namespace zm;
using zm::testing::PosedGenerator;

// Every demonstration ends within this many moves.
constexpr int kMoveLimit = 200;
// Game time between two looks at the player: a few frames of its gestures.
constexpr double kSlice = 0.25;
// Game time after which a demonstration counts as over the limit whatever its moves: far longer than
// the slowest gestures of kMoveLimit moves.
constexpr double kTimeLimit = kMoveLimit * 20.0;
// Game time for the finger to fly home and the last operations to run out.
constexpr double kWindDown = 2;
// Stopped-short problems named in the label, per generator.
constexpr size_t kNamedStops = 3;

uint64_t fromEnvironment(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : otherwise;
}

uint64_t seeds() {
    return fromEnvironment("ZEMBRIX_HELP_SEEDS", 1000);
}

uint64_t firstSeed() {
    return fromEnvironment("ZEMBRIX_HELP_FIRST_SEED", 1);
}

// The processor time this thread has used, in seconds: what choosing a move costs, whatever else the
// machine does meanwhile.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What one demonstration did.
struct Demonstration {
    int moves = 0;
    int mixMoves = 0;
    int failMoves = 0;
    int refused = 0;
    double slowestChoice = 0;
    bool reachedGoal = false;
    bool overLimit = false;
};

// A player of class P that notes the moves it plays: every choice that starts a gesture is a move, of
// the kind the base chose (a move inside a modal playground has none), and how long the choice took.
template <class P> class MeasuredPlayer : public P {
public:
    using P::P;

    Demonstration played;

protected:
    enum class Kind { None, Progress, Mix, Fail };

    void findNextStep() override {
        m_kind = Kind::None;
        const std::shared_ptr<core::OperationQueue> before = this->queue();
        const double started = threadSeconds();
        P::findNextStep();
        played.slowestChoice = std::max(played.slowestChoice, threadSeconds() - started);
        if (this->queue() == before)
            return;
        ++played.moves;
        played.mixMoves += m_kind == Kind::Mix ? 1 : 0;
        played.failMoves += m_kind == Kind::Fail ? 1 : 0;
    }
    void progressStep() override {
        note(Kind::Progress);
        P::progressStep();
    }
    void mixStep() override {
        note(Kind::Mix);
        P::mixStep();
    }
    void failStep() override {
        note(Kind::Fail);
        P::failStep();
    }

private:
    // The first kind of a choice is the base's; later ones are hand-overs between kinds.
    void note(Kind kind) {
        if (m_kind == Kind::None)
            m_kind = kind;
    }

    Kind m_kind = Kind::None;
};

class RefusalCounter : public PlaygroundDelegate {
public:
    void didErrorStep() override { ++refused; }
    int refused = 0;
};

// One headless playground view, as a topic screen holds it, on which every demonstration is played in
// turn.
class Stage {
public:
    Stage()
        : m_host(ui::Device{ui::Idiom::Tablet, 1}) {
        const core::Rect bounds = m_host.window().bounds();
        m_container = ui::View::create(bounds);
        m_host.window().addSubview(m_container);
        m_playgroundView = PlaygroundView::create({0, 40, bounds.width(), bounds.height() - 140});
        m_container->addSubview(m_playgroundView);
        m_restingView = ui::View::create({20, bounds.height() - 60, 40, 40});
        m_container->addSubview(m_restingView);
        m_playgroundView->setPlayDelegate(m_refusals);
    }

    template <class P> Demonstration play(const ExprPtr& problem, bool factorized, uint64_t seed) {
        m_playgroundView->setNewProblem(problem);
        m_host.settle(1);
        m_refusals->refused = 0;
        auto player = AIExecutor::create<MeasuredPlayer<P>>(m_playgroundView, m_restingView, m_container);
        m_playgroundView->setExecutor(player);
        {
            core::ScopedRandomSource draws(core::makeSeededRandom(seed));
            player->startFindingSteps();
            for (double elapsed = 0; player->operational() && player->played.moves <= kMoveLimit &&
                                     elapsed < kTimeLimit;
                 elapsed += kSlice)
                m_host.settle(kSlice);
        }
        Demonstration played = player->played;
        played.overLimit = player->operational();
        player->cancelAnimations();
        m_host.settle(kWindDown);
        const ExprPtr expr = m_playgroundView->mainPlayground()->mainExpr();
        played.reachedGoal = !m_playgroundView->modalVisible() &&
                             (factorized ? expr->isFactorized() : expr->isSimplified());
        played.refused = m_refusals->refused;
        return played;
    }

    std::string shown() const { return m_playgroundView->mainPlayground()->mainExpr()->description(); }

private:
    host::HeadlessHost m_host;
    std::shared_ptr<ui::View> m_container;
    std::shared_ptr<PlaygroundView> m_playgroundView;
    std::shared_ptr<ui::View> m_restingView;
    std::shared_ptr<RefusalCounter> m_refusals = std::make_shared<RefusalCounter>();
};

Stage& stage() {
    static Stage shared;
    return shared;
}

Demonstration play(ExecutorClass executorClass, const ExprPtr& problem, bool factorized, uint64_t seed) {
    switch (executorClass) {
    case ExecutorClass::MoveAndTapExecutor:
        return stage().play<MoveAndTapExecutor>(problem, factorized, seed);
    case ExecutorClass::FactorizeExecutor:
        return stage().play<FactorizeExecutor>(problem, factorized, seed);
    case ExecutorClass::EliminationExecutor:
        return stage().play<EliminationExecutor>(problem, factorized, seed);
    case ExecutorClass::EquationExecutor:
        return stage().play<EquationExecutor>(problem, factorized, seed);
    case ExecutorClass::DistributionExecutor:
        return stage().play<DistributionExecutor>(problem, factorized, seed);
    case ExecutorClass::ExponentExecutor:
        return stage().play<ExponentExecutor>(problem, factorized, seed);
    case ExecutorClass::CancelExecutor:
        break;
    }
    return {};
}

struct Sweep {
    int problems = 0;
    int reachedGoal = 0;
    int stoppedShort = 0;
    int overLimit = 0;
    std::vector<int> moves;
    int mixMoves = 0;
    int failMoves = 0;
    int refused = 0;
    double slowestChoice = 0;
    std::string worstProblem;
    std::string slowestProblem;
    std::vector<std::string> stops;
};

Sweep sweep(const PosedGenerator& generator) {
    Sweep sweep;
    const ExecutorClass player =
        Topic(std::string(generator.topic)).executorClassForDifficulty(generator.difficulty);
    for (uint64_t seed = firstSeed(); seed < firstSeed() + seeds(); ++seed) {
        const ExprPtr problem = zm::testing::posedProblem(generator, seed);
        const std::string text = problem->description();
        const Demonstration played = play(player, problem, generator.factors, seed);
        ++sweep.problems;
        sweep.reachedGoal += played.reachedGoal ? 1 : 0;
        sweep.overLimit += played.overLimit ? 1 : 0;
        const bool stoppedShort = !played.reachedGoal && !played.overLimit;
        sweep.stoppedShort += stoppedShort ? 1 : 0;
        if ((stoppedShort || played.overLimit) && sweep.stops.size() < kNamedStops)
            sweep.stops.push_back(text + " -> " + stage().shown() + (played.overLimit ? " (over the limit)" : ""));
        if (sweep.moves.empty() || played.moves > *std::max_element(sweep.moves.begin(), sweep.moves.end()))
            sweep.worstProblem = text;
        sweep.moves.push_back(played.moves);
        sweep.mixMoves += played.mixMoves;
        sweep.failMoves += played.failMoves;
        sweep.refused += played.refused;
        if (played.slowestChoice > sweep.slowestChoice) {
            sweep.slowestChoice = played.slowestChoice;
            sweep.slowestProblem = text;
        }
    }
    return sweep;
}

void BM_HelpSweep(benchmark::State& state, const PosedGenerator& generator) {
    Sweep result;
    for (auto _ : state)
        result = sweep(generator);
    std::vector<int> moves = result.moves;
    std::sort(moves.begin(), moves.end());
    state.counters["problems"] = result.problems;
    state.counters["reachedGoal"] = result.reachedGoal;
    state.counters["stoppedShort"] = result.stoppedShort;
    state.counters["overLimit"] = result.overLimit;
    state.counters["medianMoves"] = moves.empty() ? 0 : moves[moves.size() / 2];
    state.counters["worstMoves"] = moves.empty() ? 0 : moves.back();
    state.counters["mixMoves"] = result.mixMoves;
    state.counters["failMoves"] = result.failMoves;
    state.counters["refused"] = result.refused;
    state.counters["slowestChoiceMs"] = result.slowestChoice * 1000;
    std::string label = std::string(generator.topic.substr(std::string_view("AlgebraTopic").size())) + " " +
                        std::string(generator.difficulty.substr(std::string_view("AlgebraDifficulty").size())) +
                        ", worst: " + result.worstProblem + ", slowest: " + result.slowestProblem;
    for (const std::string& stop : result.stops)
        label += ", stopped: " + stop;
    state.SetLabel(label);
}

const bool registered = [] {
    auto add = [](const PosedGenerator& generator) {
        benchmark::RegisterBenchmark((std::string("BM_HelpSweep/") + generator.name).c_str(), BM_HelpSweep,
                                     generator)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    };
    for (const PosedGenerator& generator : zm::testing::kPosedGenerators)
        add(generator);
    // Worked in the exponents playground, which the headless playground view has too.
    for (const PosedGenerator& generator : zm::testing::kPosedExponentsMaster)
        add(generator);
    return true;
}();

} // namespace
