/*
 * Tests the crash reporter facade in two stages. The first stage runs in a process that never
 * makes capture ready: an empty key, setters that are ignored, objects turned into text, and the
 * client's questions answered from the application's information. The second stage runs whole
 * starts, each in a child made by EXPECT_EXIT, under a temporary data root named by an environment
 * variable, so a later child finds the crash marker and record an earlier child left when it died
 * by SIGSEGV. Some cases also use a local crash service that the parent starts; its endpoint and
 * control token reach the children through the environment.
 */
#include "crashlog/Crashlog.h"

#include "crashlog/capture/CLGCaptureContext.h"
#include "crashlog/controller/CLGConversionEvents.h"
#include "crashlog/controller/CLGSDKController.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/report/CLGCrashFile.h"
#include "crashlog/service/CLGClient.h"
#include "crashlog/testing/ClientFacts.h"
#include "crashlog/testing/CrashServiceProcess.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/DeviceEvents.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileLocations.h"
#include "platform/core/InfoPlist.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/SteadyClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/Thread.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testing/Eventually.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <unistd.h>

// Crashes by writing through a null pointer; its name must come back in the crashed thread's frames.
extern "C" __attribute__((noinline)) void crashlogTestWriteThroughNull() {
    *static_cast<volatile int*>(nullptr) = 1;
}

namespace zm {
namespace {

using namespace std::chrono_literals;

// A 40-character key used by every start here; the child checks compare the capture facts' apiKey
// and the client's registration with it.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef01234567";

// Nothing in this process starts capture: these run against a context that is not ready.

TEST(Crashlog, AnEmptyKeyRaisesAndSetsNothingUp) {
    // The start must throw before it stores anything: afterwards the shared instance still has an
    // empty key and the capture context is still not ready.
    try {
        Crashlog::startWithAPIKey("");
        FAIL() << "an empty key must raise";
    } catch (const CrashlogException& exception) {
        EXPECT_STREQ(exception.what(), "Crashlog cannot start with the API key ''");
    }
    EXPECT_EQ(Crashlog::sharedInstance().apiKey(), "");
    EXPECT_EQ(CLGCaptureContextIsReady(), 0);
}

TEST(Crashlog, SettersBeforeCaptureIsReadyAreIgnoredWithoutAWord) {
    core::LogCapture log;
    Crashlog::setUserIdentifier(std::string("id"));
    Crashlog::setUserName(std::string("name"));
    Crashlog::setUserEmail(CrashlogObject{});
    Crashlog::setObjectValue(std::string("value"), "key");
    Crashlog::setIntValue(1, "int");
    Crashlog::setBoolValue(true, "bool");
    Crashlog::setFloatValue(1.5f, "float");
    Crashlog::setDevelopmentPlatformName(std::string("Unity"));
    Crashlog::setDevelopmentPlatformVersion(std::string("5"));
    Crashlog::recordExceptionName("name", "reason", {});
    core::TemporaryFolder folder;
    // A throwaway controller over a temporary folder, used only because the question needs one;
    // with capture not ready, asking for processes must list nothing.
    Crashlog::sharedInstance().controllerCollectProcesses(*CLGSDKController::create(folder.path(), ""), true);
    // A null mutable part shows that no setter reached the context.
    EXPECT_EQ(CLGCaptureContextShared().mutablePart, nullptr);
    // LogCapture collects what is logged while it lives; an empty list means no setter wrote a
    // diagnostic.
    EXPECT_TRUE(log.messages().empty());
}

// A number gives the text of its core::Value, so true gives "1". A web address keeps its absolute
// string without further encoding. A describable object without a description, and the empty
// variant, give nothing.
TEST(Crashlog, AnObjectBecomesTextByItsKind) {
    const struct {
        CrashlogObject object;
        std::optional<std::string> text;
    } cases[] = {
        {std::string("a b"), "a b"},
        {core::Value(42), "42"},
        {core::Value(1.5), "1.5"},
        {core::Value(true), "1"},
        {CrashlogURL{"https://example.org/a%20b"}, "https://example.org/a%20b"},
        {CrashlogDescribable{"<Player 7>"}, "<Player 7>"},
        {CrashlogDescribable{}, std::nullopt},
        {CrashlogObject{}, std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Crashlog::confirmCustomIdentifierValue(test.object), test.text) << test.text.value_or("nothing");
}

// The bundle id turns each slash into an underscore ("org/zembrix/game" gives "org_zembrix_game")
// and is empty without one. The name falls back from the display name to the bundle name and then
// to the version. The version is "0" when it is missing, so an empty dictionary gives "0" for
// both. The short version exists only when the dictionary has it.
TEST(Crashlog, TheClientLearnsTheApplicationFromItsInformation) {
    const struct {
        core::Dictionary info;
        const char* bundleId;
        const char* name;
        const char* version;
        std::optional<std::string> shortVersion;
    } cases[] = {
        {{{"CFBundleIdentifier", "org/zembrix/game"}, {"CFBundleDisplayName", "Zembrix"}, {"CFBundleName", "zembrix"},
          {"CFBundleVersion", "37"}, {"CFBundleShortVersionString", "1.2"}},
         "org_zembrix_game", "Zembrix", "37", "1.2"},
        {{{"CFBundleName", "zembrix"}, {"CFBundleVersion", "37"}}, "", "zembrix", "37", std::nullopt},
        {{{"CFBundleVersion", "37"}}, "", "37", "37", std::nullopt},
        {{}, "", "0", "0", std::nullopt},
    };
    Crashlog& crashlog = Crashlog::sharedInstance();
    // A client with an empty address; it is here only because every question takes one.
    const CLGClient client("");
    for (const auto& test : cases) {
        // Replaces the application's information for this iteration only, so each case reads its
        // own dictionary.
        core::ScopedInfoDictionary info(test.info);
        SCOPED_TRACE(test.name);
        EXPECT_EQ(crashlog.bundleIdForClient(client), test.bundleId);
        EXPECT_EQ(crashlog.applicationNameForClient(client), test.name);
        EXPECT_EQ(crashlog.bundleVersionForClient(client), test.version);
        EXPECT_EQ(crashlog.shortBundleVersionForClient(client), test.shortVersion);
    }
    // What capture gathers is not known before it is ready.
    EXPECT_EQ(crashlog.executableSlicesForClient(client), std::nullopt);
    // Before capture is ready both versions answer the placeholder "0.0.0", as the context facts
    // document it.
    EXPECT_EQ(crashlog.minimumSDKVersionForClient(client), "0.0.0");
    EXPECT_EQ(crashlog.builtSDKVersionForClient(client), "0.0.0");
    EXPECT_TRUE(crashlog.identificationDictionaryForClient(client).empty());
    // Without conversion tracking there are no events to report.
    EXPECT_TRUE(crashlog.eventArrayForClient(client).empty());
}

// Each case below starts crash reporting for a whole process, so it runs in a child of its own, under
// a data root of its own. A check that fails in the child says which and ends it with status 1.
#define CHILD_CHECK(condition)                                                                         \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            fprintf(stderr, "failed at line %d: %s\n", __LINE__, #condition);                          \
            _exit(1);                                                                                  \
        }                                                                                              \
    } while (false)

// Runs each case in a child made by EXPECT_EXIT. SetUp runs again inside every child, so a child
// takes the root from the environment, while only the parent owns the temporary folder and removes
// it. A child ends through CHILD_CHECK or _exit, so TearDown runs only in the parent.
class CrashlogStartDeathTest : public ::testing::Test {
protected:
    // A child starts the test afresh, so the data root is handed down by name: the children of one
    // test share it, and one child finds what an earlier one left.
    static constexpr const char* kRootVariable = "CRASHLOG_FACADE_TEST_ROOT";

    void SetUp() override {
        CLG_SKIP_UNDER_SANITIZER();
        // The threadsafe style starts each child by re-running the test binary for this test
        // alone, so each child begins with a reporter and capture context that were never started.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = getenv(kRootVariable)) {
            root = inherited;
            return;
        }
        owned.emplace();
        root = owned->path();
        // The third argument overwrites any earlier value; children inherit the environment and so
        // find this root.
        setenv(kRootVariable, root.c_str(), 1);
    }
    void TearDown() override {
        // Only the owner clears the variables, so the next test starts with no root and no service
        // named.
        if (owned) {
            unsetenv(kRootVariable);
            unsetenv("CrashlogAPIEndpoint");
            unsetenv("CRASH_SERVICE_CONTROL_TOKEN");
        }
    }

    // Whether this is the test's own process rather than one of its children.
    bool isParent() const { return owned.has_value(); }

    // What the child runs before its case: the data root, the defaults and the application's
    // information of the test.
    void isolate() {
        // Moves the data locations under the shared root while keeping the resources where they
        // are, so the crash files of one child are visible to the next.
        core::FileLocations::setShared(core::FileLocations::underRoot(root, core::FileLocations::shared().resources));
        // Defaults kept in the root let the installation identifier made by one child be the one a
        // later child reads.
        core::UserDefaults::setStandard(std::make_shared<core::UserDefaults>(root / "defaults.plist"));
        // A bundle id with a slash; the reporter stores it with an underscore, and
        // crashDirectory() below expects that form.
        core::setInfoDictionary({{"CFBundleIdentifier", "org/zembrix/test"}, {"CFBundleVersion", "37"}});
    }

    // Starts crash reporting and waits until the start-up has run.
    static Crashlog& startAndWait(CrashlogDelegate* delegate = nullptr) {
        Crashlog& crashlog = Crashlog::startWithAPIKey(kKey, delegate);
        // An empty task run synchronously returns only after every start-up step queued before it
        // has run.
        crashlog.queue()->sync([] {});
        return crashlog;
    }

    // The test's service and the application's registration with it, made by the parent once; the
    // children find it by the endpoint variable.
    void startServiceForChildren() {
        // In a child this fixture object is new and owns no root, so the service is made once, by
        // the parent, and children reach it through the variables set below.
        if (!isParent())
            return;
        service.emplace();
        ASSERT_TRUE(service->running());
        setenv("CrashlogAPIEndpoint", service->url().c_str(), 1);
        setenv("CRASH_SERVICE_CONTROL_TOKEN", service->controlToken().c_str(), 1);
        // Registers the application with the service through a client whose delegate answers the
        // test's key and bundle id; the parent blocks until the completion and requires it to
        // report no error.
        testing::Facts facts;
        facts.apiKey = kKey;
        facts.bundleId = "org_zembrix_test";
        auto client = std::make_shared<CLGClient>(service->url());
        client->setDelegate(&facts);
        std::promise<std::optional<core::Error>> configured;
        client->configureApplicationUsingURL(service->url() + "/spi/v1/platforms/ios/apps/org_zembrix_test", true,
                                             [&](std::optional<core::Error> error) { configured.set_value(error); });
        ASSERT_EQ(configured.get_future().get(), std::nullopt);
    }

    std::filesystem::path crashDirectory() const {
        // The crash files live under the root's caches, in "com.crashlog.data", in a folder named
        // after the bundle id as the reporter stores it.
        return core::FileLocations::underRoot(root, {}).caches / "com.crashlog.data" / "org_zembrix_test";
    }

    std::optional<core::TemporaryFolder> owned;
    std::filesystem::path root;
    std::optional<testing::CrashServiceProcess> service;
};

// Counts the plain crash message and records whether it came on the main queue, and keeps the
// identifier of the report handed over during conversion.
struct MarkerDelegate : CrashlogDelegate {
    void crashlogDidDetectCrashDuringPreviousExecution(Crashlog&) override {
        toldOnMain = core::DispatchQueue::main()->isCurrent();
        ++told;
    }
    void crashlogDidDetectCrashDuringPreviousExecution(Crashlog&, const CLGCrashReport& report) override {
        reported = report.identifier();
    }
    int told = 0;
    bool toldOnMain = false;
    std::string reported;
};

TEST_F(CrashlogStartDeathTest, AStartInstallsCaptureOnceAndIdentifiesTheInstallation) {
    const auto startTwice = [&] {
        isolate();
        // Every start answers the one shared reporter.
        Crashlog& crashlog = Crashlog::startWithAPIKey(kKey);
        CHILD_CHECK(&crashlog == &Crashlog::sharedInstance());
        CHILD_CHECK(crashlog.apiKey() == kKey);
        {
            // A second start, while the first is still under way or after it, changes nothing.
            core::LogCapture log;
            // A second start with another key and a delay of 5 is logged and ignored while the
            // first start-up may still be queued.
            Crashlog::startWithAPIKey("ffffffffffffffffffffffffffffffffffffffff", 5);
            CHILD_CHECK(log.contains("[Crashlog] startWithAPIKey: called more than once. startWithAPIKey: should "
                                     "only be called once, at app launch time. This call is being ignored."));
        }
        // Waits for the first start-up, after which capture must be ready.
        crashlog.queue()->sync([] {});
        CHILD_CHECK(CLGCaptureContextIsReady() == 1);
        CHILD_CHECK(crashlog.crashDirectory() == crashDirectory());
        CHILD_CHECK(std::filesystem::exists(crashDirectory() / "session.clglog"));
        CHILD_CHECK(std::filesystem::is_directory(crashDirectory() / "sendable"));
        // No service is named: nothing will be sent, and the records wait.
        CHILD_CHECK(crashlog.controller() && !crashlog.client());
        CHILD_CHECK(!crashlog.lastSessionWasCrash());

        // The session is named after the installation, whose identifier was made and kept.
        const std::optional<std::string> install = core::UserDefaults::standard().stringForKey("com.crashlog.iuuid");
        // 36 characters is the length of a UUID in its usual text form.
        CHILD_CHECK(install && install->size() == 36);
        const CLGCaptureStaticPart& facts = *CLGCaptureContextShared().staticPart;
        CHILD_CHECK(std::string(facts.apiKey) == kKey);
        CHILD_CHECK(facts.installIdentifierCreated);
        CHILD_CHECK(std::string(facts.recordPath).starts_with(crashDirectory().string()));
        CHILD_CHECK(std::string(facts.crashMarkerPath) == (crashDirectory() / "crash_marker").string());

        // The identifiers it holds, in their order, then the model and the system.
        const CLGClient client("");
        const core::Dictionary identification = crashlog.identificationDictionaryForClient(client);
        std::vector<std::string> keys = identification.keys();
        // The installation identifier reported to the service is the one kept in the defaults.
        CHILD_CHECK(identification.find("application_installation_uuid")->stringValue() == *install);
        CHILD_CHECK(!identification.contains("ios_udid") && !identification.contains("font_token"));
        const std::vector<std::string> order = {"ios_vendor_identifier", "ios_advertising_identifier",
                                                "wifi_mac_address", "application_installation_uuid", "model",
                                                "os_version"};
        // Walks `order` forward only: each key must be found at or after the place of the key
        // before it, so a key that is out of order or unknown pushes `next` past the end and
        // fails.
        size_t next = 0;
        for (const std::string& key : keys) {
            while (next < order.size() && order[next] != key)
                ++next;
            CHILD_CHECK(next < order.size());
        }
        CHILD_CHECK(identification.contains("model") && identification.contains("os_version"));
        CHILD_CHECK(identification.find("os_version")->stringValue().find('/') != std::string::npos);
        CHILD_CHECK(crashlog.executableSlicesForClient(client).has_value());

        // A new capture, so only messages of the start below are counted.
        core::LogCapture log;
        Crashlog::startWithAPIKey("ffffffffffffffffffffffffffffffffffffffff", 5);
        // After the start-up has finished, an ignored start still logs exactly one message and
        // keeps the first key.
        CHILD_CHECK(log.messages().size() == 1);
        CHILD_CHECK(crashlog.apiKey() == kKey);
        // _exit ends the child at once with the status EXPECT_EXIT requires, skipping static
        // destructors and TearDown.
        _exit(0);
    };
    EXPECT_EXIT(startTwice(), ::testing::ExitedWithCode(0), "");
}

// The start takes the previous run's marker on the caller's thread before it returns. A marker
// written afterwards, even before the queued start-up has run, therefore belongs to this run. It
// must not count as a crash of the last session, and it must stay in place for the next start.
TEST_F(CrashlogStartDeathTest, AMarkerLeftOnceTheStartCallReturnedIsThisRunsAndWaitsForTheNext) {
    const auto markAfterTheStart = [&] {
        isolate();
        Crashlog& crashlog = Crashlog::startWithAPIKey(kKey);
        // As a crash in the start's first moments leaves it, while the start-up still runs.
        std::filesystem::create_directories(crashDirectory());
        CHILD_CHECK(std::ofstream(crashDirectory() / "crash_marker").good());
        crashlog.queue()->sync([] {});
        CHILD_CHECK(!crashlog.lastSessionWasCrash());
        CHILD_CHECK(std::filesystem::exists(crashDirectory() / "crash_marker"));
        _exit(0);
    };
    EXPECT_EXIT(markAfterTheStart(), ::testing::ExitedWithCode(0), "");
}

// A crash in the start's first moments, before the reporter's queue has run any of the start-up: its
// record still names the process, its parent, the executable and the machine.
TEST_F(CrashlogStartDeathTest, ACrashBeforeTheStartUpRanNamesTheProcessTheExecutableAndTheMachine) {
    const auto crashAtOnce = [&] {
        isolate();
        std::promise<void> release;
        // Blocks the reporter's queue with a task waiting on a promise that is never fulfilled, so
        // no queued start-up step runs before the crash below.
        Crashlog::sharedInstance().queue()->async([done = release.get_future().share()] { done.wait(); });
        Crashlog::startWithAPIKey(kKey);
        // The crash happens after the start call has returned, and the record must still come out
        // of what the start gathered on the caller's thread.
        crashlogTestWriteThroughNull();
    };
    EXPECT_EXIT(crashAtOnce(), ::testing::KilledBySignal(SIGSEGV), "");

    // Back in the parent: the last record file found in the shared crash directory is taken.
    std::optional<std::filesystem::path> record;
    for (const auto& entry : std::filesystem::directory_iterator(crashDirectory())) {
        if (entry.path().extension() == ".clgrecord")
            record = entry.path();
    }
    ASSERT_TRUE(record);
    const CLGCrashFile file(*record);
    ASSERT_TRUE(file.isValid());
    const core::Value* process = file.crashData().find("process_info");
    ASSERT_TRUE(process);
    EXPECT_GT(process->find("pid")->integerValue(), 0);
    EXPECT_EQ(process->find("name")->stringValue(), "crashlog_tests");
    // The child was launched by the test's own process, so its parent pid is this process's pid.
    EXPECT_EQ(process->find("parent_pid")->integerValue(), getpid());
    EXPECT_EQ(process->find("parent_name")->stringValue(), "crashlog_tests");
    const core::Value* host = file.crashData().find("host");
    ASSERT_TRUE(host);
    for (const char* fact : {"model", "machine", "locale", "os_build", "os_version", "battery_level"})
        EXPECT_NE(host->find(fact)->stringValue(), "(null)") << fact;
    EXPECT_GT(host->find("cores")->integerValue(), 0);
    const core::Value* executable = file.crashData().find("executable");
    ASSERT_TRUE(executable);
    EXPECT_TRUE(executable->find("path")->stringValue().ends_with("/crashlog_tests"));
    EXPECT_EQ(executable->find("bundle_id")->stringValue(), "org_zembrix_test");
    EXPECT_EQ(executable->find("version")->stringValue(), "37");
    EXPECT_NE(executable->find("uuid")->stringValue(), "(invalid)");
}

TEST_F(CrashlogStartDeathTest, WhatTheApplicationSetsReachesTheContextOnceReady) {
    const auto setEverything = [&] {
        isolate();
        // Set while the start-up runs: applied once capture is ready.
        Crashlog::startWithAPIKey(kKey);
        // The empty variant set before capture is ready is applied later and stored as the text
        // "(null)".
        Crashlog::setUserName(CrashlogObject{});
        // Applied once capture is ready, and as the first value set, it takes the first pair.
        Crashlog::setIntValue(3, "early");
        Crashlog::sharedInstance().queue()->sync([] {});
        CLGCaptureMutablePart& part = *CLGCaptureContextShared().mutablePart;
        // Reads a text slot of the context, where a null slot reads as an empty string.
        const auto text = [](const std::atomic<char*>& slot) { return std::string(slot.load() ? slot.load() : ""); };
        CHILD_CHECK(text(part.log.userName) == "(null)");
        CHILD_CHECK(text(part.log.pairs[0].key) == "early" && text(part.log.pairs[0].value) == "3");

        Crashlog::setUserName(std::string("Ada Lovelace"));
        Crashlog::setUserIdentifier(core::Value(7));
        Crashlog::setUserEmail(std::string("ada@example.org"));
        // Stored texts are percent-encoded: a space becomes "%20" and "@" becomes "%40".
        CHILD_CHECK(text(part.log.userName) == "Ada%20Lovelace");
        CHILD_CHECK(text(part.log.userIdentifier) == "7");
        CHILD_CHECK(text(part.log.userEmail) == "ada%40example.org");
        Crashlog::setDevelopmentPlatformName(std::string("Game Kit"));
        Crashlog::setDevelopmentPlatformVersion(std::string("1.0"));
        CHILD_CHECK(text(part.devPlatform) == "Game%20Kit" && text(part.devPlatformVersion) == "1.0");

        const struct {
            std::function<void()> set;
            const char* key;
            const char* stored;
        } values[] = {
            {[] { Crashlog::setBoolValue(true, "yes"); }, "yes", "YES"},
            {[] { Crashlog::setBoolValue(false, "no"); }, "no", "NO"},
            {[] { Crashlog::setFloatValue(1.5f, "float"); }, "float", "1.500000"},
            {[] { Crashlog::setIntValue(-12, "int"); }, "int", "-12"},
            {[] { Crashlog::setObjectValue(std::string("two words"), "text"); }, "text", "two%20words"},
            {[] { Crashlog::setObjectValue(core::Value(2.25), "number"); }, "number", "2.25"},
            {[] { Crashlog::setObjectValue(CrashlogURL{"https://example.org/"}, "url"); }, "url",
             "https%3A%2F%2Fexample.org%2F"},
            {[] { Crashlog::setObjectValue(CrashlogDescribable{"<Level 3>"}, "object"); }, "object", "%3CLevel%203%3E"},
        };
        for (const auto& value : values) {
            value.set();
            bool found = false;
            // Scans every pair up to pairCount for the key, and fails at once on a wrong value,
            // printing what was stored.
            for (uint32_t i = 0; i < part.log.pairCount.load(); ++i) {
                if (text(part.log.pairs[i].key) == value.key) {
                    found = true;
                    if (text(part.log.pairs[i].value) != value.stored) {
                        fprintf(stderr, "%s: %s\n", value.key, text(part.log.pairs[i].value).c_str());
                        _exit(1);
                    }
                }
            }
            CHILD_CHECK(found);
        }
        // An object that cannot describe itself stores nothing, not even its key.
        const uint32_t count = part.log.pairCount.load();
        Crashlog::setObjectValue(CrashlogDescribable{}, "undescribed");
        Crashlog::setObjectValue(CrashlogObject{}, "nothing");
        // Neither call added a pair, so the count is unchanged.
        CHILD_CHECK(part.log.pairCount.load() == count);

        // The exception name is stored as given, while the reason is percent-encoded; the single
        // frame gives a frame count of 1.
        Crashlog::recordExceptionName("std::range_error", "out of range", {CLGStackFrame::stackFrameWithAddress(0x1000)});
        CHILD_CHECK(std::string(part.exception.name) == "std::range_error");
        CHILD_CHECK(std::string(part.exception.reason) == "out%20of%20range");
        CHILD_CHECK(part.exception.frameCount == 1);
        _exit(0);
    };
    EXPECT_EXIT(setEverything(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashlogStartDeathTest, TheDeviceStateFollowsTheNotifications) {
    const auto postAndRead = [&] {
        isolate();
        startAndWait();
        CLGDeviceState& state = CLGCaptureContextShared().mutablePart->deviceState;
        // Both orientations start at 1; the battery level text is present from the start-up, and
        // the background and proximity flags start false.
        CHILD_CHECK(state.deviceOrientation == 1 && state.interfaceOrientation == 1);
        CHILD_CHECK(state.batteryLevel.load() != nullptr);
        CHILD_CHECK(!state.backgrounded && !state.proximity);

        core::NotificationCenter& center = core::NotificationCenter::defaultCenter();
        center.post(std::string(core::kApplicationDidEnterBackgroundNotification));
        CHILD_CHECK(state.backgrounded);
        center.post(std::string(core::kApplicationWillEnterForegroundNotification));
        CHILD_CHECK(!state.backgrounded);
        const core::Dictionary turned{{std::string(core::kOrientationKey), 3}};
        // A status bar turn changes only the interface orientation; the device orientation waits
        // for its own notification.
        center.post(std::string(core::kStatusBarOrientationDidChangeNotification), nullptr, turned);
        CHILD_CHECK(state.interfaceOrientation == 3 && state.deviceOrientation == 1);
        center.post(std::string(core::kDeviceOrientationDidChangeNotification), nullptr, turned);
        CHILD_CHECK(state.deviceOrientation == 3);
        // Taken from the machine again: whatever it says, a number's text.
        char* level = state.batteryLevel.load();
        center.post(std::string(core::kDeviceBatteryLevelDidChangeNotification));
        CHILD_CHECK(state.batteryLevel.load() != level);
        CHILD_CHECK(std::string(state.batteryLevel.load()).find('.') != std::string::npos);
        center.post(std::string(core::kDeviceProximityStateDidChangeNotification));
        // Proximity is read again and stays false on this machine.
        CHILD_CHECK(!state.proximity);
        _exit(0);
    };
    EXPECT_EXIT(postAndRead(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashlogStartDeathTest, ProcessesAreListedEveryThirtySecondsWhileWanted) {
    const auto collect = [&] {
        isolate();
        auto clock = std::make_shared<core::ManualClock>();
        // A main loop on a manual clock: its timers fire only when the test advances the clock.
        core::MainLoop loop(clock);
        Crashlog& crashlog = startAndWait();
        std::atomic<CLGProcessList*>& processes = CLGCaptureContextShared().mutablePart->processes;
        CHILD_CHECK(processes.load() == nullptr);
        // Asking for processes lists them at once, before any timer fires.
        crashlog.controllerCollectProcesses(*crashlog.controller(), true);
        CLGProcessList* first = processes.load();
        CHILD_CHECK(first != nullptr);
        // After 29 s the list is the same; the 30th second replaces it.
        loop.advanceBy(29s);
        CHILD_CHECK(processes.load() == first);
        loop.advanceBy(1s);
        CLGProcessList* second = processes.load();
        CHILD_CHECK(second != first);
        // Turning collection off stops the timer, so 60 s later the list is still the second one.
        crashlog.controllerCollectProcesses(*crashlog.controller(), false);
        loop.advanceBy(60s);
        CHILD_CHECK(processes.load() == second);
        _exit(0);
    };
    EXPECT_EXIT(collect(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashlogStartDeathTest, ACrashIsFoundAtTheNextStartWithWhatWasSetBeforeIt) {
    // The first run sets a user and keys, then writes through a null pointer.
    const auto crashAfterSetting = [&] {
        isolate();
        // The first run starts, sets a user and two keys, then writes through a null pointer.
        startAndWait();
        Crashlog::setUserName(std::string("Ada Lovelace"));
        Crashlog::setObjectValue(std::string("level 3"), "where");
        Crashlog::setBoolValue(true, "sound");
        crashlogTestWriteThroughNull();
    };
    EXPECT_EXIT(crashAfterSetting(), ::testing::KilledBySignal(SIGSEGV), "");

    // The next finds the marker, removes it, tells the delegate on the main queue and, as its record
    // is converted, hands it over.
    const auto startAgain = [&] {
        isolate();
        auto clock = std::make_shared<core::ManualClock>();
        core::MainLoop loop(clock);
        // The first child's crash left the marker for this run.
        CHILD_CHECK(std::filesystem::exists(crashDirectory() / "crash_marker"));
        MarkerDelegate delegate;
        Crashlog& crashlog = startAndWait(&delegate);
        CHILD_CHECK(crashlog.lastSessionWasCrash());
        CHILD_CHECK(!std::filesystem::exists(crashDirectory() / "crash_marker"));
        // The delegate message goes to the main queue, so nothing arrives until the loop runs.
        CHILD_CHECK(delegate.told == 0);
        loop.runUntilIdle();
        CHILD_CHECK(delegate.told == 1 && delegate.toldOnMain);

        std::optional<std::filesystem::path> record;
        for (const auto& entry : std::filesystem::directory_iterator(crashDirectory())) {
            if (entry.path().extension() == ".clgrecord")
                record = entry.path();
        }
        CHILD_CHECK(record);
        CLGCrashFile file(*record);
        CHILD_CHECK(file.isValid());
        // Called directly, as the controller calls it before converting, to symbolicate the record
        // and hand it to the delegate.
        crashlog.controllerWillProcessFile(*crashlog.controller(), file);
        loop.runUntilIdle();
        CHILD_CHECK(delegate.reported == file.identifier());
        CHILD_CHECK(file.executablesMatch());
        // The custom keys come back in the order they were set, with the boolean stored as "YES".
        CHILD_CHECK((file.customKeys() == CLGCustomKeys{{"where", "level 3"}, {"sound", "YES"}}));
        const CLGThread* crashed = nullptr;
        for (const CLGThread& thread : file.threads()) {
            if (thread.crashed())
                crashed = &thread;
        }
        CHILD_CHECK(crashed && !crashed->frames.empty());
        // Symbolication with this run's images names the crashing function in the crashed thread's
        // first frame.
        CHILD_CHECK(crashed->frames[0].symbol == "crashlogTestWriteThroughNull");
        _exit(0);
    };
    EXPECT_EXIT(startAgain(), ::testing::ExitedWithCode(0), "");
}

// A part of the service's listing of what it holds ("requests", "reports"), read from a child that has
// no handle on the service but its control token.
core::Array listed(const std::string& serviceURL, const char* part) {
    // Asks the service's listing with the control token from the environment. Any failure gives an
    // empty array: no response, text that does not parse, or a part that is missing or is not an
    // array.
    net::HttpRequest request;
    request.url = serviceURL + "/list";
    request.headers = {{"Authorization", std::string("Bearer ") + getenv("CRASH_SERVICE_CONTROL_TOKEN")}};
    const auto response = net::perform(request);
    auto parsed = response ? core::parseJson(response->body) : core::Result<core::Value>(core::Error{});
    const core::Value* entries = parsed ? parsed->find(part) : nullptr;
    return entries && entries->asArray() ? *entries->asArray() : core::Array();
}

// Keeps the custom keys of the report it is handed and, when that report is a crash file, its
// "user" data.
struct ReportDelegate : CrashlogDelegate {
    void crashlogDidDetectCrashDuringPreviousExecution(Crashlog&, const CLGCrashReport& report) override {
        customKeys = report.customKeys();
        if (const auto* file = dynamic_cast<const CLGCrashFile*>(&report))
            user = file->crashData().find("user") ? *file->crashData().find("user") : core::Value();
        ++told;
    }
    int told = 0;
    CLGCustomKeys customKeys;
    core::Value user;
};

TEST_F(CrashlogStartDeathTest, ACrashIsSentToTheServiceByTheNextStart) {
    // The parent starts the service; in the children this returns at once.
    startServiceForChildren();

    const auto crashAfterSetting = [&] {
        isolate();
        startAndWait();
        Crashlog::setUserIdentifier(std::string("player 7"));
        Crashlog::setObjectValue(std::string("level 3"), "where");
        crashlogTestWriteThroughNull();
    };
    EXPECT_EXIT(crashAfterSetting(), ::testing::KilledBySignal(SIGSEGV), "");

    const auto startAgainAndSend = [&] {
        isolate();
        core::MainLoop loop(core::SteadyClock::shared());
        ReportDelegate delegate;
        // A delay of 0 makes the first look at earlier crashes happen without waiting.
        Crashlog::startWithAPIKey(kKey, &delegate, 0);
        const std::string serviceURL = getenv("CrashlogAPIEndpoint");
        // Polls in real time, running the main loop on each try, until the service lists a report
        // and the delegate has been told.
        CHILD_CHECK(core::testing::eventually([&] {
            loop.runUntilIdle();
            return !listed(serviceURL, "reports").empty() && delegate.told != 0;
        }));
        CHILD_CHECK((delegate.customKeys == CLGCustomKeys{{"where", "level 3"}}));
        // The user identifier arrives percent-encoded.
        CHILD_CHECK(delegate.user.find("id") && delegate.user.find("id")->stringValue() == "player%207");
        _exit(0);
    };
    EXPECT_EXIT(startAgainAndSend(), ::testing::ExitedWithCode(0), "");

    // Only the parent holds the service and reads its listing directly.
    if (!service)
        return;
    const core::Array reports = service->listed("reports");
    ASSERT_EQ(reports.size(), 1u);
    // The report is not marked invalid, names SIGSEGV, and names the crashing function in the
    // crashed thread's first frame.
    EXPECT_FALSE(reports[0].find("invalid")->boolValue());
    const core::Value* session = reports[0].find("session");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->find("signal")->find("name")->stringValue(), "SIGSEGV");
    const core::Value* frames = session->find("crashed_thread")->find("frames");
    ASSERT_TRUE(frames && !frames->asArray()->empty());
    EXPECT_EQ(frames->asArray()->front().find("symbol")->stringValue(), "crashlogTestWriteThroughNull");
}

TEST_F(CrashlogStartDeathTest, ConversionTrackingLoadsTheSettingsEveryHourAndLooksUpTheStoreItemId) {
    startServiceForChildren();
    const auto track = [&] {
        isolate();
        // Turns conversion tracking on and gives the store item id, through the application's
        // information.
        core::setInfoDictionary({{"CFBundleIdentifier", "org/zembrix/test"}, {"CFBundleVersion", "37"},
                                 {"CrashlogConversionTracking", true}, {"CrashlogConversionId", 4242}});
        auto clock = std::make_shared<core::ManualClock>();
        core::MainLoop loop(clock);
        Crashlog& crashlog = startAndWait();
        const std::string serviceURL = getenv("CrashlogAPIEndpoint");
        const auto settingsRequests = [&] {
            const core::Array requests = listed(serviceURL, "requests");
            return std::count_if(requests.begin(), requests.end(),
                                 [](const core::Value& entry) { return entry.find("endpoint")->stringValue() == "settings"; });
        };
        // Waits (in real time) for the settings requests made so far to be `count`.
        const auto settingsRequestsReach = [&](long count) {
            // Waits in real time for at least `count` settings requests. It then drains the
            // controller's queue so that a request still under way is counted, and requires the
            // count to be exact, so an extra request also fails.
            core::testing::eventually([&] {
                loop.runUntilIdle();
                return settingsRequests() >= count;
            });
            crashlog.controller()->queue()->sync([] {});
            return settingsRequests() == count;
        };
        CHILD_CHECK(settingsRequestsReach(1)); // the start's own
        // One second short of the hour brings no new request; the hour itself brings the second.
        loop.advanceBy(3599s);
        CHILD_CHECK(settingsRequestsReach(1));
        loop.advanceBy(1s);
        CHILD_CHECK(settingsRequestsReach(2)); // an hour later
        loop.advanceBy(3600s);
        CHILD_CHECK(settingsRequestsReach(3)); // and every hour after
        // The store item id given in the application's information reaches the capture context.
        CHILD_CHECK(CLGConversionSource::fromCaptureContext().storeItemId == 4242);
        _exit(0);
    };
    EXPECT_EXIT(track(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zm
