/*
 * Handles the user's permission and the uploads. The alert's answer either moves prepared reports
 * to sendable or deletes them. Uploads run in two chains on the controller's queue. The reports'
 * chain sends sendable files one at a time: each sent file is removed, a refused one goes to
 * invalid, and any other failure backs off with a doubling interval before a fresh pass. The
 * invalid files' chain sends the invalid directory one file at a time with a fixed retry delay.
 * settleWhenUploadsEnd reports completion only once both chains are done.
 */
#include "crashlog/controller/CLGSDKController.h"

#include "crashlog/log/CLGLog.h"
#include "platform/core/Files.h"

#include <algorithm>

namespace zm {

bool CLGSDKController::isARejectedError(const std::optional<core::Error>& error) {
    // Only the client's ReportRefused code within the client's own error domain counts as a
    // refusal; no error at all, or any other error, does not.
    return error && error->domain == kCLGClientErrorDomain && error->code == static_cast<long>(CLGClientError::ReportRefused);
}

std::optional<std::string> CLGSDKController::reportsURL() const {
    return m_settings ? m_settings->reportsURL() : std::nullopt;
}

void CLGSDKController::displayPermissionAlert() {
    if (!m_settings)
        return;
    CLGAlert alert{m_settings->interactivePromptTitle(), m_settings->interactivePromptMessage(),
                   m_settings->interactivePromptCancelTitle(), {m_settings->interactivePromptSendTitle()}};
    if (m_settings->shouldIncludeInteractiveAlwaysSendOption())
        alert.buttonTitles.push_back(m_settings->interactivePromptAlwaysSendTitle());
    CLGDebugLog("[Crashlog] Displaying permission alert");
    m_sendButtonIndex = kNoButton;
    m_alwaysSendButtonIndex = kNoButton;
    if (!m_alertPresenter) {
        // Nobody can ask the user: the reports stay prepared and the next start asks again.
        CLGDebugLog("[Crashlog] No way to ask for permission; the reports wait");
        tellDeferred();
        return;
    }
    // The indices are stored on the controller's queue before the alert is shown, so that an answer
    // is always compared with them.
    const int32_t send = 1;
    // Send is index 1, and always-send is index 2 only when its title was added; otherwise it
    // stays kNoButton, so no answer can match it.
    const int32_t always = alert.buttonTitles.size() > 1 ? 2 : kNoButton;
    m_sendButtonIndex = send;
    m_alwaysSendButtonIndex = always;
    core::DispatchQueue::main()->async([self = shared_from_this(), alert] {
        // The presenter is called on the main queue, and its answer is posted back to the
        // controller's queue before it touches any state.
        self->m_alertPresenter->presentAlert(alert, [self](int index) {
            self->m_queue->async([self, index] { self->alertClicked(index); });
        });
    });
}

void CLGSDKController::alertClicked(int index) {
    // Any index other than cancel sends the reports; only the always-send index also stores the
    // persistent flag.
    if (index == CLGAlertPresenter::kCancelButtonIndex)
        ignoreReports();
    else
        submitReportsSettingAlwaysFlag(index == m_alwaysSendButtonIndex);
}

void CLGSDKController::submitReportsSettingAlwaysFlag(bool always) {
    if (always)
        CLGSettings::setUserDesiresReportsAlwaysBeSent(true);
    // If the move fails, the remaining prepared reports stay where they are and nothing is
    // submitted until a later pass.
    if (!moveItemsFromDirectory(preparedDirectory(), sendableDirectory())) {
        CLGDebugLog("[Crashlog] Unable to move processed crashes to outbox");
        return;
    }
    submitFiles();
}

void CLGSDKController::ignoreReports() {
    CLGDebugLog("[Crashlog] Ignoring Reports");
    // Declining deletes both the prepared reports and those already in sendable; a failed deletion
    // is only logged.
    for (const auto& directory : {preparedDirectory(), sendableDirectory()})
        enumerateFilesInDirectory(directory, [](const std::filesystem::path& path, const std::string&) { removeItemAtPath(path); });
}

void CLGSDKController::submitFiles() {
    // Only one reports' chain runs at a time: a call made during an upload returns, and the
    // running chain reaches any new files through its own next call.
    if (m_uploading)
        return;
    const auto sendable = core::listDirectory(sendableDirectory());
    if (!sendable) {
        CLGDebugLog("[Crashlog] Unable to get sendable files");
        tellDeferred();
        return;
    }
    if (sendable->empty()) {
        CLGDebugLog("[Crashlog] No sendable files, submission process complete");
        // An empty sendable directory ends the reports' chain and hands over to settle, which also
        // waits for the invalid files' chain.
        m_reportsSent = true;
        settleWhenUploadsEnd();
        return;
    }
    CLGDebugLog("[Crashlog] Submitting files");
    // Each step sends only the first listed file; the next step lists the directory again after
    // this file has been removed.
    const std::filesystem::path file = sendableDirectory() / sendable->front().name;
    // An oversized file is replaced by its size marker and then sent as such; if that fails, or
    // there is no client, the chain backs off.
    if (!ensureReasonableFileAtPath(file) || !m_client) {
        retrySubmission();
        return;
    }
    m_uploading = true;
    m_client->submitCLSFileAtPath(file, reportsURL(), [self = shared_from_this(), file](std::optional<core::Error> error) {
        self->m_queue->async([self, file, error] {
            self->m_uploading = false;
            if (!error) {
                // Each success resets the back-off to 10 seconds.
                self->m_retryInterval = kInitialRetryInterval;
                CLGDebugLog("[Crashlog] Submitted file successfully");
                // A file that cannot be removed goes out again with a later pass; the service holds
                // it once.
                if (removeItemAtPath(file))
                    self->submitFiles();
                else
                    self->tellDeferred();
            } else if (isARejectedError(error)) {
                CLGDebugLog("[Crashlog] Submission rejected");
                // A refused report moves to invalid, where a later run of the invalid files' chain
                // picks it up, and the reports' chain goes on with the next file.
                moveItemAtPath(file, self->invalidDirectory());
                self->submitFiles();
            } else {
                self->retrySubmission();
            }
        });
    });
}

void CLGSDKController::retrySubmission() {
    // Every failure tells the delegate, even when a retry is already waiting.
    tellDeferred();
    // One retry waits at a time: a second pass that failed meanwhile is taken up by it.
    if (m_uploadRetryScheduled)
        return;
    CLGDebugLog("[Crashlog] Submission retry scheduled (%lld)", static_cast<long long>(m_retryInterval));
    m_uploadRetryScheduled = true;
    afterSeconds(static_cast<double>(m_retryInterval), [self = shared_from_this()] {
        self->m_uploadRetryScheduled = false;
        // The interval doubles after each scheduled retry and is capped: 10, 20, 40, 80, 160, then
        // 300 seconds from then on.
        self->m_retryInterval = std::min(self->m_retryInterval * 2, kLongestRetryInterval);
        // A new pass after the reload: it sends what waits in sendable, and anything newly recorded.
        self->loadSettings([self] { self->startReportCollection(); });
    });
}

void CLGSDKController::submitInvalidFiles() {
    // A chain under way or waiting for its retry takes up what a later pass finds.
    if (m_invalidUploads != InvalidUploads::Idle)
        return;
    std::vector<std::filesystem::path> files;
    enumerateFilesInDirectory(invalidDirectory(), [&](const std::filesystem::path& path, const std::string&) {
        // Hidden files are skipped, as hasWaitingFiles skips them.
        if (!path.filename().string().starts_with("."))
            files.push_back(path);
    });
    if (files.empty()) {
        CLGDebugLog("[Crashlog] Alternate file submission complete");
        settleWhenUploadsEnd();
        return;
    }
    CLGDebugLog("[Crashlog] Submitting alternate files");
    const std::filesystem::path file = files.front();
    // The retry marks the chain Waiting before settle runs, so settle reports deferred rather than
    // complete; after 300 seconds the chain goes Idle and starts over from a fresh listing.
    const auto retry = [self = shared_from_this()] {
        CLGDebugLog("[Crashlog] Alternate submission retry scheduled (%lld)", static_cast<long long>(kInvalidRetryDelay));
        self->m_invalidUploads = InvalidUploads::Waiting;
        self->afterSeconds(kInvalidRetryDelay, [self] {
            self->m_invalidUploads = InvalidUploads::Idle;
            self->submitInvalidFiles();
        });
        self->settleWhenUploadsEnd();
    };
    if (!ensureReasonableFileAtPath(file) || !m_client) {
        retry();
        return;
    }
    m_invalidUploads = InvalidUploads::Uploading;
    m_client->submitInvalidRecordAtPath(file, reportsURL(), [self = shared_from_this(), file, retry](std::optional<core::Error> error) {
        self->m_queue->async([self, file, error, retry] {
            // Only errors other than a refusal lead to a retry; a refused file counts as final and
            // is deleted like a sent one.
            if (error && !isARejectedError(error)) {
                retry();
                return;
            }
            CLGDebugLog(error ? "[Crashlog] Alternate file rejected by server, giving up"
                              : "[Crashlog] Submitted alternate file successfully");
            self->m_invalidUploads = InvalidUploads::Idle;
            // If the file cannot be deleted, the chain stops here instead of sending the same file
            // again at once.
            if (removeItemAtPath(file))
                self->submitInvalidFiles();
            else
                self->settleWhenUploadsEnd();
        });
    });
}

void CLGSDKController::settleWhenUploadsEnd() {
    // Settles only after the reports' chain has found sendable empty and while no invalid upload
    // is in flight; clearing the flag lets a pass settle only once.
    if (!m_reportsSent || m_invalidUploads == InvalidUploads::Uploading)
        return;
    m_reportsSent = false;
    if (m_invalidUploads == InvalidUploads::Waiting) {
        tellDeferred();
        return;
    }
    core::DispatchQueue::main()->async([self = shared_from_this()] {
        if (self->m_delegate)
            self->m_delegate->controllerCompletedSubmissions(*self);
    });
}

} // namespace zm
