/*
 * Drives CLGSDKController against a CrashServiceProcess and checks what reaches the service and
 * what is left on disk. Each test writes records, logs and cached settings into a temporary crash
 * directory, starts the startup flow, and pumps a main loop on a ManualClock until the Recorder
 * delegate counts a completed or deferred pass. Delays only pass when a test moves the clock with
 * advanceToNextDelay, so back-off intervals can be read exactly. A second controller made in the
 * same test shares the directory, service, client and delegates, and stands for the next start of
 * the app. TearDown drains every controller's queue before the standard defaults are reset.
 */
#include "crashlog/controller/CLGSDKController.h"

#include "crashlog/report/CLGCrashFile.h"
#include "crashlog/testing/ClientFacts.h"
#include "crashlog/testing/CrashServiceProcess.h"
#include "crashlog/testing/RecordFixture.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/testing/Eventually.h"
#include "platform/core/testsupport/TestFiles.h"

#include <atomic>
#include <csignal>
#include <future>
#include <map>
#include <set>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

using testing::Facts;

// What the controller tells its delegate.
class Recorder : public CLGSDKControllerDelegate {
public:
    // Counts each finished pass; tests compare it with a value captured before a pass, and the
    // check holds the callback to the main queue that eventually() pumps.
    void controllerCompletedSubmissions(CLGSDKController&) override {
        EXPECT_TRUE(core::DispatchQueue::main()->isCurrent());
        ++completions;
    }
    // Symbolicates every file with a freshly constructed symbol store before the controller goes
    // on with it.
    void controllerWillProcessFile(CLGSDKController&, CLGCrashFile& file) override {
        CLGSymbolStore symbols;
        file.symbolicate(symbols);
    }
    void controllerCollectProcesses(CLGSDKController&, bool) override {}
    // Counts passes that ended with submissions still waiting, as after a failed upload that
    // scheduled a retry; also held to the main queue.
    void controllerDeferredSubmissions(CLGSDKController&) override {
        EXPECT_TRUE(core::DispatchQueue::main()->isCurrent());
        ++deferrals;
    }

    // Tests read these after pumping the loop and may reset deferrals between two starts.
    std::atomic<int> completions = 0;
    std::atomic<int> deferrals = 0;
};

// Answers every alert with the button a test chose, remembering what it showed.
class Presenter : public CLGAlertPresenter {
public:
    // Answers synchronously, so the controller has its button before presentAlert returns; every
    // alert is kept for the test to inspect.
    void presentAlert(const CLGAlert& alert, std::function<void(int)> clicked) override {
        EXPECT_TRUE(core::DispatchQueue::main()->isCurrent());
        shown.push_back(alert);
        clicked(choice);
    }
    // Cancelling by default, so an alert a test did not expect is answered by not sending.
    int choice = kCancelButtonIndex;
    std::vector<CLGAlert> shown;
};

class CLGSDKControllerTest : public ::testing::Test {
protected:
    // The standard defaults are pointed at a file in this test's temporary folder before the first
    // controller is made, so each test starts from its own defaults.
    void SetUp() override {
        ASSERT_TRUE(service.running());
        core::UserDefaults::setStandard(defaults);
        client->setDelegate(&facts);
        controller = makeController();
    }
    void TearDown() override {
        // What the controllers still have queued runs while the fixture it may reach is there.
        for (const auto& made : m_made)
            made->queue()->sync([] {});
        core::UserDefaults::setStandard(nullptr);
    }

    // Every controller made here shares the crash directory, service, client, recorder and
    // presenter, so a later one acts on the files an earlier one left; each is kept for TearDown
    // to drain.
    std::shared_ptr<CLGSDKController> makeController() {
        auto made = CLGSDKController::create(crashDirectory, service.url());
        made->setClient(client);
        made->setDelegate(&recorder);
        made->setAlertPresenter(&presenter);
        // A failing setup fails the test but still hands the controller back.
        EXPECT_TRUE(made->setup());
        m_made.push_back(made);
        return made;
    }

    // The application the cached settings point at and the one configureWithService configures.
    std::string appURL() const { return service.url() + "/spi/v1/platforms/ios/apps/com.zembrix.algebra"; }

    // Settings cached as if loaded a moment ago: an application the service knows.
    void cacheSettings(core::Dictionary prompt = {}, bool collect = true) {
        // The settings are written to the controller's own cache path, so this must run after
        // SetUp has made it; `prompt` and `collect` become the "prompt" and
        // "settings.collect_reports" entries.
        const core::Dictionary document{
            {"app", core::Dictionary{{"status", "activated"}, {"url", appURL()}, {"reports_url", appURL() + "/reports"}}},
            {"prompt", std::move(prompt)},
            {"settings", core::Dictionary{{"collect_reports", collect}}}};
        ASSERT_TRUE(CLGSettings::writeSettings(&document, controller->settingsCachePath()));
    }
    void configureWithService() {
        // Blocks the test until the client's callback fulfils the promise, and fails if it reports
        // an error.
        std::promise<std::optional<core::Error>> done;
        client->configureApplicationUsingURL(appURL(), true, [&](std::optional<core::Error> error) { done.set_value(error); });
        ASSERT_EQ(done.get_future().get(), std::nullopt);
    }

    void writeRecord(const std::string& name, bool valid = true) {
        auto record = testing::RecordFixture::standard();
        // Without its "storage" entry the fixture is what these tests expect the controller to
        // treat as invalid.
        if (!valid)
            record.remove("storage");
        record.write(crashDirectory / (name + ".clgrecord"));
    }

    // Runs the main queue until `condition` holds.
    bool eventually(const std::function<bool()>& condition) {
        // Each poll first runs the main queue until idle, so callbacks bound for the main queue
        // get their turn before the condition is read.
        return core::testing::eventually([&] {
            loop.runUntilIdle();
            return condition();
        });
    }
    // Waits until the controller has scheduled something, answers how far ahead, and moves time there.
    double advanceToNextDelay() {
        // Answers -1 when nothing becomes pending, which matches no expected delay; the distance
        // is taken before advancing, since advancing moves now to the deadline, so a retry due 10
        // s ahead answers 10.
        if (!clock->awaitPending(1))
            return -1;
        const double ahead = core::toSeconds(*clock->nextDeadline() - clock->now());
        loop.advanceBy(*clock->nextDeadline() - clock->now());
        return ahead;
    }

    size_t filesIn(const std::filesystem::path& directory) {
        const auto entries = core::listDirectory(directory);
        // A directory that cannot be listed, such as one never created, counts as empty.
        return entries ? entries->size() : 0;
    }
    // The files the service holds, by name, with their sizes.
    std::map<std::string, int64_t> heldFiles() {
        // Keyed by file name, so two reports naming the same file keep one entry; a report without
        // "file" is keyed "(no file)".
        std::map<std::string, int64_t> files;
        for (const core::Value& report : service.listed("reports")) {
            const core::Value* file = report.find("file");
            files[file ? file->stringValue() : "(no file)"] = report.find("size")->integerValue();
        }
        return files;
    }
    std::multiset<std::string> reports(bool invalid) {
        // A multiset, so an identifier sent twice counts twice, as when an invalid record and its
        // log go separately.
        std::multiset<std::string> identifiers;
        for (const core::Value& report : service.listed("reports")) {
            if (report.find("invalid")->boolValue() == invalid)
                identifiers.insert(report.find("identifier")->stringValue());
        }
        return identifiers;
    }

    // Members are destroyed in reverse order: the controllers go first, before the recorder,
    // presenter, client and service they point at, and the temporary folder goes last.
    core::TemporaryFolder folder;
    const std::filesystem::path crashDirectory = folder.path() / "com.crashlog.data" / "com.zembrix.algebra";
    // The main loop runs on this clock, so no scheduled delay fires until a test advances it.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::MainLoop loop{clock};
    std::shared_ptr<core::UserDefaults> defaults = std::make_shared<core::UserDefaults>(folder.path() / "defaults.plist");
    testing::CrashServiceProcess service;
    Facts facts;
    std::shared_ptr<CLGClient> client = std::make_shared<CLGClient>(service.url());
    Recorder recorder;
    Presenter presenter;
    std::shared_ptr<CLGSDKController> controller;

private:
    std::vector<std::shared_ptr<CLGSDKController>> m_made;
};

// The boundary is exact: a file of 1048576 bytes is kept as written, one byte more is replaced by
// a single line giving the old size, and a missing file answers false.
TEST(CLGSDKController, AFileAboveOneMebibyteIsReplacedByALineGivingItsSize) {
    core::TemporaryFolder folder;
    const struct {
        uintmax_t size;
        std::optional<std::string> replacement;
    } cases[] = {{1048576, std::nullopt}, {1048577, "Original file size: 1048577\n"}};
    for (const auto& c : cases) {
        const auto path = folder.path() / "file";
        ASSERT_TRUE(core::writeFileAtomically(path, std::string(c.size, 'x')));
        EXPECT_TRUE(CLGSDKController::ensureReasonableFileAtPath(path));
        const std::string kept = core::readTestFile(path).value();
        if (c.replacement)
            EXPECT_EQ(kept, *c.replacement);
        else
            EXPECT_EQ(kept.size(), c.size);
    }
    EXPECT_FALSE(CLGSDKController::ensureReasonableFileAtPath(folder.path() / "missing"));
}

// Collection is off, yet the fresh cache lets the pass run; the files the run must not touch are
// this session's own record and log, a forked child's record, a log with no record, and a hidden
// file in the invalid directory.
TEST_F(CLGSDKControllerTest, AFreshCacheProcessesAtOnceEvenWithCollectionOffAndSendsWhatIsValid) {
    cacheSettings({}, false);
    writeRecord("good");
    ASSERT_TRUE(core::writeFileAtomically(crashDirectory / "good.clglog", "log"));
    writeRecord("bad", false);
    ASSERT_TRUE(core::writeFileAtomically(crashDirectory / "session.clglog", "running"));
    // A record left in processing by an interrupted pass is sent as invalid, under the identifier
    // "leftover".
    ASSERT_TRUE(core::writeFileAtomically(controller->processingDirectory() / "leftover.clgrecord", "cut short"));
    ASSERT_TRUE(core::writeFileAtomically(controller->invalidDirectory() / ".hidden", "never sent"));
    // This run's own record, as a crash during the pass leaves it: it waits for the next start.
    controller->setCurrentSessionBaseName("thisrun");
    writeRecord("thisrun");
    ASSERT_TRUE(core::writeFileAtomically(crashDirectory / "thisrun.clglog", "log"));
    // And a child's that the run forked.
    writeRecord("thisrun-4242");

    controller->beginStartupFlowAfterDelay(0.5);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; })) << "half a second starts at once";
    EXPECT_EQ(reports(false), std::multiset<std::string>{"good"});
    // Complete means the invalid files are sent too: a run that ends there cuts nothing short.
    EXPECT_EQ(reports(true), (std::multiset<std::string>{"bad", "leftover"}));
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "session.clglog"));
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "thisrun.clgrecord"));
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "thisrun.clglog"));
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "thisrun-4242.clgrecord"));
    EXPECT_FALSE(std::filesystem::exists(crashDirectory / "good.clglog"));
    EXPECT_TRUE(std::filesystem::exists(controller->invalidDirectory() / ".hidden"));
    EXPECT_EQ(filesIn(controller->sendableDirectory()), 0u);
    EXPECT_EQ(filesIn(controller->processingDirectory()), 0u);
}

// The log is 5000 bytes so its size is told apart from the record's; both go to the service
// unconverted and marked invalid, each under the identifier "bad".
TEST_F(CLGSDKControllerTest, ARecordThatCannotBeConvertedReachesTheServiceWholeWithItsLog) {
    cacheSettings();
    writeRecord("bad", false);
    const std::string log(5000, 'l');
    ASSERT_TRUE(core::writeFileAtomically(crashDirectory / "bad.clglog", log));
    const auto recordSize = static_cast<int64_t>(std::filesystem::file_size(crashDirectory / "bad.clgrecord"));
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    EXPECT_EQ(heldFiles(), (std::map<std::string, int64_t>{{"bad.clglog", 5000}, {"bad.clgrecord", recordSize}}));
    EXPECT_EQ(reports(true), (std::multiset<std::string>{"bad", "bad"}));
}

// Writing files of any size fails, as on a full disk, while it lives.
class FullDisk {
public:
    // The soft file-size limit drops to zero while the hard limit stays, so the destructor can
    // raise it again; SIGXFSZ is ignored so an oversized write fails with EFBIG instead of ending
    // the process.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, m_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        // Restored in the opposite order of setting, the limit first and the handler after.
        setrlimit(RLIMIT_FSIZE, &m_limit);
        signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_limit{};
    sighandler_t m_signal = SIG_DFL;
};

TEST_F(CLGSDKControllerTest, AReportThatCannotBeWrittenLeavesItsRecordWaitingAndNothingTakenForAReport) {
    cacheSettings();
    writeRecord("crash");
    ASSERT_TRUE(core::writeFileAtomically(crashDirectory / "crash.clglog", "log"));
    {
        const FullDisk full;
        controller->beginStartupFlowAfterDelay(0);
        ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    }
    // Nothing may reach the service and every working directory must be empty: the failed
    // conversion leaves record and log where the crash wrote them.
    EXPECT_TRUE(service.listed("reports").empty());
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "crash.clgrecord"));
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "crash.clglog"));
    for (const auto& directory : {controller->processingDirectory(), controller->preparedDirectory(),
                                  controller->sendableDirectory(), controller->invalidDirectory()})
        EXPECT_EQ(filesIn(directory), 0u) << directory;

    // With room again, the next start converts and sends it.
    auto nextStart = makeController();
    nextStart->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 2; }));
    EXPECT_EQ(reports(false), std::multiset<std::string>{"crash"});
    EXPECT_TRUE(reports(true).empty());
}

TEST_F(CLGSDKControllerTest, WhatAPassKilledMidwayLeftInProcessingGoesOnceAndWhole) {
    cacheSettings();
    // Killed after the report was in place, before its record and log were removed.
    writeRecord("converted");
    // The converted report sits in processing beside its record and log; the pass must send it
    // once as valid and not convert the record again.
    ASSERT_TRUE(CLGCrashFile(crashDirectory / "converted.clgrecord")
                    .writeCLSFileToPath(controller->processingDirectory() / "converted.clg"));
    const auto reportSize = static_cast<int64_t>(std::filesystem::file_size(controller->processingDirectory() / "converted.clg"));
    std::filesystem::rename(crashDirectory / "converted.clgrecord", controller->processingDirectory() / "converted.clgrecord");
    ASSERT_TRUE(core::writeFileAtomically(controller->processingDirectory() / "converted.clglog", "log"));
    // Killed while the next report was being written: its record and a part of the report.
    writeRecord("halfway");
    std::filesystem::rename(crashDirectory / "halfway.clgrecord", controller->processingDirectory() / "halfway.clgrecord");
    // A temporary part of a report is dropped, while its record is taken over by the invalid
    // files.
    ASSERT_TRUE(core::writeFileAtomically(controller->processingDirectory() / ".halfway.clg.Ab12Cd", "part"));

    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    const std::map<std::string, int64_t> held = heldFiles();
    EXPECT_EQ(held.size(), 2u);
    EXPECT_EQ(held.count("converted.clg") ? held.at("converted.clg") : -1, reportSize);
    EXPECT_EQ(held.count("halfway.clgrecord"), 1u) << "taken over by the invalid files";
    EXPECT_EQ(reports(false), std::multiset<std::string>{"converted"});
    for (const auto& directory : {controller->processingDirectory(), controller->preparedDirectory(),
                                  controller->sendableDirectory(), controller->invalidDirectory()})
        EXPECT_EQ(filesIn(directory), 0u) << directory;
}

TEST_F(CLGSDKControllerTest, FailedUploadsBackOffFromTenToOneHundredSixtySecondsAndASuccessClearsSendable) {
    cacheSettings();
    writeRecord("crash");
    // The next five report uploads answer 500, so the sixth attempt is the first to succeed.
    service.script("report", {{"status", 500}}, 5);
    controller->beginStartupFlowAfterDelay(0);
    // Each failure doubles the delay: 10, 20, 40, 80, then 160 seconds before the successful sixth
    // upload.
    for (const double expected : {10, 20, 40, 80, 160})
        EXPECT_EQ(advanceToNextDelay(), expected);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    EXPECT_EQ(reports(false), std::multiset<std::string>{"crash"});
    EXPECT_EQ(filesIn(controller->sendableDirectory()), 0u);
    // Read on the controller's queue; after the success the interval is back at its first value of
    // 10.
    controller->queue()->sync([&] { EXPECT_EQ(controller->retryInterval(), 10u); });
}

TEST_F(CLGSDKControllerTest, AReportWhoseUploadFailedIsSentByTheNextStartWithoutANewCrash) {
    cacheSettings();
    writeRecord("failed");
    // An interrupted run had converted a record whole (its record gone) but not moved the report on.
    writeRecord("converted");
    // The record is removed as a finished conversion would remove it, leaving only the report in
    // processing.
    ASSERT_TRUE(CLGCrashFile(crashDirectory / "converted.clgrecord").writeCLSFileToPath(controller->processingDirectory() / "converted.clg"));
    std::filesystem::remove(crashDirectory / "converted.clgrecord");
    // Two failures, so both reports' first uploads fail and both wait in the sendable directory.
    service.script("report", {{"status", 503}}, 2);
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.deferrals > 0; }));
    EXPECT_EQ(advanceToNextDelay(), 10) << "the back-off of this run";
    EXPECT_EQ(filesIn(controller->sendableDirectory()), 2u);
    EXPECT_TRUE(reports(false).empty());
    EXPECT_EQ(recorder.completions, 0);

    // The process ended before its retry; the next start has no crash of its own, and sends what waits.
    recorder.deferrals = 0;
    auto nextStart = makeController();
    EXPECT_TRUE(nextStart->hasWaitingFiles());
    nextStart->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    EXPECT_EQ(reports(false), (std::multiset<std::string>{"converted", "failed"}));
    EXPECT_TRUE(reports(true).empty());
    EXPECT_EQ(filesIn(nextStart->sendableDirectory()), 0u);
    EXPECT_FALSE(nextStart->hasWaitingFiles());
}

TEST_F(CLGSDKControllerTest, AnInvalidFileWhoseUploadFailedDefersThePassUntilItsRetrySendsIt) {
    cacheSettings();
    writeRecord("bad", false);
    // A single failure: the invalid file's first upload fails, and the retry after
    // kInvalidRetryDelay succeeds.
    service.script("report", {{"status", 503}}, 1);
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.deferrals > 0; }));
    EXPECT_EQ(recorder.completions, 0);
    EXPECT_EQ(filesIn(controller->invalidDirectory()), 1u);
    EXPECT_EQ(advanceToNextDelay(), CLGSDKController::kInvalidRetryDelay);
    ASSERT_TRUE(eventually([&] { return filesIn(controller->invalidDirectory()) == 0; }));
    EXPECT_EQ(reports(true), std::multiset<std::string>{"bad"});
}

TEST_F(CLGSDKControllerTest, ARefusedReportIsSentAgainAsInvalidByTheNextStart) {
    cacheSettings();
    writeRecord("crash");
    // Without a count the 404 is scripted for every report upload of this test; the refused report
    // moves to the invalid directory and the pass still completes.
    service.script("report", {{"status", 404}});
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return recorder.completions == 1; }));
    EXPECT_TRUE(reports(false).empty());
    EXPECT_EQ(filesIn(controller->invalidDirectory()), 1u);

    auto nextStart = makeController();
    nextStart->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return reports(true).size() == 1; }));
    EXPECT_EQ(reports(true), std::multiset<std::string>{"crash"});
    // The first controller's invalid directory is the one the second start emptied, since both
    // share the crash directory.
    ASSERT_TRUE(eventually([&] { return filesIn(controller->invalidDirectory()) == 0; }));
}

// No settings are cached, so the application needs configuring first; two failed configure calls
// are each retried 60 seconds later.
TEST_F(CLGSDKControllerTest, ANewApplicationIsConfiguredEverySixtySecondsUntilItWorksAndItsRecordsWait) {
    writeRecord("crash");
    service.script("configure", {{"status", 500}}, 2);
    controller->beginStartupFlowAfterDelay(0);
    EXPECT_EQ(advanceToNextDelay(), 60);
    EXPECT_EQ(advanceToNextDelay(), 60);
    ASSERT_TRUE(eventually([&] { return service.listed("apps").size() == 1; }));
    ASSERT_TRUE(eventually([&] {
        const auto cached = CLGSettings::initWithCachePath(controller->settingsCachePath());
        return cached && !cached->appNeedsOnboarding();
    })) << "the settings are loaded again once configured";
    EXPECT_TRUE(std::filesystem::exists(crashDirectory / "crash.clgrecord")) << "a new application's records wait";
}

TEST_F(CLGSDKControllerTest, ASettingsAnswerHoldingANullIsCachedWithoutItAndProcessingGoesOn) {
    configureWithService();
    writeRecord("crash");
    // The prompt's title is a JSON null; the pass must still send the crash and cache the prompt
    // without it.
    service.script("settings", {{"content_type", "json"}, {"prompt", core::Dictionary{{"title", core::Value()}}}});
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return reports(false).size() == 1; }));
    const auto cached = CLGSettings::initWithCachePath(controller->settingsCachePath());
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->promptDictionary().empty());
}

// One controller runs a pass per case; buttons counts the buttons beside cancel, so two buttons on
// screen is one title here.
TEST_F(CLGSDKControllerTest, ThePermissionAlertSendsDeletesOrRemembersToAlwaysSend) {
    const struct {
        const char* name;
        bool offerAlways;
        int choice;
        size_t buttons;
        bool sent;
        bool remembered;
    } cases[] = {
        {"two buttons, cancel deletes", false, CLGAlertPresenter::kCancelButtonIndex, 1, false, false},
        {"two buttons, send", false, 1, 1, true, false},
        {"three buttons, always send", true, 2, 2, true, true},
    };
    for (const auto& c : cases) {
        // The settings are cached again before each pass, and each case writes a record under its
        // own name.
        cacheSettings({{"enabled", true}, {"show_always_send_button", c.offerAlways}, {"title", "Crashed"}});
        writeRecord(c.name);
        presenter.choice = c.choice;
        presenter.shown.clear();
        const size_t sentBefore = reports(false).size();
        const int completionsBefore = recorder.completions;
        controller->beginStartupFlowAfterDelay(0);
        // The pass is over once the alert has shown and the prepared and sendable directories are
        // empty; a case that sends also waits for a new completion.
        ASSERT_TRUE(eventually([&] {
            return !presenter.shown.empty() && filesIn(controller->preparedDirectory()) == 0 &&
                   filesIn(controller->sendableDirectory()) == 0 && (!c.sent || recorder.completions > completionsBefore);
        })) << c.name;
        EXPECT_EQ(presenter.shown[0].title, "Crashed") << c.name;
        EXPECT_EQ(presenter.shown[0].cancelTitle, "Don't Send") << c.name;
        EXPECT_EQ(presenter.shown[0].buttonTitles.size(), c.buttons) << c.name;
        EXPECT_EQ(reports(false).size(), sentBefore + (c.sent ? 1 : 0)) << c.name;
        EXPECT_EQ(CLGSettings::userDesiresReportsAlwaysBeSent(), c.remembered) << c.name;
    }

    // Left from the third case, the remembered always-send choice must let this crash go without
    // any alert.
    presenter.shown.clear();
    writeRecord("unasked");
    controller->beginStartupFlowAfterDelay(0);
    ASSERT_TRUE(eventually([&] { return reports(false).count("unasked") == 1; }));
    EXPECT_TRUE(presenter.shown.empty()) << "always send: the next crash goes unasked";
}

} // namespace
} // namespace zm
