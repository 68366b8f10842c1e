#include "app/CommandLine.h"
#include "app/Launch.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A write past the size the process may write (ulimit -f) then fails as on a full disk, which
    // every store of the game answers, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    const zm::CommandLineResult parsed = zm::parseCommandLine({argv + 1, argv + argc});
    if (!parsed.options) {
        std::cerr << "zembrix: " << parsed.error << "\n\n" << zm::usageText();
        return 2;
    }
    if (parsed.options->showHelp) {
        std::cout << zm::usageText();
        return 0;
    }
    return zm::launch(*parsed.options);
}
