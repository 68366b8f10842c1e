// analytics-stuck-end ROOT event|identity|request
//
// Starts the analytics kit on the data root ROOT, records a first launch's session and events, and
// makes a thread of the kit stuck in a call to the system: a FIFO appears as the store's -journal
// after the store was checked, so that the next connection to open the store waits for a writer
// that never comes. "event": the event thread's own connection, the records still on their way to the
// store; "identity": the API thread's, for the device's keys, the records already stored; "request":
// the same, but with a service named once the API thread has tried without one, so that its first
// request would come after the stuck call, libcurl not loaded yet (the service is a port of the
// program's own that takes connections and answers none). The kit is then ended as the game ends it
// and the program returns from main. Only once exit() has run the destructors of every static made
// since main began, and the exit handlers registered since (OpenSSL's among them), is the FIFO given a
// writer, which lets the thread go on (its reads of the journal then fail); the process ends once the
// kit's threads have.
//
// Ends 0 when all of it went as told (whatever the kit said); 2 on wrong arguments, 3 when the thread
// never got stuck, 4 when the thread came back to make a request or to load libcurl during the exit.

#include "analytics/TMDB.h"
#include "analytics/TMEventThread.h"
#include "analytics/Telemetry.h"
#include "analytics/TmClock.h"
#include "analytics/TmUtils.h"
#include "platform/core/FileLocations.h"
#include "platform/core/HelpOption.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/ManualClock.h"
#include "platform/core/testing/Eventually.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr const char* kAccount = "zembrixgames";
constexpr const char* kSecret = "Ab3dE6gH";

// Plain storage: nothing of it is destroyed at exit.
char g_fifo[PATH_MAX] = "";
// The port that stands for the service ("request"), or -1.
int g_service = -1;

bool curlLoaded() {
    void* curl = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (curl)
        ::dlclose(curl);
    return curl != nullptr;
}

// A port on 127.0.0.1 that takes connections (the system does, for a listener) and answers none.
int listenSilently() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    g_service = listener;
    return ntohs(address.sin_port);
}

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

// Registered first, so run last: after the destructors of the statics made since.
void letTheThreadGo() {
    // Opened for reading and writing, a FIFO does not wait for a peer; it stays open, so that every
    // later opening of the journal finds a writer too.
    if (::open(g_fifo, O_RDWR | O_CLOEXEC) < 0)
        std::perror("analytics-stuck-end: the journal");
    core::testing::eventually(
        [] { return !threadThere("TMEventThread", false) && !threadThere("TMAPIThread", false); });
    if (g_service < 0)
        return;
    pollfd asked{g_service, POLLIN, 0};
    const bool requested = ::poll(&asked, 1, 0) > 0;
    if (requested || curlLoaded()) {
        std::fprintf(stderr, "analytics-stuck-end: the thread came back to %s during the exit\n",
                     requested ? "make a request" : "load libcurl");
        std::_Exit(4);
    }
}

} // namespace

// Under the thread sanitizer: the thread the kit leaves at its end is never joined, by design.
extern "C" const char* __tsan_default_options() {
    return "report_thread_leaks=0";
}

constexpr const char* kUsage = "usage: analytics-stuck-end ROOT event|identity|request\n";

int main(int argc, char** argv) {
    if (core::asksForHelp(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string_view stuck = argc == 3 ? argv[2] : "";
    if (stuck != "event" && stuck != "identity" && stuck != "request") {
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
    if (stuck != "event") {
        // Stored, and sent without a service: the API thread waits to try again.
        const bool waiting = core::testing::eventually([] {
                                 return checked->sessions().size() == 1 && checked->events().size() == 2;
                             }) &&
                             clock->awaitPending(1);
        if (!waiting)
            return 3;
        if (stuck == "request") {
            const int port = listenSilently();
            if (port < 0 || curlLoaded())
                return 3;
            zm::TmService::setHost("127.0.0.1:" + std::to_string(port));
        }
        ::mkfifo(g_fifo, 0600);
        // Past the first back-off, at most twice its 15 s.
        clock->advanceBy(std::chrono::seconds(static_cast<int>(2 * zm::TMAPIThread::kFirstBackOff) + 1));
        thread = "TMAPIThread";
    }
    static const char* stuckThread = thread;
    if (!core::testing::eventually([] { return threadThere(stuckThread, true); }))
        return 3;
    zm::Telemetry::stop();
    return 0;
}
