#include "app/Launch.h"

#include "crashlog/Crashlog.h"
#include "crashlog/controller/CLGSDKController.h"
#include "crashlog/service/CLGClient.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Files.h"
#include "platform/core/SteadyClock.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/MailComposer.h"
#include "problemsets/ProblemSetClasses.h"
#include "problemsets/store/QVDocumentDataController.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/Bundle.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <string_view>

namespace zm {

namespace {

// Game time given to the opening animations before a screenshot is taken.
constexpr double kSettleSeconds = 1.0;
// How long, at most, a headless run that found crash reports waiting waits for them to be sent (real
// time: the service answers in it), and how long for any one answer of the service: one that keeps a
// request unanswered longer is not answering, and the run ends as promptly as a windowed one.
constexpr auto kCrashReportPatience = std::chrono::seconds(20);
constexpr auto kServiceAnswerPatience = std::chrono::seconds(2);

core::Status writePng(const gfx::Image& image, const std::string& file) {
    const std::vector<std::uint8_t> png = gfx::encodePng(image);
    return core::writeFileAtomically(file,
                                     std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

int fail(const core::Error& error) {
    std::cerr << "zembrix: " << error.description << "\n";
    return 1;
}

// Starts the game in the host's application; the delegate serves the screens for as long as it lives.
std::unique_ptr<AppDelegate> startGame(ui::Application& application, bool watched) {
    installBundle();
    installProblemSets();
    AppDelegate::Configuration configuration;
    configuration.credentials = ServiceCredentials::fromEnvironment(std::getenv);
    configuration.makeProblemSetStore = [] { return QVDocumentDataController::create(); };
    configuration.watched = watched;
    auto delegate = std::make_unique<AppDelegate>(std::move(configuration));
    delegate->application(application, {});
    return delegate;
}

// A headless run is over in moments of real time. When it found crash reports waiting (a crash of the
// run before, or reports an earlier run could not send) and a crash service is named, it keeps the
// game going, game time moving a little ahead of real time, until the reporter has sent them or found
// that they must wait (the service down or failing), or patience runs out, or the service keeps a
// request unanswered (it does not answer: the reports wait for the next start, as a windowed run that
// ends leaves them). A run with nothing waiting does not wait at all.
void awaitCrashReports(host::HeadlessHost& host) {
    Crashlog& crashlog = Crashlog::sharedInstance();
    crashlog.queue()->sync([] {});
    if (!crashlog.hadReportsWaiting() || !crashlog.client())
        return;
    const CLGWebClient& service = *crashlog.client()->webClient();
    const auto deadline = std::chrono::steady_clock::now() + kCrashReportPatience;
    auto answered = std::chrono::steady_clock::now();
    while (!crashlog.hasSettledSubmissions() && std::chrono::steady_clock::now() < deadline) {
        if (service.runningTransactions() == 0)
            answered = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - answered > kServiceAnswerPatience)
            break;
        host.advance(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!crashlog.hasSettledSubmissions() || crashlog.controller()->hasWaitingFiles())
        std::cerr << "zembrix: crash reports could not all be sent yet; they wait for the next start\n";
}

// What a headless run does once the game has started; answers the exit status.
int playHeadless(host::HeadlessHost& host, const LaunchOptions& options) {
    host.settle(kSettleSeconds);
    awaitCrashReports(host);
    if (options.screenshot) {
        if (const core::Status written = host.writeScreenshot(*options.screenshot); !written)
            return fail(written.error());
    }
    if (options.crash)
        Crashlog::crash();
    return 0;
}

int launchHeadless(const ui::Device& device, const LaunchOptions& options) {
    host::HeadlessHost host(device);
    // No one watches a headless run: a tutorial it pictures is still owed to the player.
    const std::unique_ptr<AppDelegate> game = startGame(host.application(), /*watched=*/false);
    const int status = playHeadless(host, options);
    // However the run went: what works on its own threads (analytics) ends here, while every static
    // it uses is still there, not from an exit handler after some are gone.
    host.application().terminate();
    return status;
}

int launchWindow(const ui::Device& device, const LaunchOptions& options) {
    // The game starts once its window is open: its first screens keep what they were shown (the tutorial
    // marks itself seen, the first launch counts itself), so a window that cannot open must have been
    // found out before, and the scale the window fits its display at known.
    core::Result<std::unique_ptr<host::WindowHost>> opened =
        host::WindowHost::open(device, core::SteadyClock::shared());
    if (!opened)
        return fail(opened.error());
    const std::unique_ptr<host::WindowHost> window = std::move(opened).value();
    // Feedback mail goes to the desktop's mail program.
    ui::MailComposer::setTransport(std::make_shared<ui::MailtoTransport>());
    const std::unique_ptr<AppDelegate> game = startGame(window->application(), /*watched=*/true);
    int status = 0;
    if (options.screenshot || options.crash) {
        core::DispatchQueue::main()->after(core::fromSeconds(kSettleSeconds), [&] {
            if (options.screenshot) {
                const auto screen = window->readScreen();
                const core::Status written =
                    screen ? writePng(**screen, *options.screenshot) : core::Status(screen.error());
                if (!written)
                    status = fail(written.error());
            }
            if (options.crash)
                Crashlog::crash();
            window->quit();
        });
    }
    window->run();
    return status;
}

} // namespace

int launch(const LaunchOptions& options) {
    const ui::Device device{options.device, options.scale};
    if (options.headless)
        return launchHeadless(device, options);
    return launchWindow(device, options);
}

} // namespace zm
