#include "tools/line-sweep/LineSweep.h"

#include "model/Operator.h"
#include "model/steps/StepDistribute.h"
#include "model/testing/ValueKept.h"
#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "playground/DrawingView.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/executors/MoveFinder.h"
#include "playground/views/ExprView.h"
#include "tools/playground-harness/HarnessStage.h"

#include <array>
#include <random>
#include <set>
#include <sstream>

namespace zm {

namespace {

// How far outside the expression a line starts and ends, in points.
constexpr float kMargin = 20;
// The moves of a line, a frame apart.
constexpr int kMoves = 40;
// Lines drawn on one expression before the help moves the problem on.
constexpr size_t kLinesPerExpression = 3;
// The help's moves on one problem at most: more than any problem of these screens needs.
constexpr size_t kHelpMoves = 40;

// A point on side `side` (0 top, 1 right, 2 bottom, 3 left) of `box`, a fraction `along` of the way.
core::Point onSide(const core::Rect& box, int side, float along) {
    switch (side) {
    case 0:
        return {box.minX() + box.width() * along, box.minY()};
    case 1:
        return {box.maxX(), box.minY() + box.height() * along};
    case 2:
        return {box.minX() + box.width() * along, box.maxY()};
    default:
        return {box.minX(), box.minY() + box.height() * along};
    }
}

// The harness's script line for a line from `start` to `end`.
std::string dragCommand(core::Point start, core::Point end) {
    std::ostringstream text;
    text << "drag " << start.x << "," << start.y << " " << end.x << "," << end.y << " " << kMoves;
    return text.str();
}

// Four points at which to weigh values: every variable of the two trees has its own value at each.
std::array<testing::Point, 4> pointsFor(const Expr& before, const Expr& after) {
    std::set<std::string> names;
    for (const Expr* tree : {&before, &after}) {
        for (const auto& term : tree->getSolos()) {
            if (term->varIsNotNum())
                names.insert(term->var());
        }
    }
    std::array<testing::Point, 4> points;
    for (size_t k = 0; k < points.size(); ++k) {
        double value = 0.61 + 0.37 * double(k);
        for (const std::string& name : names) {
            points[k][name] = value;
            value += 0.53;
        }
    }
    return points;
}

// The move the help of these screens would make next: a distribution, else the next step of solving
// (on an expression that is no equation, an addition or multiplication that changes something).
std::shared_ptr<Step> helpMove(const ExprPtr& expr) {
    const MoveFinder moves(expr);
    for (const OperatorPtr& times : moves.timesOps()) {
        if (auto step = StepDistribute::stepDistributeFromTimes(std::static_pointer_cast<OpTimes>(times)))
            return step;
    }
    return moves.findSolveStep();
}

// One problem on the harness's stage, and the lines drawn across it.
class LinePlayer {
public:
    LinePlayer(const ExprPtr& problem, const ui::Device& device, uint64_t seed)
        : m_host(device)
        , m_stage(HarnessStage::create(m_host.application(), problem, m_unheard))
        , m_draws(seed) {
        m_host.advance(1); // the expression settles
    }

    PlaygroundMain& main() const { return *m_stage->playgroundView().mainPlayground(); }
    bool offersLine() const { return main().mainExprView()->eligibleForEliminate(); }

    // Draws a random line across the expression and notes what it did; answers whether the
    // expression changed.
    bool drawLine(const LineListener& drawing, LineTally& tally) {
        PlaygroundView& playgroundView = m_stage->playgroundView();
        const core::Rect box = playgroundView.convertRectToView(main().mainExprView()->getHitbox(), nullptr)
                                   .insetBy(-kMargin, -kMargin);
        const int from = std::uniform_int_distribution<int>(0, 3)(m_draws);
        const int to = (from + std::uniform_int_distribution<int>(1, 3)(m_draws)) % 4;
        std::uniform_real_distribution<float> along(0, 1);
        const core::Point start = onSide(box, from, along(m_draws));
        const core::Point end = onSide(box, to, along(m_draws));
        const ExprPtr before = main().mainExpr()->copy();
        drawing(before->description(), dragCommand(start, end));

        // As the harness drags; whether the gesture drew a line is seen before the finger lifts.
        const size_t refusals = m_stage->refusals();
        m_host.touchDown(start);
        for (int move = 1; move <= kMoves; ++move) {
            const float t = float(move) / kMoves;
            m_host.advance(1.0 / 60);
            m_host.touchMove({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t});
        }
        ++(playgroundView.drawingView()->isDisplayed() ? tally.lines : tally.noLine);
        m_host.touchUp(end);
        m_host.advance(1);
        tally.refused += m_stage->refusals() - refusals;

        const ExprPtr& after = main().mainExpr();
        if (after->isExactMatch(*before))
            return false;
        ++tally.steps;
        if (testing::valueKept(testing::evaluate, *before, *after, pointsFor(*before, *after)))
            ++tally.valuesKept;
        else
            tally.valuesChanged.push_back(before->description() + " -> " + after->description());
        return true;
    }

    // Makes the help's next move, through the playground as the help's finger would; answers false
    // when the help has none.
    bool moveOn() {
        const std::shared_ptr<Step> move = helpMove(main().mainExpr());
        if (!move)
            return false;
        main().executeStep(move);
        m_host.advance(1);
        return true;
    }

private:
    host::HeadlessHost m_host;
    std::ostream m_unheard{nullptr};
    std::shared_ptr<HarnessStage> m_stage;
    std::mt19937_64 m_draws;
};

} // namespace

LineTally& LineTally::operator+=(const LineTally& other) {
    lines += other.lines;
    steps += other.steps;
    refused += other.refused;
    valuesKept += other.valuesKept;
    valuesChanged.insert(valuesChanged.end(), other.valuesChanged.begin(), other.valuesChanged.end());
    noLine += other.noLine;
    helpMoves += other.helpMoves;
    return *this;
}

LineTally drawLinesAcross(const ExprPtr& problem, const ui::Device& device, size_t lines, uint64_t seed,
                          const LineListener& drawing) {
    // The help's choices draw from the process's source.
    const core::ScopedRandomSource helpDraws(core::makeSeededRandom(seed));
    LinePlayer player(problem, device, seed);
    LineTally tally;
    size_t linesHere = 0;
    while (tally.lines + tally.noLine < lines && tally.helpMoves < kHelpMoves) {
        if (player.offersLine() && linesHere < kLinesPerExpression) {
            linesHere = player.drawLine(drawing, tally) ? 0 : linesHere + 1;
        } else if (player.moveOn()) {
            ++tally.helpMoves;
            linesHere = 0;
        } else if (player.offersLine()) {
            linesHere = 0; // the help is done: more lines on the same expression
        } else {
            break;
        }
    }
    return tally;
}

} // namespace zm
