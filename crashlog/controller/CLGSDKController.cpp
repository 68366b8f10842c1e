/*
 * Runs the crash controller's startup flow on its serial queue. It reads or reloads the cached
 * settings and registers the application with the service when the settings ask for it. It then
 * gathers earlier runs' record and log files into processing, converts each record into a report,
 * and sorts the results into prepared, invalid or back into the crash directory. Failed settings
 * loads and failed registrations are retried after fixed delays, and the delegate is told on the
 * main queue that submission is deferred. The static file helpers log their failures and answer
 * booleans that decide whether each step goes on, and the pass ends by starting the upload chains.
 */
#include "crashlog/controller/CLGSDKController.h"

#include "crashlog/controller/CLGApplicationIcon.h"
#include "crashlog/log/CLGLog.h"
#include "crashlog/report/CLGCrashFile.h"
#include "platform/core/Digest.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/InfoPlist.h"

#include <cmath>
#include <system_error>

namespace zm {

namespace {

// A settings answer with its nulls dropped: a null reads as absent anyway, and has no property-list
// form, so keeping it would stop the answer from being cached at all.
core::Value withoutNulls(const core::Value& value) {
    // Recurses through dictionaries and arrays so that nulls nested at any depth are dropped too;
    // any other value falls through to the final return unchanged.
    if (const core::Dictionary* dictionary = value.asDictionary()) {
        core::Dictionary kept;
        for (const auto& [key, entry] : dictionary->entries()) {
            if (!entry.isNull())
                kept.set(key, withoutNulls(entry));
        }
        return kept;
    }
    if (const core::Array* array = value.asArray()) {
        core::Array kept;
        for (const core::Value& entry : *array) {
            if (!entry.isNull())
                kept.push_back(withoutNulls(entry));
        }
        return kept;
    }
    return value;
}

} // namespace

// Built through make_shared so that shared_from_this works in every method that captures the
// controller for later work.
std::shared_ptr<CLGSDKController> CLGSDKController::create(std::filesystem::path crashDirectory, std::string endpoint) {
    return std::make_shared<CLGSDKController>(std::move(crashDirectory), std::move(endpoint));
}

// The queue is serial, so the work the controller posts runs one item at a time in posting order,
// which the unlocked state fields below rely on.
CLGSDKController::CLGSDKController(std::filesystem::path crashDirectory, std::string endpoint)
    : m_cachePath(std::move(crashDirectory))
    , m_endpoint(std::move(endpoint))
    , m_queue(core::DispatchQueue::serial("com.crashlog.submission")) {}

std::filesystem::path CLGSDKController::settingsCachePath() const {
    // The hex SHA-1 of the endpoint names a subdirectory, so each endpoint keeps its own settings
    // file under the same crash directory.
    return m_cachePath / core::sha1Hex(m_endpoint) / "settings.plist";
}

bool CLGSDKController::createDirectoryAtPath(const std::filesystem::path& path) {
    std::error_code error;
    // create_directories reports no error for a directory that already exists, so repeated setup
    // is harmless; the permissions are set to 0755 only after creation succeeded, and an error
    // from either step makes the answer false.
    std::filesystem::create_directories(path, error);
    if (!error)
        std::filesystem::permissions(path, std::filesystem::perms(0755), error);
    if (error) {
        CLGDebugLog("[Crashlog] Unable to create directory %s", error.message().c_str());
        return false;
    }
    return true;
}

bool CLGSDKController::moveItemAtPath(const std::filesystem::path& path, const std::filesystem::path& directory) {
    if (path.empty() || directory.empty()) {
        CLGDebugLog("[Crashlog] Failed to move file, inputs invalid");
        return false;
    }
    std::error_code error;
    // The file keeps its own name inside the target directory, so moving "a.clg" into prepared
    // yields prepared/a.clg.
    std::filesystem::rename(path, directory / path.filename(), error);
    if (error) {
        CLGDebugLog("[Crashlog] Failed to move file: %s", error.message().c_str());
        return false;
    }
    return true;
}

bool CLGSDKController::removeItemAtPath(const std::filesystem::path& path) {
    std::error_code error;
    // An empty path is refused without touching the filesystem; remove also answers false when
    // nothing exists at the path, and then no error is set and the log shows "(null)".
    const bool removed = !path.empty() && std::filesystem::remove(path, error);
    if (!removed)
        CLGDebugLog("[Crashlog] Failed to remove file '%s' : %s", path.c_str(), error ? error.message().c_str() : "(null)");
    return removed;
}

void CLGSDKController::enumerateFilesInDirectory(const std::filesystem::path& directory,
                                                 const std::function<void(const std::filesystem::path&, const std::string&)>& block) {
    const auto entries = core::listDirectory(directory);
    // A listing that fails yields nothing, so the block is never called for that directory.
    if (!entries)
        return;
    for (const core::DirectoryEntry& entry : *entries) {
        const std::filesystem::path path = directory / entry.name;
        const std::string extension = path.extension().string();
        // The dot is cut off only when there is an extension, because substr(1) on an empty string
        // throws; "a.clgrecord" gives "clgrecord" and "README" gives "".
        block(path, extension.empty() ? extension : extension.substr(1));
    }
}

bool CLGSDKController::moveItemsFromDirectory(const std::filesystem::path& from, const std::filesystem::path& to) {
    bool moved = true;
    enumerateFilesInDirectory(from, [&](const std::filesystem::path& path, const std::string&) {
        // After the first failed move the remaining entries are still enumerated but not moved, so
        // they stay in the source and the answer is false.
        if (moved)
            moved = moveItemAtPath(path, to);
    });
    return moved;
}

bool CLGSDKController::ensureReasonableFileAtPath(const std::filesystem::path& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        CLGDebugLog("[Crashlog] Could not get file attributes for %s %s", path.c_str(), error.message().c_str());
        return false;
    }
    // Example: a 2097152-byte file is over the 1048576-byte limit, so it is removed and rewritten
    // as "Original file size: 2097152"; a file of exactly 1048576 bytes is kept.
    if (size <= kLargestReasonableFile)
        return true;
    CLGDebugLog("[Crashlog] File too large to submit %s", path.c_str());
    if (!std::filesystem::remove(path, error)) {
        CLGDebugLog("[Crashlog] Unable to remove file at path %s %s", path.c_str(), error.message().c_str());
        return false;
    }
    // The marker takes the same path, so a caller that goes on reads or uploads the short marker
    // in place of the original.
    if (const core::Status written = core::writeFileAtomically(path, "Original file size: " + std::to_string(size) + "\n"); !written) {
        CLGDebugLog("[Crashlog] Unable to write large file marker at %s %s", path.c_str(), written.error().text().c_str());
        return false;
    }
    return true;
}

std::optional<CLGIcon> CLGSDKController::applicationIcon() {
    return CLGApplicationIconFrom(*core::sharedInfoDictionary(), core::FileLocations::shared().resources);
}

bool CLGSDKController::setup() {
    // Stops at the first directory that cannot be made, so the directories after it are not
    // created.
    for (const auto& directory : {processingDirectory(), preparedDirectory(), invalidDirectory(), sendableDirectory()}) {
        if (!createDirectoryAtPath(directory))
            return false;
    }
    return true;
}

bool CLGSDKController::hasWaitingFiles() const {
    bool waiting = false;
    // In the work areas any entry whose name does not start with a dot counts, so hidden files
    // alone never make the answer true.
    for (const auto& directory : {processingDirectory(), preparedDirectory(), sendableDirectory(), invalidDirectory()}) {
        enumerateFilesInDirectory(directory, [&](const std::filesystem::path& path, const std::string&) {
            waiting = waiting || !path.filename().string().starts_with(".");
        });
    }
    // In the crash directory only records count, and only those of earlier runs; logs and this
    // run's own records are ignored.
    enumerateFilesInDirectory(m_cachePath, [&](const std::filesystem::path& path, const std::string& extension) {
        waiting = waiting || (extension == "clgrecord" && !isThisRunsFile(path));
    });
    return waiting;
}

void CLGSDKController::tellDeferred() {
    // Posted to the main queue, where the delegate expects the call; the captured shared pointer
    // keeps the controller alive until it runs, and a missing delegate makes it a no-op.
    core::DispatchQueue::main()->async([self = shared_from_this()] {
        if (self->m_delegate)
            self->m_delegate->controllerDeferredSubmissions(*self);
    });
}

void CLGSDKController::afterSeconds(double seconds, std::function<void()> work) {
    // A zero or negative delay is posted as plain async work, so the work lands on the
    // controller's queue in both branches.
    if (seconds <= 0)
        m_queue->async(std::move(work));
    else
        m_queue->after(core::fromSeconds(seconds), std::move(work));
}

void CLGSDKController::beginStartupFlowAfterDelay(double delay) {
    // The whole start runs on the queue, so the calling thread only posts. The delay is stored
    // because startReportCollection reuses it once the settings have loaded.
    m_queue->async([self = shared_from_this(), delay] {
        self->m_delay = delay;
        self->m_settings = CLGSettings::initWithCachePath(self->settingsCachePath());
        if (self->shouldLoadSettings())
            self->loadSettings([self] { self->onboardOrStartReportColletion(); });
        else
            self->startReportingAfterDelay(delay);
    });
}

bool CLGSDKController::shouldLoadSettings() const {
    // Settings are fetched when none are cached, in debug mode, or when the cached ones are
    // outdated; otherwise processing starts at once on the stored settings.
    return !m_settings || CLGDebugMode() || m_settings->isOutdated();
}

void CLGSDKController::loadSettings(std::function<void()> completion) {
    m_queue->async([self = shared_from_this(), completion = std::move(completion)] {
        // While a retry is pending, the request is dropped together with its completion, so only
        // the completion held by the scheduled retry runs later.
        if (self->m_retrying)
            return;
        CLGDebugLog("[Crashlog] Loading settings");
        // Without a client the load counts as failed and is retried after the settings delay.
        if (!self->m_client) {
            self->settingsFailed(completion);
            return;
        }
        self->m_client->loadSettingsFromURL(std::nullopt, [self, completion](std::optional<core::Dictionary> settings,
                                                                             std::optional<core::Error> error) {
            // The result is posted back to the controller's queue before any controller state is
            // touched, whichever thread the client calls back on.
            self->m_queue->async([self, completion, settings = std::move(settings), error = std::move(error)] {
                // Only a dictionary without an error counts as loaded; an error that comes with a
                // dictionary still fails.
                if (settings && !error)
                    self->settingsLoaded(*settings, completion);
                else
                    self->settingsFailed(completion);
            });
        });
    });
}

void CLGSDKController::settingsLoaded(const core::Dictionary& document, const std::function<void()>& completion) {
    m_retrying = false;
    // If the cache directory cannot be made, neither the completion nor a retry follows.
    if (!createDirectoryAtPath(settingsCachePath().parent_path()))
        return;
    const core::Value cleaned = withoutNulls(document);
    // The cleaned value of a dictionary is itself a dictionary, so asDictionary yields the
    // document without its nulls.
    if (!CLGSettings::writeSettings(cleaned.asDictionary(), settingsCachePath())) {
        // Settings that cannot be kept would leave everything waiting on them: try again later.
        CLGDebugLog("[Crashlog] Could not cache settings to disk");
        settingsFailed(completion);
        return;
    }
    // The settings are read back from the file just written, so the in-memory copy matches what
    // the next start will find.
    m_settings = CLGSettings::initWithCachePath(settingsCachePath());
    CLGDebugLog("[Crashlog] Settings loaded");
    if (completion)
        completion();
}

void CLGSDKController::settingsFailed(const std::function<void()>& completion) {
    CLGDebugLog("[Crashlog] Failed to load settings");
    CLGDebugLog("[Crashlog] Settings load scheduled (%lld)", static_cast<long long>(kSettingsRetryDelay));
    tellDeferred();
    // Set before scheduling so that loads requested during the 600-second wait are dropped; the
    // retry clears it and loads again with the original completion.
    m_retrying = true;
    afterSeconds(kSettingsRetryDelay, [self = shared_from_this(), completion] {
        self->m_retrying = false;
        self->loadSettings(completion);
    });
}

void CLGSDKController::onboardOrStartReportColletion() {
    // Onboarding comes first: a new application is registered and no collection starts in this
    // pass. Otherwise a required update is sent without waiting for it, and collection starts at
    // once.
    if (m_settings && m_settings->appNeedsOnboarding()) {
        CLGDebugLog("[Crashlog] Application not yet configured");
        configure(true);
        return;
    }
    if (m_settings && m_settings->requiresUpdate())
        configure(false);
    startReportCollection();
}

void CLGSDKController::configure(bool asNewApp) {
    CLGDebugLog("[Crashlog] Configuring application");
    if (!m_client)
        return;
    // The configuration URL comes from the cached settings when there are any; with none, the
    // client gets nullopt.
    const std::optional<std::string> url = m_settings ? m_settings->appURL() : std::nullopt;
    m_client->configureApplicationUsingURL(url, asNewApp, [self = shared_from_this(), asNewApp](std::optional<core::Error> error) {
        if (error) {
            CLGDebugLog("[Crashlog] failed to configure %s", error->text().c_str());
            // Only a new application's failure tells the delegate that submission is deferred,
            // because only then is collection held back; in both cases the same configuration is
            // tried again after 60 seconds, with no limit on attempts.
            if (asNewApp)
                self->tellDeferred();
            self->afterSeconds(kConfigureRetryDelay, [self, asNewApp] { self->configure(asNewApp); });
            return;
        }
        CLGDebugLog("[Crashlog] Configured application");
        // A new application's records wait for the next start, which finds it registered.
        self->loadSettings([self, asNewApp] {
            if (asNewApp)
                self->tellDeferred();
        });
    });
}

void CLGSDKController::startReportCollection() {
    // Collection needs settings that allow it; without settings it counts as disabled and the
    // delegate hears deferred.
    if (m_settings && m_settings->shouldCollectCrashReports()) {
        startReportingAfterDelay(m_delay);
        return;
    }
    CLGDebugLog("[Crashlog] Crash report collection disabled");
    tellDeferred();
}

void CLGSDKController::startReportingAfterDelay(double delay) {
    CLGDebugLog("[Crashlog] Starting report processing in %.01f second(s)...", delay);
    // The delay is truncated to whole seconds: 2.7 waits 2 seconds, and anything below 1 runs
    // without a delay. This pass starts without prior permission.
    afterSeconds(std::trunc(delay), [self = shared_from_this()] { self->processExistingRecords(false); });
}

bool CLGSDKController::isThisRunsFile(const std::filesystem::path& path) const {
    // An empty base name matches nothing. Otherwise a prefix match on the stem also covers forked
    // children's files: the base "run1" matches "run1-child.clgrecord".
    return !m_currentSessionBaseName.empty() && path.stem().string().starts_with(m_currentSessionBaseName);
}

bool CLGSDKController::takeUpInterruptedPass() {
    // A report is written to a temporary file and renamed into place: a temporary is a cut report,
    // and a report file is whole. The report holds its record and log, which may still lie beside it.
    core::removeAbandonedTemporariesIn(processingDirectory(), "clg");
    enumerateFilesInDirectory(processingDirectory(), [&](const std::filesystem::path& path, const std::string& extension) {
        // Only whole reports move on to prepared. Once a report has moved, the record and log with
        // the same stem are deleted, since the report holds them; a report that fails to move
        // stays and goes to invalid with the rest.
        if (extension != "clg" || !moveItemAtPath(path, preparedDirectory()))
            return;
        std::error_code ignored;
        for (const char* converted : {"clgrecord", "clglog"})
            std::filesystem::remove(std::filesystem::path(path).replace_extension(converted), ignored);
    });
    // Everything left, including records and logs from a cut conversion, goes to invalid; a failed
    // move makes the whole pass stop.
    return moveItemsFromDirectory(processingDirectory(), invalidDirectory());
}

void CLGSDKController::processExistingRecords(bool alreadyPermitted) {
    // Leftovers must be cleared first; if they cannot be moved, no new records enter processing in
    // this pass.
    if (!takeUpInterruptedPass()) {
        CLGDebugLog("[Crashlog] Unable to move preexisting crashes, reporting cannot continue safely.");
        tellDeferred();
        return;
    }
    bool succeeded = true;
    enumerateFilesInDirectory(m_cachePath, [&](const std::filesystem::path& path, const std::string& extension) {
        const bool crashFile = extension == "clgrecord" || extension == "clglog";
        // Only records and logs of earlier runs are taken; this run's files and the session log
        // stay in the crash directory. After one failed move the rest are left in place.
        if (crashFile && !isThisRunsFile(path) && !path.filename().string().ends_with("session.clglog") && succeeded)
            succeeded = moveItemAtPath(path, processingDirectory());
    });
    // Each record decides the fate of its log: conversion deletes the log, and both other outcomes
    // move it together with the record.
    enumerateFilesInDirectory(processingDirectory(), [&](const std::filesystem::path& path, const std::string& extension) {
        if (extension != "clgrecord")
            return;
        const ProcessedRecord processed = processRecordFile(path);
        std::filesystem::path log = path;
        log.replace_extension("clglog");
        switch (processed.outcome) {
        case ProcessedRecord::Outcome::Converted:
            CLGDebugLog("[Crashlog] Processed file successfully");
            // A report that cannot reach prepared stays in processing, where the next pass's
            // takeUpInterruptedPass moves it on.
            if (succeeded)
                succeeded = moveItemAtPath(processed.report, preparedDirectory());
            return;
        case ProcessedRecord::Outcome::Invalid:
            moveItemAtPath(path, invalidDirectory());
            if (std::filesystem::exists(log))
                moveItemAtPath(log, invalidDirectory());
            return;
        case ProcessedRecord::Outcome::Unwritten:
            // A valid record whose report found no room (a full disk) waits where a crash leaves it,
            // for a later pass: in invalid it would only ever be sent raw.
            moveItemAtPath(path, m_cachePath);
            if (std::filesystem::exists(log))
                moveItemAtPath(log, m_cachePath);
            return;
        }
    });
    // The invalid files start their own upload chain before, and regardless of, any permission
    // question about the reports.
    submitInvalidFiles();

    const auto prepared = core::listDirectory(preparedDirectory());
    // With nothing prepared, only the files already in sendable are sent below. When permission is
    // required and not yet given, the alert decides what happens to the prepared reports.
    if (!prepared || prepared->empty()) {
        CLGDebugLog("[Crashlog] No prepared files found");
    } else if (m_settings && m_settings->shouldRequestPermissionToSubmit() && !alreadyPermitted) {
        displayPermissionAlert();
    } else if (!moveItemsFromDirectory(preparedDirectory(), sendableDirectory())) {
        CLGDebugLog("[Crashlog] Unable to move processed crashes to outbox");
        tellDeferred();
    }
    // Reports an earlier pass or run could not send wait in sendable: they go now too (they were
    // permitted when they went there).
    submitFiles();
}

CLGSDKController::ProcessedRecord CLGSDKController::processRecordFile(const std::filesystem::path& recordPath) {
    // An oversized record is replaced by its size marker before parsing; only a failure to measure
    // or replace it makes the record invalid at this step.
    if (!ensureReasonableFileAtPath(recordPath)) {
        CLGDebugLog("[Crashlog] Unable to safely read file at %s", recordPath.c_str());
        return {ProcessedRecord::Outcome::Invalid, {}};
    }
    std::filesystem::path reportPath = recordPath;
    reportPath.replace_extension("clg");
    std::filesystem::path logPath = recordPath;
    logPath.replace_extension("clglog");
    CLGCrashFile file(recordPath);
    if (!file.isValid()) {
        CLGDebugLog("[Crashlog] Unable to process clgrecord file");
        return {ProcessedRecord::Outcome::Invalid, {}};
    }
    // The delegate gets the parsed file on the controller's queue before the report is written, so
    // its changes can reach the report.
    if (m_delegate)
        m_delegate->controllerWillProcessFile(*this, file);
    if (!file.writeCLSFileToPath(reportPath)) {
        CLGDebugLog("[Crashlog] Unable to write clg file");
        return {ProcessedRecord::Outcome::Unwritten, {}};
    }
    std::error_code ignored;
    // Log and record are deleted only after the report is written, so any earlier failure leaves
    // both for the Invalid or Unwritten paths.
    std::filesystem::remove(logPath, ignored);
    std::filesystem::remove(recordPath, ignored);
    return {ProcessedRecord::Outcome::Converted, reportPath};
}

} // namespace zm
