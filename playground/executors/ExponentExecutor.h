#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

class ExprSoloist;
class PlaygroundExponents;

// Demonstrates the master exponents problems in the exponents playground. A product of like powers:
// its "*" is tapped, and in the playground the finger drags the written-out row against the right
// wall until it has merged into one power. A fraction of powers: the larger power is tapped, and in
// the playground the finger nudges the row, 20 points at a time and without lifting, until it is split
// into two powers the second of which equals the smaller power; it then lifts, taps the row into the
// fraction, and cancels the equal powers across the bar. A row the player left open is played on: the
// larger power's is split, any other squeezed back first.
class ExponentExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

    // The exponents the split of a fraction's larger power aims at: the right group's (the smaller
    // power's) and the left group's (what is left over).
    int32_t rightGoal() const { return m_rightGoal; }
    int32_t leftGoal() const { return m_leftGoal; }
    // Whether the finger is down nudging the row, and whether it has lifted with the goals reached
    // (both for the exponents playground shown now).
    bool dragging() const { return m_dragging; }
    bool letGo() const { return m_letGo; }

    // Whether the main expression is exactly a fraction.
    bool isQuotient() const;

protected:
    void executeExponents() override;
    void progressStep() override;
    void mixStep() override;
    void failStep() override;

    // Nudges along a short path: 20 touch moves (the end point itself not sent), at half the finger's
    // speed, each made only if `movesOn` (when given) lets it.
    void addShortPathToQueue(const QVStraightPath& path, const MoveCheck& movesOn = {});

private:
    void playProduct();
    void playQuotient();
    // The larger power of a fraction of two powers, the goals of its split noted; null for any other
    // expression, or equal powers.
    std::shared_ptr<ExprSoloist> planSplit();
    // In the playground: splitting the fraction's larger power.
    void splitPower(const std::shared_ptr<const PlaygroundExponents>& playground);
    // The moves of a nudge of the split: each notes where the finger is; a push to the right stops
    // once the right group holds its goal.
    MoveCheck nudgeMoves(const std::shared_ptr<const PlaygroundExponents>& playground, bool rightwards);

    int32_t m_rightGoal = 0;
    int32_t m_leftGoal = 0;
    bool m_dragging = false;
    bool m_letGo = false;
    // The playground `dragging` and `letGo` belong to.
    std::weak_ptr<const PlaygroundExponents> m_splitPlayground;
    // Where the nudging finger stands, in the playground view's coordinates, and where its last move took
    // it (short of `m_nudgePoint` when a push stopped early).
    core::Point m_nudgePoint;
    core::Point m_lastMove;
};

} // namespace zm
