// A developer's harness for the main playground: one expression (or one long division) from the
// command line, played in a window with the mouse, or headless with a touch script and a picture per
// command.

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/HelpOption.h"
#include "platform/core/SteadyClock.h"
#include "platform/host/TouchScript.h"
#include "platform/host/WindowHost.h"
#include "tools/playground-harness/HarnessOptions.h"
#include "tools/playground-harness/HarnessStage.h"
#include "tools/playground-harness/LongDivisionDemo.h"
#include "tools/playground-harness/LongDivisionStage.h"
#include "tools/playground-harness/LongDivisionText.h"
#include "tools/playground-harness/ScriptRunner.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace {

// Returns exit status 1, so each caller can return its result directly.
int fail(const std::string& message) {
    std::cerr << "playground-harness: " << message << "\n";
    return 1;
}

// Opens a window for the chosen device and runs its event loop; the stage lives in a local until
// run returns.
int play(const zm::HarnessOptions& options, const zm::ExprPtr& expr) {
    auto opened = host::WindowHost::open(options.device, core::SteadyClock::shared());
    if (!opened)
        return fail(opened.error().description);
    host::WindowHost& window = **opened;
    const auto stage = zm::HarnessStage::create(window.application(), expr, std::cout);
    window.run();
    return 0;
}

int playLongDivision(const zm::HarnessOptions& options, const std::shared_ptr<zm::ExprLongDivision>& division) {
    auto opened = host::WindowHost::open(options.device, core::SteadyClock::shared());
    if (!opened)
        return fail(opened.error().description);
    host::WindowHost& window = **opened;
    // Unlike the expression path, a view that cannot be loaded ends the program with status 1
    // before the window runs.
    const auto stage = zm::LongDivisionStage::create(window.application(), division, options.demo, std::cout);
    if (!stage)
        return fail(stage.error().description);
    window.run();
    return 0;
}

// Without --script there is no file to read, and an empty command list is returned rather than an
// error.
core::Result<std::vector<host::ScriptCommand>> readScript(const zm::HarnessOptions& options) {
    if (!options.script)
        return std::vector<host::ScriptCommand>{};
    return host::readTouchScript(*options.script);
}

int runHeadless(const zm::HarnessOptions& options, const zm::ExprPtr& expr) {
    const auto script = readScript(options);
    if (!script)
        return fail(script.error().description);
    const auto result = zm::runTouchScript(expr, *script, *options.out, options.device, std::cout);
    return result ? 0 : fail(result.error().description);
}

// The division is read and configured once, before the windowed, demo and script paths part.
int runLongDivision(const zm::HarnessOptions& options) {
    auto division = zm::readLongDivisionArgument(*options.longDivision);
    if (!division)
        return fail(division.error().description);
    // Rows shown worked that the division does not have would be taken for rows it has not worked.
    if (const size_t rows = (*division)->calculatedSegments().size(); options.worked > rows)
        return fail("--worked " + std::to_string(options.worked) + ": " + *options.longDivision + " has " +
                    std::to_string(rows) + (rows == 1 ? " row" : " rows"));
    (*division)->setAcceptsRemainders(options.remainders);
    (*division)->setFinishedSegments(options.worked);
    // The windowed path starts from the worked rows and the remainder setting just applied.
    if (!options.headless)
        return playLongDivision(options, *division);
    // With a script, demo mode does not take this branch; the flag is passed to the script runner
    // instead.
    if (options.demo && !options.script) {
        // No script: the division is worked by the moves its demonstration shows.
        const auto worked = zm::runLongDivisionDemo(*division, std::filesystem::path(*options.out), options.device, std::cout);
        return worked ? 0 : fail(worked.error().description);
    }
    const auto script = readScript(options);
    if (!script)
        return fail(script.error().description);
    const auto result =
        zm::runLongDivisionScript(*division, options.demo, *script, *options.out, options.device, std::cout);
    return result ? 0 : fail(result.error().description);
}

} // namespace

// Exit status: 0 when the run succeeds or help is asked for, 1 when it fails, 2 for arguments that
// cannot be parsed, with the usage printed after the reason.
int main(int argc, char** argv) {
    host::logEachLineAsItComes();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Checked before parsing, so asking for help prints the full help even beside arguments that
    // would not parse.
    if (core::asksForHelp(arguments)) {
        std::cout << zm::HarnessOptions::help();
        return 0;
    }
    const auto options = zm::HarnessOptions::parse(arguments);
    if (!options) {
        std::cerr << "playground-harness: " << options.error().description << "\n"
                  << zm::HarnessOptions::usage() << "\n";
        return 2;
    }
    // A long division, when given, is played instead of the expression.
    if (options->longDivision)
        return runLongDivision(*options);
    bool failed = false;
    // The failed flag, not the returned pointer, tells whether the expression could be read.
    const zm::ExprPtr expr = zm::ExprTextReader::parseString(options->expression, failed);
    if (failed)
        return fail("cannot read the expression \"" + options->expression + "\"");
    // Without --headless the expression is played in a window; with it, the script is run and
    // pictures are written.
    return options->headless ? runHeadless(*options, expr) : play(*options, expr);
}
