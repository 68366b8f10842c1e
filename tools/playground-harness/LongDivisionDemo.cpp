#include "tools/playground-harness/LongDivisionDemo.h"

#include "longdivision/LDPlaygroundMain.h"
#include "longdivision/LDPlaygroundView.h"
#include "longdivision/PlaygroundBeginningDecimal.h"
#include "longdivision/PlaygroundMultiples.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScriptPlayer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "playground/views/OpSlider.h"
#include "tools/playground-harness/LongDivisionStage.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace zm {

namespace {

// More moves than any division takes: 19 digits and 4 places, each with a row, a digit brought down
// and nine taps of the chooser.
constexpr size_t kMostMoves = 23 * 12 + 10;

// The index among `digits` of the digit whose point at `anchor` lies nearest `x` horizontally.
size_t nearestDigit(const std::vector<std::shared_ptr<ExprViewSoloist>>& digits, Anchor anchor, float x) {
    size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t k = 0; k < digits.size(); ++k) {
        const float distance = std::abs(digits[k]->getPointAtPosition(anchor).x - x);
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    return nearest;
}

bool pulses(const ui::View& view) {
    return view.layer().animation(ui::keyFor(ui::LayerProperty::Opacity)) != nullptr;
}

// The chooser's answer as its screen shows it: the digit goes up while the difference under the row
// is still the divisor or more, down while it is below 0.
std::string multiplesMove(const PlaygroundMultiples& chooser, int64_t divisor) {
    const int64_t difference = chooser.segmentView()->differenceView()->number();
    if (difference >= divisor)
        return "tap @+";
    if (difference < 0)
        return "tap @-";
    return "tap @✓";
}

// The shifter's answer: the slider to its right end (the divisor whole), then "✓".
std::string shifterMove(const PlaygroundBeginningDecimal& shifter) {
    const float value = shifter.slider()->value();
    if (value < 1)
        return "drag @slider#" + std::to_string(std::max(1L, std::lround(100 * value))) + " @slider#120";
    return "tap @✓";
}

// The move the ghost acts out. The divisor's ghost (the overlap timer runs with it) slides over the
// digits the next row takes: before the first row, up to the dividend digit its top-right corner
// reaches; after it, over the working digits. What is left slides beside the "r" in remainder mode;
// any other ghost is the next dividend digit, dropping down its own column.
std::optional<std::string> ghostMove(const LDPlaygroundMain& main) {
    const ExprViewSoloist& ghost = *main.ghostView();
    const ExprViewLongDivision& head = *main.longDivisionExprView();
    const auto& dividend = head.numeratorView()->digitViews();
    if (main.ghostTimer() && main.ghostTimer()->isValid()) {
        size_t covered = 0;
        if (main.segmentViews().empty())
            covered = nearestDigit(dividend, AnchorMiddleRight, ghost.getPointAtPosition(AnchorTopRight).x) + 1;
        else
            covered = main.segmentViews().back()->workingView().digitViews().size();
        return "drag @divisor @before @cover#" + std::to_string(covered);
    }
    if (main.remainderMode())
        return "drag @working @slot";
    const size_t digit = nearestDigit(dividend, AnchorCenter, ghost.getPointAtPosition(AnchorCenter).x);
    return "drag @dividend#" + std::to_string(digit + 1) + " @drop";
}

// While the repeating digits are sought, the digits to raise pulse, and then the Go button.
std::optional<std::string> pulseMove(const LDPlaygroundMain& main) {
    const auto& quotient = main.longDivisionExprView()->answerView();
    for (size_t k = 0; quotient && k < quotient->digitViews().size(); ++k) {
        const ViewList views = quotient->digitViews()[k]->getViewList();
        if (!views.empty() && pulses(*views.front()))
            return "tap @quotient#" + std::to_string(k + 1);
    }
    if (main.repeatingGoButton()->superview() && pulses(*main.repeatingGoButton()))
        return "tap @✓";
    return std::nullopt;
}

core::Result<host::ScriptCommand> commandOf(const std::string& line) {
    auto parsed = host::parseTouchScript(line);
    if (!parsed)
        return parsed.error();
    return parsed->front();
}

} // namespace

std::optional<std::string> demonstratedMove(const LongDivisionStage& stage) {
    const LDPlaygroundView& view = stage.view();
    const std::shared_ptr<LDPlaygroundMain>& main = view.playgroundMain();
    if (!main || !main->longDivisionExprView())
        return std::nullopt;
    if (const auto chooser = asExactly<PlaygroundMultiples>(view.modalPlayground()))
        return multiplesMove(*chooser, main->longDivisionExpr()->denominator()->coef());
    if (const auto shifter = asExactly<PlaygroundBeginningDecimal>(view.modalPlayground()))
        return shifterMove(*shifter);
    if (main->problemState() == LDProblemStateFindingPattern)
        return pulseMove(*main);
    if (main->ghostView())
        return ghostMove(*main);
    return std::nullopt;
}

core::Result<std::string> runLongDivisionDemo(const std::shared_ptr<ExprLongDivision>& division,
                                              const std::optional<std::filesystem::path>& folder,
                                              const ui::Device& device, std::ostream& log) {
    host::HeadlessHost host(device);
    const auto made = LongDivisionStage::create(host.application(), division, true, log);
    if (!made)
        return made.error();
    return workByDemonstration(host, **made, folder, log);
}

core::Result<std::string> workByDemonstration(host::HeadlessHost& host, const LongDivisionStage& stage,
                                              const std::optional<std::filesystem::path>& folder, std::ostream& log) {
    // Without pictures nobody looks: the frames move the animations on but draw nothing.
    host.application().setDrawsFrames(folder.has_value());
    host.advance(1); // the division settles
    if (folder) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error)
            return core::Error{"Harness", 2, "cannot make " + folder->string() + ": " + error.message(), {}};
    }
    auto picture = [&](size_t index, const std::string& name) -> core::Status {
        return folder ? host.writeScreenshot(*folder / host::scriptPictureName(index, name)) : core::Status{};
    };
    if (const core::Status written = picture(0, "start"); !written)
        return written.error();
    const auto resolve = [&stage](const host::ScriptTarget& target) { return stage.resolve(target); };
    for (size_t moves = 1; !stage.solved(); ++moves) {
        if (moves > kMostMoves)
            return core::Error{"Harness", 8, "still not solved after " + std::to_string(kMostMoves) + " moves", {}};
        const std::optional<std::string> move = demonstratedMove(stage);
        if (!move)
            return core::Error{"Harness", 8, "the demonstration shows no move at " + stage.text(), {}};
        const core::Result<host::ScriptCommand> command = commandOf(*move);
        if (!command)
            return command.error();
        if (const core::Status played = host::playScriptCommand(host, *command, resolve, log); !played)
            return played.error();
        stage.logState();
        if (const core::Status written = picture(moves, command->verb == host::ScriptVerb::Tap ? "tap" : "drag");
            !written)
            return written.error();
    }
    log << "end: " << stage.text() << "\n";
    return stage.text();
}

} // namespace zm
