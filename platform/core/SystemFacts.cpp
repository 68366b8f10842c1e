/*
 * Gathers the facts that describe this machine. read takes the hardware name, kernel release and
 * kernel build from uname, and the product name from a firmware file, trimmed, with "unknown" when
 * that gives nothing. systemFacts keeps one such read in a static that is never freed.
 */
#include "platform/core/SystemFacts.h"

#include "platform/core/Files.h"

#include <sys/utsname.h>

namespace core {

namespace {

// Strips spaces, tabs and line ends from both ends. Text made only of them, such as " \n", gives
// an empty string, so read falls back to "unknown".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

SystemFacts SystemFacts::read(const std::filesystem::path& productName) {
    SystemFacts facts;
    // When uname fails, the three kernel fields stay empty strings.
    if (utsname names; uname(&names) == 0) {
        facts.machine = names.machine;
        facts.systemVersion = names.release;
        facts.osVersion = names.version;
    }
    // A missing or refused file, or one past kMostSystemFactBytes, gives no result and so an empty
    // model.
    const auto product = readRegularFile(productName, kMostSystemFactBytes);
    facts.model = product ? trimmed(*product) : std::string();
    if (facts.model.empty())
        facts.model = "unknown";
    return facts;
}

const SystemFacts& systemFacts() {
    // Never destroyed: a thread left running at the program's end may use it while exit() runs.
    static const SystemFacts* facts = new SystemFacts(SystemFacts::read());
    return *facts;
}

} // namespace core
