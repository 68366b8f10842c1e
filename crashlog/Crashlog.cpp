/*
 * Starts crash capture for the process and runs it through one shared Crashlog. Every
 * startWithAPIKey overload ends in initializeWithAPIKey. Under a once-flag, that method settles
 * the crash folder, marker and session names, installs capture synchronously, and then finishes
 * the start on a serial queue: context initialisation, notifications, the service client and the
 * upload flow. m_starting marks that window. While it is set, afterStart queues setters such as
 * user name and custom values behind the start; if capture never becomes ready, they are dropped.
 * Device state in the capture context is updated from notifications on the context's own queue.
 * The controller and client callbacks at the end supply facts and prepare crash files.
 */
#include "crashlog/Crashlog.h"

#include "crashlog/CrashlogContextFacts.h"
#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/capture/CLGExceptionInfo.h"
#include "crashlog/capture/CLGInstallIdentifier.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGSignalHandler.h"
#include "crashlog/controller/CLGConversionEvents.h"
#include "crashlog/controller/CLGSDKController.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/report/CLGCrashFile.h"
#include "crashlog/report/CLGUUID.h"
#include "crashlog/service/CLGClient.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/Battery.h"
#include "platform/core/DeviceEvents.h"
#include "platform/core/Digest.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Format.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/SystemFacts.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace zm {

namespace {

using namespace std::chrono_literals;

// How often the process list is refreshed while the controller asks for process collection.
constexpr core::Duration kProcessListInterval = 30s;
// Collect every device identifier the machine offers.
constexpr uint32_t kAllIdentifiers = 15;

// Makes the start body run at most once per process, even with racing callers. A start whose
// preparation fails still uses up the flag, so later calls do nothing.
std::once_flag g_startupOnce;

// Null until capture is ready, so callers skip the work instead of touching an uninitialised
// context.
CLGCaptureMutablePart* readyMutablePart() {
    return CLGCaptureContextIsReady() ? CLGCaptureContextShared().mutablePart : nullptr;
}

// Runs `work` on the context's queue and waits for it, once capture is ready.
template <typename Work> void onContextQueue(Work work) {
    // sync blocks until the work has run, which is why work and other locals can be captured by
    // reference.
    if (CLGCaptureMutablePart* part = readyMutablePart())
        part->queue->sync([part, &work] { work(*part); });
}

void storeCustomValue(const std::string& text, const std::string& key) {
    CLGCaptureContextSetCustomValue(text.c_str(), key.c_str());
}

void setString(std::atomic<char*>& slot, const std::optional<std::string>& text) {
    CLGCaptureContextSetString(slot, text, true);
}

// %f gives six decimals; a level of 0.5 becomes 0.500000.
std::string batteryLevelText(float level) {
    return core::format("%f", static_cast<double>(level));
}

uint32_t orientationOf(const core::Notification& notification) {
    const core::Value* orientation = notification.userInfo.find(core::kOrientationKey);
    // 1 when the notification carries no orientation, the same value the initial state uses.
    return orientation ? static_cast<uint32_t>(orientation->integerValue()) : 1;
}

} // namespace

// One serial queue orders the start's remaining steps and every setter deferred during the start.
Crashlog::Crashlog()
    : m_queue(core::DispatchQueue::serial("com.crashlog.queue")) {}

Crashlog& Crashlog::sharedInstance() {
    // Allocated and never freed, so the instance stays usable even during static destruction.
    static Crashlog* const shared = new Crashlog;
    return *shared;
}

// Each shorter overload fills in no delegate, kDefaultStartDelay, or a default build environment.
Crashlog& Crashlog::startWithAPIKey(const std::string& apiKey) {
    return startWithAPIKey(apiKey, nullptr, kDefaultStartDelay);
}

Crashlog& Crashlog::startWithAPIKey(const std::string& apiKey, double delay) {
    return startWithAPIKey(apiKey, nullptr, delay);
}

Crashlog& Crashlog::startWithAPIKey(const std::string& apiKey, CrashlogDelegate* delegate) {
    return startWithAPIKey(apiKey, delegate, kDefaultStartDelay);
}

Crashlog& Crashlog::startWithAPIKey(const std::string& apiKey, CrashlogDelegate* delegate, double delay) {
    return startWithAPIKey(apiKey, delegate, delay, CLGBuildEnvironment{});
}

Crashlog& Crashlog::startWithAPIKey(const std::string& apiKey, CrashlogDelegate* delegate, double delay,
                                    const CLGBuildEnvironment& environment) {
    // Always the shared instance, whichever overload is called. The delegate is set before the
    // start, even on a repeated call whose start is then ignored.
    Crashlog& crashlog = sharedInstance();
    if (delegate)
        crashlog.setDelegate(delegate);
    crashlog.initializeWithAPIKey(apiKey, delay, environment);
    return crashlog;
}

void Crashlog::initializeWithAPIKey(const std::string& apiKey, double delay,
                                    const CLGBuildEnvironment& environment) {
    // An empty key throws before any state changes.
    if (apiKey.empty())
        throw CrashlogException("Crashlog cannot start with the API key '" + apiKey + "'");
    // While starting, or once ready, a repeated call is only logged. After a failed start neither
    // condition holds, and call_once then does nothing.
    if (m_starting.load() || CLGCaptureContextIsReady()) {
        CLGLog(
            "[Crashlog] startWithAPIKey: called more than once. startWithAPIKey: should only be called once, "
            "at app launch time. This call is being ignored.");
        return;
    }
    std::call_once(g_startupOnce, [&] {
        m_apiKey = apiKey;
        m_starting = true;
        // Crashes are caught from here on, the start's first moments included: the crash files' place
        // and names, the process's, the executable's and the machine's facts and the device's state are
        // settled and capture installed before the call returns, so that a crash at any moment after it
        // leaves a whole record and its marker without waiting for anything. The rest of the start (the
        // images' facts, the service) runs on the queue.
        std::optional<CLGCaptureConfiguration> configuration = prepareCrashFiles(environment);
        // Failure clears m_starting here, because no queued step will run to clear it.
        if (!configuration) {
            m_starting = false;
            return;
        }
        CLGCaptureContextInstall(*configuration);
        // Runs after install, so that the device state it fills belongs to the installed context.
        gatherInitialNotificationData();
        // m_starting is cleared only after the queued steps finish, so afterStart calls made in
        // the meantime queue behind them.
        m_queue->async([this, delay, configuration = std::move(*configuration)]() mutable {
            runStartupSteps(delay, std::move(configuration));
            m_starting = false;
        });
    });
}

void Crashlog::afterStart(std::function<void()> work) {
    // Capture is ready before the start is over: a start seen over has made it ready, or failed.
    if (sharedInstance().m_starting.load()) {
        sharedInstance().m_queue->async([work = std::move(work)] {
            if (CLGCaptureContextIsReady())
                work();
        });
    } else if (CLGCaptureContextIsReady())
        work();
}

std::optional<CLGCaptureConfiguration> Crashlog::prepareCrashFiles(const CLGBuildEnvironment& environment) {
    // Process collection stays off until the controller turns it on through
    // controllerCollectProcesses.
    m_collectProcesses = false;
    CLGDebugLog("[Crashlog] Welcome to Crashlog %s", std::string(kVersion).c_str());
    const core::Dictionary& info = *core::sharedInfoDictionary();
    // Nothing is sent anywhere unless a person names the service.
    m_endpoint = CLGAPIEndpointOverride(info, std::getenv);
    // Crash files are kept per bundle identifier, under caches/com.crashlog.data/<bundle
    // identifier>.
    m_crashDirectory = core::FileLocations::shared().caches / "com.crashlog.data" / CLGBundleIdentifier(info);
    m_controller = CLGSDKController::create(m_crashDirectory, m_endpoint.value_or(""));
    m_controller->setDelegate(this);
    m_controller->setAlertPresenter(m_alertPresenter);
    // A failed controller setup abandons the start before anything is installed.
    if (!m_controller->setup())
        return std::nullopt;
    // Before capture is installed: a marker found now is the previous run's, never one that a crash
    // of this run has just left.
    m_lastSessionWasCrash = false;
    checkForCrashMarker();

    bool installIdentifierCreated = false;
    const std::string installIdentifier =
        CLGInstallIdentifier(core::UserDefaults::standard(), &installIdentifierCreated);
    // The identifier's SHA-1 hex text, not the identifier itself, is the segment data given to the
    // session UUID.
    const std::string segment = core::sha1Hex(installIdentifier);
    const auto session = CLGUUID::generateWithSegmentData(
        std::span(reinterpret_cast<const uint8_t*>(segment.data()), segment.size()));
    if (!session) {
        CLGLog("[Crashlog] The clock stands before 1970: no session can be named, and nothing is captured");
        return std::nullopt;
    }
    // The base name labels this run's files: <base>.clgrecord for the record and <base>.clglog for
    // the crash log.
    const std::string base = CLGSessionBaseName(session->stringValue());
    m_controller->setCurrentSessionBaseName(base);

    CLGCaptureConfiguration configuration;
    configuration.apiKey = m_apiKey;
    configuration.sessionIdentifier = session->stringValue();
    configuration.recordPath = m_crashDirectory / (base + ".clgrecord");
    configuration.crashMarkerPath = crashMarkerFilePath();
    configuration.identifierFlags = kAllIdentifiers;
    configuration.runningLogPath = m_crashDirectory / "session.clglog";
    configuration.crashLogPath = m_crashDirectory / (base + ".clglog");
    configuration.buildEnvironment = environment;
    configuration.machMaskToLeave = machExceptionMask();
    configuration.infoPlist = info;
    configuration.installIdentifierCreated = installIdentifierCreated;
    // The lambda is stored, so host facts are gathered only when capture calls it, with the
    // identifier and documents path copied now.
    configuration.hostFacts = [installIdentifier, documents = core::FileLocations::shared().documents.string()] {
        return CLGHostFactsGather(installIdentifier, documents);
    };
    // A reload action exists only with an endpoint, and runStartupSteps starts the conversion
    // timer only when one is set.
    if (m_endpoint)
        configuration.settingsReloadAction = [controller = m_controller] { controller->loadSettings(); };
    return configuration;
}

void Crashlog::runStartupSteps(double delay, CLGCaptureConfiguration configuration) {
    // The system version is read on the queue, outside the synchronous part of the start.
    configuration.systemVersion = core::systemFacts().systemVersion;
    CLGCaptureContextInitialize(configuration);
    // With conversion tracking the settings are loaded again every hour, so that its events keep
    // going out while the application runs.
    if (const CLGCaptureMutablePart& part = *CLGCaptureContextShared().mutablePart; part.settingsReloadAction)
        m_conversionTimer = CLGConversionTimerStart(part.queue, part.settingsReloadAction);
    // A newly created install identifier is written out once the start has left the caller's
    // thread.
    if (configuration.installIdentifierCreated)
        core::UserDefaults::standard().synchronize();
    setupNotifications();
    if (m_endpoint) {
        m_client = std::make_shared<CLGClient>(*m_endpoint);
        m_client->setDelegate(this);
        m_controller->setClient(m_client);
    }
    // Reports count as waiting when the last run crashed or the controller already holds files.
    m_reportsWaiting = m_lastSessionWasCrash || m_controller->hasWaitingFiles();
    if (m_endpoint)
        m_controller->beginStartupFlowAfterDelay(delay);
    else
        CLGDebugLog("[Crashlog] No service endpoint (CrashlogAPIEndpoint): crash records wait");
}

// Capture is told to write this path, and the next start checks it, so a crash's marker is found
// by the following run.
std::filesystem::path Crashlog::crashMarkerFilePath() const {
    return m_crashDirectory / "crash_marker";
}

uint32_t Crashlog::machExceptionMask() {
    // Without a delegate that answers the question, the mask is 0 and no signal is asked for.
    if (!m_delegate || !m_delegate->answersEnsureDeliveryOfUnixSignal())
        return 0;
    uint32_t mask = 0;
    // The bits of every signal the delegate wants delivered are ORed together.
    for (const int signal : kCLGSignals) {
        if (m_delegate->crashlogEnsureDeliveryOfUnixSignal(*this, signal))
            mask |= CLGSignalExceptionMask(signal);
    }
    return mask;
}

void Crashlog::gatherInitialNotificationData() {
    CLGCaptureMutablePart* part = CLGCaptureContextShared().mutablePart;
    // Nothing is filled before capture is installed.
    if (!part)
        return;
    const core::Battery battery = core::Battery::read();
    CLGDeviceState& state = part->deviceState;
    // A desktop stands upright and never turns by itself; a turned status bar says so when it turns.
    state.deviceOrientation = 1;
    state.interfaceOrientation = 1;
    state.chargingState = static_cast<int32_t>(battery.state);
    CLGCaptureContextSetString(state.batteryLevel, batteryLevelText(battery.level), false);
}

void Crashlog::setupNotifications() {
    using Update = void (*)(CLGDeviceState&, const core::Notification&);
    // Each entry pairs a notification name with a capture-less update. Capture-less lambdas
    // convert to the plain function pointer Update, so the table can be a single array type.
    const std::pair<std::string_view, Update> observed[] = {
        {core::kDeviceOrientationDidChangeNotification,
         [](CLGDeviceState& state, const core::Notification& notification) {
             state.deviceOrientation = orientationOf(notification);
         }},
        {core::kDeviceBatteryStateDidChangeNotification,
         [](CLGDeviceState& state, const core::Notification&) {
             state.chargingState = static_cast<int32_t>(core::Battery::read().state);
         }},
        {core::kDeviceBatteryLevelDidChangeNotification,
         [](CLGDeviceState& state, const core::Notification&) {
             CLGCaptureContextSetString(state.batteryLevel, batteryLevelText(core::Battery::read().level),
                                        false);
         }},
        // Nothing here senses what is near the screen.
        {core::kDeviceProximityStateDidChangeNotification,
         [](CLGDeviceState& state, const core::Notification&) { state.proximity = false; }},
        {core::kStatusBarOrientationDidChangeNotification,
         [](CLGDeviceState& state, const core::Notification& notification) {
             state.interfaceOrientation = orientationOf(notification);
         }},
        {core::kApplicationDidEnterBackgroundNotification,
         [](CLGDeviceState& state, const core::Notification&) { state.backgrounded = true; }},
        {core::kApplicationWillEnterForegroundNotification,
         [](CLGDeviceState& state, const core::Notification&) { state.backgrounded = false; }},
    };
    core::NotificationCenter& center = core::NotificationCenter::defaultCenter();
    // Registrations are kept in m_observations. Each update runs on the context queue and does
    // nothing before capture is ready.
    for (const auto& observation : observed) {
        m_observations.push_back(center.addObserver(
            std::string(observation.first), nullptr,
            [update = observation.second](const core::Notification& notification) {
                // notification is captured by reference; this holds because onContextQueue waits
                // for the work.
                onContextQueue([&](CLGCaptureMutablePart& part) { update(part.deviceState, notification); });
            }));
    }
}

void Crashlog::checkForCrashMarker() {
    const std::filesystem::path marker = crashMarkerFilePath();
    std::error_code error;
    // An error while checking counts as no marker.
    m_lastSessionWasCrash = std::filesystem::exists(marker, error);
    if (!m_lastSessionWasCrash)
        return;
    if (!std::filesystem::remove(marker, error))
        CLGDebugLog("[Crashlog] Unable to remove crash marker file");
    if (m_delegate) {
        // The delegate is told on the main queue and checked again there, since it may be cleared
        // before the call runs.
        core::DispatchQueue::main()->async([this] {
            if (m_delegate)
                m_delegate->crashlogDidDetectCrashDuringPreviousExecution(*this);
        });
    }
}

bool Crashlog::debugMode() {
    return CLGDebugMode();
}

void Crashlog::setDebugMode(bool on) {
    CLGSetDebugMode(on);
}

void Crashlog::crash() {
    // Traps immediately, ending the process with an illegal-instruction crash.
    __builtin_trap();
}

// Turns each accepted kind into text: none gives nullopt, a number its string value, a URL its
// absolute string and a describable object its description.
std::optional<std::string> Crashlog::confirmCustomIdentifierValue(const CrashlogObject& value) {
    struct Describe {
        std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
        std::optional<std::string> operator()(const std::string& text) const { return text; }
        std::optional<std::string> operator()(const core::Value& number) const {
            return number.stringValue();
        }
        std::optional<std::string> operator()(const CrashlogURL& url) const { return url.absoluteString; }
        std::optional<std::string> operator()(const CrashlogDescribable& object) const {
            return object.description;
        }
    };
    return std::visit(Describe{}, value);
}

void Crashlog::setUserIdentifier(const CrashlogObject& identifier) {
    // The text is converted now, on the caller's thread; only storing it into the context is
    // deferred.
    afterStart([text = confirmCustomIdentifierValue(identifier)] {
        setString(CLGCaptureContextShared().mutablePart->log.userIdentifier, text);
    });
}

void Crashlog::setUserName(const CrashlogObject& name) {
    afterStart([text = confirmCustomIdentifierValue(name)] {
        setString(CLGCaptureContextShared().mutablePart->log.userName, text);
    });
}

void Crashlog::setUserEmail(const CrashlogObject& email) {
    afterStart([text = confirmCustomIdentifierValue(email)] {
        setString(CLGCaptureContextShared().mutablePart->log.userEmail, text);
    });
}

void Crashlog::setObjectValue(const CrashlogObject& value, const std::string& key) {
    // Values that give no text are dropped; others are percent-escaped before they are stored.
    if (const std::optional<std::string> text = confirmCustomIdentifierValue(value))
        afterStart([escaped = core::percentEscape(*text), key] { storeCustomValue(escaped, key); });
}

void Crashlog::setIntValue(int value, const std::string& key) {
    afterStart([text = core::format("%i", value), key] { storeCustomValue(text, key); });
}

void Crashlog::setBoolValue(bool value, const std::string& key) {
    // Booleans are stored as the text YES or NO.
    afterStart([text = std::string(value ? "YES" : "NO"), key] { storeCustomValue(text, key); });
}

void Crashlog::setFloatValue(float value, const std::string& key) {
    afterStart([text = core::format("%f", static_cast<double>(value)), key] { storeCustomValue(text, key); });
}

void Crashlog::setDevelopmentPlatformName(const CrashlogObject& name) {
    afterStart([text = confirmCustomIdentifierValue(name)] {
        setString(CLGCaptureContextShared().mutablePart->devPlatform, text);
    });
}

void Crashlog::setDevelopmentPlatformVersion(const CrashlogObject& version) {
    afterStart([text = confirmCustomIdentifierValue(version)] {
        setString(CLGCaptureContextShared().mutablePart->devPlatformVersion, text);
    });
}

void Crashlog::recordExceptionName(const std::string& name, const std::string& reason,
                                   const std::vector<CLGStackFrame>& frames) {
    // Name, reason and frames are copied by value, since the work may run later on another queue.
    // Inside, the reference capture holds because onContextQueue waits.
    afterStart([=] {
        onContextQueue([&](CLGCaptureMutablePart& part) {
            CLGExceptionRecordHandled(part.exception, name, reason, frames);
        });
    });
}

void Crashlog::controllerWillProcessFile(CLGSDKController&, CLGCrashFile& file) {
    if (CLGCaptureContextIsReady()) {
        // Stays an empty string when the executable has no UUID.
        char uuid[kCLGUUIDStringSize] = "";
        if (const uint8_t* executable = CLGCaptureContextShared().staticPart->executable.uuid)
            CLGUUIDString(executable, uuid);
        file.setProcessingExecutableUUID(uuid);
    }
    // The images' tables are read once and kept: the records of a pass (a kill during the last one may
    // have left dozens) name their frames in the same images.
    file.symbolicate(m_symbols);
    if (m_lastSessionWasCrash && m_delegate) {
        // The file is copied into a shared pointer so the report lasts until the main-queue call
        // runs.
        core::DispatchQueue::main()->async([this, report = std::make_shared<CLGCrashFile>(file)] {
            if (m_delegate)
                m_delegate->crashlogDidDetectCrashDuringPreviousExecution(*this, *report);
        });
    }
}

void Crashlog::controllerCollectProcesses(CLGSDKController&, bool collect) {
    m_collectProcesses = collect;
    if (!collect)
        return;
    // Refreshes the list right away. The repeating timer is made on the main queue only if none
    // exists yet, so repeated calls leave one timer.
    onContextQueue([](CLGCaptureMutablePart& part) { CLGProcessListRefresh(part.processes); });
    core::DispatchQueue::main()->async([this] {
        if (m_thirtySecondTimer)
            return;
        m_thirtySecondTimer =
            core::Timer::schedule(kProcessListInterval, core::Timer::Repeat::Repeating,
                                  [this](core::Timer&) { updateThirtySecondIntervalData(); });
    });
}

void Crashlog::updateThirtySecondIntervalData() {
    // The timer keeps firing after collection is turned off; this flag makes those later ticks do
    // nothing.
    if (m_collectProcesses)
        onContextQueue([](CLGCaptureMutablePart& part) { CLGProcessListRefresh(part.processes); });
}

std::string Crashlog::bundleIdForClient(const CLGClient&) {
    return CLGBundleIdentifier(*core::sharedInfoDictionary());
}

std::optional<std::string> Crashlog::applicationNameForClient(const CLGClient&) {
    return CLGApplicationName(*core::sharedInfoDictionary());
}

std::optional<std::string> Crashlog::bundleVersionForClient(const CLGClient&) {
    return CLGBundleVersion(*core::sharedInfoDictionary());
}

std::optional<std::string> Crashlog::shortBundleVersionForClient(const CLGClient&) {
    return CLGShortBundleVersion(*core::sharedInfoDictionary());
}

std::optional<CLGExecutableSlices> Crashlog::executableSlicesForClient(const CLGClient&) {
    return CrashlogContextExecutableSlices();
}

std::optional<std::string> Crashlog::minimumSDKVersionForClient(const CLGClient&) {
    return CrashlogContextMinimumOSVersion();
}

std::optional<std::string> Crashlog::builtSDKVersionForClient(const CLGClient&) {
    return CrashlogContextSDKVersion();
}

core::Array Crashlog::eventArrayForClient(const CLGClient&) {
    // When the array cannot be built, the client gets an empty one.
    return CLGConversionEventArray(CLGConversionSource::fromCaptureContext()).value_or(core::Array());
}

void Crashlog::removeInstallEventKeyForClient(const CLGClient&) {
    // Acts only when capture is ready and conversion tracking is on. synchronize runs only if a
    // stored key was actually removed.
    if (!CLGCaptureContextIsReady() || !CLGCaptureContextShared().staticPart->conversionTracking)
        return;
    core::UserDefaults& defaults = core::UserDefaults::standard();
    if (!defaults.contains(kCLGInstallEventKey))
        return;
    defaults.removeObject(kCLGInstallEventKey);
    defaults.synchronize();
}

std::optional<CLGIcon> Crashlog::iconForClient(const CLGClient&) {
    return CLGSDKController::applicationIcon();
}

core::Dictionary Crashlog::identificationDictionaryForClient(const CLGClient&) {
    return CrashlogContextIdentification();
}

} // namespace zm
