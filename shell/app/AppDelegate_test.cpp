/*
 * Tests the launch sequence and services of AppDelegate against a fresh analytics store for each
 * test. Covered are the first and later launch events, the session and events in a local analytics
 * service's listing, the crash-reporting start and root container, a launch without credentials,
 * the alert sound, and the problem-set store made once. Around each test the fixture resets
 * Telemetry, clears the service host and points the shared file locations at a temporary root.
 * Crash reporting is recorded rather than started, and stored events are read back with
 * eventually, since they may not be there at once.
 */
#include "analytics/TMDB.h"
#include "analytics/TMRecords.h"
#include "analytics/Telemetry.h"
#include "analytics/TmUtils.h"
#include "analytics/testing/AnalyticsServiceProcess.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/ui/Window.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/ProblemSetStore.h"
#include "shell/container/ContainerViewController.h"
#include "shell/testing/ShellTesting.h"

namespace zm {
namespace {

// The first value is the key crashlogStarts is checked against; the last two are the account and
// secret that the TMDB reads below open.
const ServiceCredentials kCredentials{"0123456789abcdef0123456789abcdef01234567", "zembrixgames", "Ab3dE6gH"};

using core::testing::eventually;

// Analytics start afresh for each test; without a service named, their records wait in the store.
class AppDelegateTest : public testing::ShellTest {
protected:
    // Telemetry and the service host are reset after the base SetUp, so each test starts with no
    // session and nowhere to send.
    void SetUp() override {
        testing::ShellTest::SetUp();
        Telemetry::reset();
        TmService::setHost(std::nullopt);
        // The analytics store of its own: test processes may run side by side.
        dataRoot = std::make_unique<core::TemporaryFolder>();
        core::FileLocations locations = core::FileLocations::underRoot(dataRoot->path(), previousLocations.resources);
        // Only user defaults keep their earlier location; everything else, the analytics store
        // included, moves under the temporary root.
        locations.userDefaults = previousLocations.userDefaults;
        core::FileLocations::setShared(locations);
    }
    // Locations are restored before the temporary folder is deleted, so nothing points into a
    // removed folder.
    void TearDown() override {
        Telemetry::reset();
        TmService::setHost(std::nullopt);
        core::FileLocations::setShared(previousLocations);
        dataRoot.reset();
        testing::ShellTest::TearDown();
    }

    // Captured when the fixture is built, before SetUp changes the shared locations, so TearDown
    // can put them back.
    const core::FileLocations previousLocations = core::FileLocations::shared();
    std::unique_ptr<core::TemporaryFolder> dataRoot;

    AppDelegate::Configuration configuration(ServiceCredentials credentials = kCredentials) {
        AppDelegate::Configuration made;
        made.credentials = std::move(credentials);
        // Records each key instead of starting a real reporter.
        made.startCrashReporting = [this](const std::string& apiKey) { crashlogStarts.push_back(apiKey); };
        return made;
    }

    // The events stored for the test account, once `count` are there.
    std::vector<std::shared_ptr<TMEvent>> storedEvents(size_t count) {
        std::vector<std::shared_ptr<TMEvent>> events;
        // The last read is returned whether or not the count was reached, so callers check the
        // size themselves.
        eventually([&] { return (events = TMDB("zembrixgames", "Ab3dE6gH").events()).size() >= count; });
        return events;
    }

    // The keys crash reporting was started with.
    std::vector<std::string> crashlogStarts;
};

TEST_F(AppDelegateTest, TheFirstLaunchReportsANewUserAndTheKindOfDevice) {
    const struct {
        ui::Device device;
        const char* event;
    } cases[] = {{testing::kTablet, "iPad"}, {testing::kPhone, "iPhoneOriPod"}};
    for (const auto& test : cases) {
        // Each device case gets a fresh store, Telemetry and data root, so each one is a first
        // launch.
        TearDown();
        SetUp();
        AppDelegate application(configuration());
        // The first launch is written down, and saved, before anything is reported.
        core::UserDefaults& defaults = testing::testDefaults();
        bool reportedWhenStored = true;
        // The flag starts true and drops once a defaults change shows "firstRun" set, proving it
        // was stored during the launch.
        const auto observer = defaults.addChangeObserver([&] {
            if (defaults.boolForKey("firstRun"))
                reportedWhenStored = false;
        });
        EXPECT_TRUE(application.application(start(test.device).application(), {}));
        defaults.removeChangeObserver(observer);
        EXPECT_FALSE(reportedWhenStored);

        // "firstRun" must be in the saved defaults, not only in memory.
        ASSERT_TRUE(testing::savedDefaults().find("firstRun")) << test.event;
        const auto events = storedEvents(2);
        ASSERT_EQ(events.size(), 2u) << test.event;
        // The order is fixed: "newUser" first, then the device-kind event, with "{}" arguments and
        // the current session's id.
        EXPECT_EQ(events[0]->name(), "newUser");
        EXPECT_EQ(events[1]->name(), test.event);
        EXPECT_EQ(events[1]->arguments(), "{}");
        EXPECT_EQ(events[1]->sessionId(), Telemetry::sessionID());
        EXPECT_EQ(TMDB("zembrixgames", "Ab3dE6gH").sessions().size(), 1u);
    }
}

TEST_F(AppDelegateTest, LaterLaunchesReportNothing) {
    // With "firstRun" already set, the launch still opens one session but stores no events.
    testing::testDefaults().setBool(true, "firstRun");
    AppDelegate application(configuration());
    application.application(start().application(), {});
    EXPECT_TRUE(Telemetry::sessionStarted());
    EXPECT_TRUE(eventually([] { return TMDB("zembrixgames", "Ab3dE6gH").sessions().size() == 1; }));
    EXPECT_TRUE(TMDB("zembrixgames", "Ab3dE6gH").events().empty());
    EXPECT_FALSE(application.isFirstRun());
}

TEST_F(AppDelegateTest, AFirstLaunchBesideTheServiceLeavesTheSessionAndBothEventsInItsListing) {
    testing::AnalyticsServiceProcess service("zembrixgames", "Ab3dE6gH");
    ASSERT_TRUE(service.running());
    // The host is named before the launch, so Telemetry sends to this process rather than keeping
    // records in the local store.
    TmService::setHost(service.host());
    AppDelegate application(configuration());
    application.application(start(testing::kTablet).application(), {});
    // The session is checked only after both events are listed.
    ASSERT_TRUE(eventually([&] { return service.listed("events").size() == 2; }));
    const auto sessions = service.listed("sessions");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].find("session")->stringValue(), Telemetry::sessionID());
    const auto events = service.listed("events");
    EXPECT_EQ(events[0].find("name")->stringValue(), "newUser");
    EXPECT_EQ(events[1].find("name")->stringValue(), "iPad");
    EXPECT_EQ(events[1].find("arguments")->stringValue(), "{}");
}

TEST_F(AppDelegateTest, TheLaunchStartsTheServicesAndPutsTheContainerAtTheRoot) {
    AppDelegate application(configuration());
    // shared() answers the delegate from construction on, before any launch.
    EXPECT_EQ(AppDelegate::shared(), &application);
    host::HeadlessHost& host = start();
    application.application(host.application(), {});
    EXPECT_EQ(crashlogStarts, std::vector<std::string>{kCredentials.crashlogAPIKey});
    EXPECT_TRUE(Telemetry::sessionStarted());
    const std::shared_ptr<ContainerViewController> container = application.containerVC();
    ASSERT_TRUE(container);
    EXPECT_EQ(host.window().rootViewController(), container);
    EXPECT_TRUE(container->isViewLoaded());
}

TEST_F(AppDelegateTest, ServicesWithoutCredentialsStayOffAndTheirEventsAreLost) {
    // Empty credentials: crash reporting and the session stay off and no analytics database file
    // is made, yet "firstRun" is still stored.
    AppDelegate application(configuration({}));
    application.application(start().application(), {});
    EXPECT_TRUE(crashlogStarts.empty());
    EXPECT_FALSE(Telemetry::sessionStarted());
    EXPECT_FALSE(std::filesystem::exists(TMDB("zembrixgames", "Ab3dE6gH").filePath()));
    EXPECT_TRUE(testing::testDefaults().boolForKey("firstRun"));
}

TEST_F(AppDelegateTest, TheAlertSoundIsLoadedAtLaunchAndPlayedOnRequest) {
    AppDelegate application(configuration());
    application.playAlert(); // before the launch: nothing to play it on
    host::HeadlessHost& host = start();
    application.application(host.application(), {});
    // A zero id would mean no sound was loaded.
    EXPECT_NE(application.alertSoundID(), 0u);
    application.playAlert();
    application.playAlert();
    EXPECT_EQ(host.playedSounds(), (std::vector<std::string>{"alert", "alert"}));

    // The window's player needs a real sound file under that name.
    const core::Result<std::string> wav =
        core::readTestFile(core::FileLocations::shared().resources / "sounds" / "alert.wav");
    ASSERT_TRUE(wav.ok());
    // "RIFF" at byte 0 and "WAVE" at byte 8 are the WAV file header.
    EXPECT_EQ(wav->substr(0, 4), "RIFF");
    EXPECT_EQ(wav->substr(8, 4), "WAVE");
}

TEST_F(AppDelegateTest, TheProblemSetStoreIsMadeOnceOnFirstNeed) {
    // The smallest store: only the listener hook is overridden, and it does nothing.
    struct Store : ProblemSetStore {
        void setListener(const std::shared_ptr<TopicViewController>&) override {}
    };
    int made = 0;
    AppDelegate::Configuration settings = configuration();
    settings.makeProblemSetStore = [&] {
        ++made;
        return std::make_shared<Store>();
    };
    {
        AppDelegate application(settings);
        EXPECT_EQ(application.dataController(), nullptr);
        application.loadProblems();
        const std::shared_ptr<ProblemSetStore> first = application.dataController();
        ASSERT_TRUE(first);
        // A second call with a store present neither calls the maker nor replaces the store.
        application.loadProblems();
        EXPECT_EQ(application.dataController(), first);
        EXPECT_EQ(made, 1);
    }
    // Without the problem sets in the build there is no store to make.
    AppDelegate application(configuration());
    application.loadProblems();
    EXPECT_EQ(application.dataController(), nullptr);
}

} // namespace
} // namespace zm
