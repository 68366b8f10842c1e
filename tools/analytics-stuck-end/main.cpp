// analytics-stuck-end ROOT event|identity
//
// Starts the analytics kit on the data root ROOT, records a first launch's session and events, and
// makes a thread of the kit stuck in a call to the system: a FIFO appears as the store's -journal
// after the store was checked, so that the next connection to open the store waits for a writer
// that never comes. "event": the event thread's own connection, the records still on their way to the
// store; "identity": the API thread's, for the device's keys, the records already stored. The kit is
// then ended as the game ends it and the program returns from main. Only once exit() has run the
// destructors of every static made since main began is the FIFO given a writer, which lets the thread
// go on (its reads of the journal then fail); the process ends once the kit's threads have.
//
// Ends 0 when all of it went as told (whatever the kit said); 2 on wrong arguments, 3 when the thread
// never got stuck.

#include "analytics/TMDB.h"
#include "analytics/TMEventThread.h"
#include "analytics/Telemetry.h"
#include "analytics/TmClock.h"
#include "analytics/TmUtils.h"
#include "platform/core/FileLocations.h"
#include "platform/core/HelpOption.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/ManualClock.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kAccount = "zembrixgames";
constexpr const char* kSecret = "Ab3dE6gH";

// Plain storage: nothing of it is destroyed at exit.
char g_fifo[PATH_MAX] = "";

// Whether a thread of the process called `name` is there (`opening`: and is opening a file).
bool threadThere(std::string_view name, bool opening) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found != name)
            continue;
        if (!opening)
            return true;
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        if (syscall >> number && number == SYS_openat)
            return true;
    }
    return false;
}

bool eventually(bool (*condition)(), std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 10ms) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Registered first, so run last: after the destructors of the statics made since.
void letTheThreadGo() {
    // Opened for reading and writing, a FIFO does not wait for a peer; it stays open, so that every
    // later opening of the journal finds a writer too.
    if (::open(g_fifo, O_RDWR | O_CLOEXEC) < 0)
        std::perror("analytics-stuck-end: the journal");
    eventually([] { return !threadThere("TMEventThread", false) && !threadThere("TMAPIThread", false); }, 5s);
}

} // namespace

// Under the thread sanitizer: the thread the kit leaves at its end is never joined, by design.
extern "C" const char* __tsan_default_options() {
    return "report_thread_leaks=0";
}

constexpr const char* kUsage = "usage: analytics-stuck-end ROOT event|identity\n";

int main(int argc, char** argv) {
    if (core::asksForHelp(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string_view stuck = argc == 3 ? argv[2] : "";
    if (stuck != "event" && stuck != "identity") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::atexit(letTheThreadGo);
    core::FileLocations::setShared(core::FileLocations::underRoot(argv[1], {}));
    core::setInfoDictionary({{"CFBundleIdentifier", "com.zembrix.algebra"}, {"CFBundleShortVersionString", "0.1"}});
    zm::TmService::setHost(std::nullopt); // nothing is sent: the records are the store's or lost
    const auto clock = std::make_shared<core::ManualClock>();
    zm::TmClock::set(clock);

    // The process's first store checks the file, and stays open as the kit's other stores do.
    static auto* checked = new zm::TMDB(kAccount, kSecret);
    checked->sessions();
    const std::string journal = checked->filePath().string() + "-journal";
    std::snprintf(g_fifo, sizeof g_fifo, "%s", journal.c_str());

    if (stuck == "event")
        ::mkfifo(g_fifo, 0600);
    zm::Telemetry::startSession(kAccount, kSecret);
    zm::Telemetry::event("newUser");
    zm::Telemetry::event("iPad");
    const char* thread = "TMEventThread";
    if (stuck == "identity") {
        // Stored, and sent without a service: the API thread waits to try again.
        const bool waiting = eventually([] { return checked->sessions().size() == 1 && checked->events().size() == 2; }, 5s) &&
                             clock->awaitPending(1);
        if (!waiting)
            return 3;
        ::mkfifo(g_fifo, 0600);
        // Past the first back-off, at most twice its 15 s.
        clock->advanceBy(std::chrono::seconds(static_cast<int>(2 * zm::TMAPIThread::kFirstBackOff) + 1));
        thread = "TMAPIThread";
    }
    static const char* stuckThread = thread;
    if (!eventually([] { return threadThere(stuckThread, true); }, 5s))
        return 3;
    zm::Telemetry::stop();
    return 0;
}
