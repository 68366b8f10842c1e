#pragma once

#include "model/Expr.h"
#include "platform/ui/Device.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zm {

// What the lines drawn across one problem did.
struct LineTally {
    // Gestures that drew a line; the gestures after which the expression was another (the steps
    // taken), and those the playground refused (shook, with the alert).
    size_t lines = 0;
    size_t steps = 0;
    size_t refused = 0;
    // Steps that kept the expression's value (an equation's solutions), and those that did not, as
    // "before -> after".
    size_t valuesKept = 0;
    std::vector<std::string> valuesChanged;
    // Gestures whose press fell on a term, which then dragged it: no line.
    size_t noLine = 0;
    // The help's moves that carried the problem on between lines.
    size_t helpMoves = 0;

    LineTally& operator+=(const LineTally& other);
};

// Plays `problem` on the playground harness's stage (a playground view over the whole window) on a
// headless `device`, drawing up to `lines` straight lines across it: up to three on each expression
// that has a fraction to draw across, and between them the move the help would make next (a
// distribution, else the next step of solving), so that the lines meet the expressions along the
// problem's way, fractions that appear on the way included. Each line runs from a random point a
// little outside the expression to one outside another of its sides; the finger presses, moves a
// frame at a time as the harness's drags do, and lifts, and the move settles. Ends when the lines are
// drawn, or when the expression offers no line and the help has no move. The same `seed` poses the
// same lines and moves. `drawing` hears each line before it is drawn: the expression it is drawn on
// and the harness's script line that draws it ("drag X0,Y0 X1,Y1 40"), which replays it there.
using LineListener = std::function<void(const std::string& expression, const std::string& dragCommand)>;
LineTally drawLinesAcross(const ExprPtr& problem, const ui::Device& device, size_t lines, uint64_t seed,
                          const LineListener& drawing);

} // namespace zm
