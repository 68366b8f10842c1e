#pragma once

#include "longdivision/model/ExprLongDivision.h"
#include "platform/core/Result.h"
#include "platform/ui/Device.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace host {
class HeadlessHost;
}

namespace zm {

class LongDivisionStage;

// The move that a long division in demonstration mode shows next, as a line of a touch script
// ("drag @divisor @before @cover#2", "drag @dividend#3 @drop", "drag @working @slot", "tap @quotient#5",
// "tap @+", "tap @✓"): read from the screen as a person would read it, from the ghost acting the move
// out, the digits pulsing, or the open chooser (its "+" until the row's difference is below the
// divisor, the point shifter's slider to its end, then "✓"). None when nothing shows a move.
std::optional<std::string> demonstratedMove(const LongDivisionStage& stage);

// Works a long division from its start to its end in demonstration mode, playing the moves it shows
// one after another in game time, without a screen; each move goes to the log as a script line, and
// with `folder` a picture of every move is written there (NN-tap.png, NN-drag.png). Answers the end
// text of the stage ("quotient 2.8, remainder 0, solved"), or an error when the division stops
// showing moves before it is solved, or is still not solved after a number of moves no division needs.
core::Result<std::string> runLongDivisionDemo(const std::shared_ptr<ExprLongDivision>& division,
                                              const std::optional<std::filesystem::path>& folder,
                                              const ui::Device& device, std::ostream& log);
// The same for a division that `stage`, made in demonstration mode on `host`, shows: its caller can
// read the screen at the end.
core::Result<std::string> workByDemonstration(host::HeadlessHost& host, const LongDivisionStage& stage,
                                              const std::optional<std::filesystem::path>& folder,
                                              std::ostream& log);

} // namespace zm
