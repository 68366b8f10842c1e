/*
 * Keeps the list of problem-set files for whichever folder is in use and tells one listener when
 * that list changes. The cloud folder is used when the m_cloudAvailable flag and the "iCloud"
 * setting are both on; otherwise the local folder is used. create() wires a become-active reload,
 * queues the cleanup of abandoned temporaries, then loads once. Deletes, moves and cleanup run on
 * the shared file queue, and a rename comes back to the main queue to patch m_documentURLs and
 * call its completion. m_documentURLs is read by unique-name checks and replaced by reloads and by
 * the local folder watch.
 */
#include "problemsets/store/QVDocumentDataController.h"

#include "platform/core/ApplicationEvents.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/documents/FileOperations.h"
#include "platform/documents/FileQueue.h"
#include "platform/documents/FileVersionStore.h"
#include "problemsets/documents/ProblemListDocument.h"
#include "problemsets/store/QVDocumentListener.h"
#include "problemsets/store/SetFileNames.h"
#include "shell/app/AppDelegate.h"
#include "shell/screens/TopicViewController.h"

#include <algorithm>
#include <cerrno>

namespace zm {

namespace {

// Reads from the standard user defaults, so the setting is shared by every store and by the rest
// of the app.
bool boolSetting(std::string_view key) {
    return core::UserDefaults::standard().boolForKey(key);
}

// Each write is followed by synchronize, so the new value is written through straight away rather
// than left pending.
void setBoolSetting(bool value, std::string_view key) {
    core::UserDefaults& defaults = core::UserDefaults::standard();
    defaults.setBool(value, key);
    defaults.synchronize();
}

// `folder`, made when no folder is there; nothing (logged with `failure`) when it cannot be.
std::optional<std::filesystem::path> madeFolder(const std::optional<std::filesystem::path>& folder,
                                                const char* failure) {
    // A missing path, such as a cloud container that is not available, gives nothing without
    // logging anything.
    if (!folder)
        return std::nullopt;
    // `failure` is a printf format whose single %s receives the error description.
    if (const core::Status made = core::createDirectories(*folder); !made) {
        core::logf(core::LogLevel::Error, failure, made.error().description.c_str());
        return std::nullopt;
    }
    return folder;
}

// The sets in `folder` as it is: none when no folder is there (it went, or something else took its
// place), for looking never makes it again under the hand that moved it, which may be about to put it
// back; nothing when it cannot be read.
std::optional<std::vector<std::filesystem::path>> setFilesOrLog(const std::optional<std::filesystem::path>& folder) {
    // A missing path gives nothing, which callers treat like a read failure: their list is left as
    // it was.
    if (!folder)
        return std::nullopt;
    core::Result<std::vector<std::filesystem::path>> urls =
        setFilesIn(*folder, QVDocumentDataController::getFilenameExtension());
    if (!urls) {
        const core::Error& error = urls.error();
        // A vanished folder, or a file sitting where it should be, reads as an empty list. A
        // reload then empties the listing instead of keeping stale entries.
        if (error.domain == core::kFileErrorDomain && (error.code == ENOENT || error.code == ENOTDIR))
            return std::vector<std::filesystem::path>();
        core::logf(core::LogLevel::Error, "failed to get documents directory contents: %s",
                   error.description.c_str());
        return std::nullopt;
    }
    return std::move(*urls);
}

} // namespace

std::shared_ptr<QVDocumentDataController> QVDocumentDataController::create() {
    std::shared_ptr<QVDocumentDataController> store(new QVDocumentDataController);
    // The observer holds only a weak pointer, so the notification center never keeps the store
    // alive, and a notification after the store is gone does nothing.
    const std::weak_ptr<QVDocumentDataController> weakStore = store;
    store->m_becameActive = core::NotificationCenter::defaultCenter().addObserver(
        std::string(core::kApplicationDidBecomeActiveNotification), nullptr, [weakStore](const core::Notification&) {
            if (const std::shared_ptr<QVDocumentDataController> alive = weakStore.lock())
                alive->refreshDocuments();
        });
    // The cleanup is queued before the first reload, so no later save on the file queue can be
    // caught by it.
    store->clearAbandonedTemporaries();
    store->refreshDocuments();
    return store;
}

void QVDocumentDataController::clearAbandonedTemporaries() {
    // Ahead of every save of this run, which follow it on the same queue.
    documents::FileQueue::shared().async([] {
        // Both folders are swept whatever the current setting is, since either one may hold
        // temporaries left by an earlier run.
        for (const std::optional<std::filesystem::path>& folder :
             {getLocalDocumentsDirectory(), getiCloudDocumentsDirectory()}) {
            if (folder)
                core::removeAbandonedTemporariesIn(*folder, getFilenameExtension());
        }
    });
}

std::shared_ptr<QVDocumentDataController> QVDocumentDataController::shared() {
    AppDelegate* application = AppDelegate::shared();
    // Without an application delegate there is no store, and callers get null.
    if (!application)
        return nullptr;
    application->loadProblems();
    // The cast gives null when the application's data controller is of another type.
    return std::dynamic_pointer_cast<QVDocumentDataController>(application->dataController());
}

QVDocumentDataController::QVDocumentDataController() = default;

QVDocumentDataController::~QVDocumentDataController() {
    stopQuery();
}

void QVDocumentDataController::setListener(const std::shared_ptr<TopicViewController>& screen) {
    // A screen that is not a QVDocumentListener is ignored, and the listener set before stays in
    // place.
    if (auto listener = std::dynamic_pointer_cast<QVDocumentListener>(screen))
        m_delegate = listener;
}

void QVDocumentDataController::tellListener() {
    if (const std::shared_ptr<QVDocumentListener> listener = delegate())
        listener->documentListUpdated();
}

bool QVDocumentDataController::iCloudOn() {
    return boolSetting("iCloud");
}

void QVDocumentDataController::setiCloudOn(bool on) {
    setBoolSetting(on, "iCloud");
}

bool QVDocumentDataController::iCloudWasOn() {
    return boolSetting("iCloudWasOn");
}

void QVDocumentDataController::setiCloudWasOn(bool on) {
    setBoolSetting(on, "iCloudWasOn");
}

bool QVDocumentDataController::iCloudPrompted() {
    return boolSetting("iCloudPrompted");
}

void QVDocumentDataController::setiCloudPrompted(bool prompted) {
    setBoolSetting(prompted, "iCloudPrompted");
}

std::string QVDocumentDataController::getFilenameExtension() {
    return DocumentClass::filenameExtension();
}

std::string QVDocumentDataController::getFilenameDefaultPrefix() {
    return DocumentClass::defaultFilenamePrefix();
}

std::string QVDocumentDataController::uniqueName(std::string_view base,
                                                 const std::optional<std::filesystem::path>& folder,
                                                 const std::set<std::string>& reserved) const {
    // The folder is asked too: a file that is not listed (another copy's, one whose move failed) is
    // never to be written over.
    return uniqueIncrementOfFilename(base, getFilenameExtension(), [&](const std::string& name) {
        std::error_code code;
        // A name is taken if it is reserved, matches the file name of any listed set, or exists in
        // `folder`. The error_code overload keeps exists from throwing, and a failed check counts
        // as free.
        return reserved.contains(name) ||
               std::any_of(m_documentURLs.begin(), m_documentURLs.end(),
                           [&](const std::filesystem::path& url) { return url.filename() == name; }) ||
               (folder && std::filesystem::exists(*folder / name, code));
    });
}

std::string QVDocumentDataController::getUniqueIncrementOfFilename(std::string_view base) const {
    // Nothing is reserved here, so only the list and the folder in use decide.
    return uniqueName(base, getDocumentsDirectory(), {});
}

std::string QVDocumentDataController::getUniqueFilename() const {
    return getUniqueIncrementOfFilename(getFilenameDefaultPrefix());
}

std::optional<std::filesystem::path> QVDocumentDataController::getLocalDocumentsDirectory() {
    // The local path is always given, while the cloud path is empty whenever no container is
    // available.
    return core::FileLocations::shared().documents / kFolderName;
}

std::optional<std::filesystem::path> QVDocumentDataController::getiCloudDocumentsDirectory() {
    const std::optional<std::filesystem::path> container = core::FileLocations::shared().availableCloudContainer();
    if (!container)
        return std::nullopt;
    return *container / kFolderName;
}

bool QVDocumentDataController::cloudInUse() const {
    // Both are needed: the setting alone does not switch to the cloud when the container is
    // missing.
    return m_cloudAvailable && iCloudOn();
}

std::optional<std::filesystem::path> QVDocumentDataController::getDocumentsDirectory() const {
    return cloudInUse() ? getiCloudDocumentsDirectory() : getLocalDocumentsDirectory();
}

std::optional<std::filesystem::path> QVDocumentDataController::makeLocalDocumentsDirectory() {
    return madeFolder(getLocalDocumentsDirectory(), "failed to create docs dir %s");
}

std::optional<std::filesystem::path> QVDocumentDataController::makeiCloudDocumentsDirectory() {
    return madeFolder(getiCloudDocumentsDirectory(), "failed to create iCloud docs dir %s");
}

void QVDocumentDataController::loadDocumentURLs() {
    // When the folder cannot be read, the old list stays and the listener is not told.
    std::optional<std::vector<std::filesystem::path>> urls = setFilesOrLog(getDocumentsDirectory());
    if (!urls)
        return;
    m_documentURLs = std::move(*urls);
    tellListener();
}

void QVDocumentDataController::watchLocalFolder() {
    // Only one watch is made; later calls leave the existing one in place.
    if (m_localWatch)
        return;
    const std::optional<std::filesystem::path> folder = getLocalDocumentsDirectory();
    if (!folder)
        return;
    // The store owns the watch: its handler never outlives it.
    m_localWatch = std::make_unique<documents::FolderWatch>(
        [this, folder = *folder](const std::set<std::filesystem::path>&) {
            std::optional<std::vector<std::filesystem::path>> urls = setFilesOrLog(folder);
            // A set saved again changes nothing listed: the list is not reloaded under the player's
            // finger.
            if (!urls || *urls == m_documentURLs)
                return;
            m_documentURLs = std::move(*urls);
            tellListener();
        });
    m_localWatch->add(*folder);
}

std::optional<std::vector<std::filesystem::path>> QVDocumentDataController::getLocalDocuments() {
    // Lists the folder without touching m_documentURLs.
    return setFilesOrLog(getLocalDocumentsDirectory());
}

std::optional<std::vector<std::filesystem::path>> QVDocumentDataController::getCloudDocuments() {
    return setFilesOrLog(getiCloudDocumentsDirectory());
}

void QVDocumentDataController::arrived(const std::filesystem::path& url) {
    // A URL already listed is not added twice, yet the listener is still told.
    if (std::find(m_documentURLs.begin(), m_documentURLs.end(), url) == m_documentURLs.end())
        m_documentURLs.push_back(url);
    tellListener();
}

std::optional<std::filesystem::path> QVDocumentDataController::createNewDocument() {
    // The player is making a set: the folder in use is made, when none is there.
    const std::optional<std::filesystem::path> folder =
        cloudInUse() ? makeiCloudDocumentsDirectory() : makeLocalDocumentsDirectory();
    if (!folder)
        return std::nullopt;
    // The name is unique against the list and the folder, but no file is written here; the URL is
    // only listed and handed back.
    std::filesystem::path url = *folder / getUniqueFilename();
    arrived(url);
    return url;
}

// Only the listing changes, and the file on disk is left alone. An unlisted URL changes nothing
// and tells no one.
void QVDocumentDataController::forgetDocumentURL(const std::filesystem::path& url) {
    const auto found = std::find(m_documentURLs.begin(), m_documentURLs.end(), url);
    if (found == m_documentURLs.end())
        return;
    m_documentURLs.erase(found);
    tellListener();
}

// `url` is taken by value, so it stays valid even when the caller passes an element of
// m_documentURLs that the erase removes.
void QVDocumentDataController::deleteDocumentAtURL(std::filesystem::path url) {
    const auto found = std::find(m_documentURLs.begin(), m_documentURLs.end(), url);
    if (found == m_documentURLs.end())
        return;
    m_documentURLs.erase(found);
    removeSetFile(url, "failed to delete document url " + url.string() + ": ");
}

void QVDocumentDataController::deleteDocument(const std::shared_ptr<ProblemListDocument>& document) {
    // The file goes, but its URL stays in m_documentURLs until a reload or forgetDocumentURL drops
    // it.
    if (document)
        removeSetFile(document->fileURL(), "failed to delete file: ");
}

void QVDocumentDataController::removeSetFile(const std::filesystem::path& url, std::string failure) {
    // The path and message are copied into the task because it runs later on the file queue.
    // Stored versions are removed even when removing the file itself failed.
    documents::FileQueue::shared().async([url, failure = std::move(failure)] {
        if (const core::Status removed = documents::removeItem(url); !removed)
            core::log(core::LogLevel::Error, failure + removed.error().description);
        if (const core::Status forgotten = documents::FileVersionStore::shared().removeOtherVersionsOfItem(url);
            !forgotten)
            core::log(core::LogLevel::Error, forgotten.error().description);
    });
}

void QVDocumentDataController::renameDocument(const std::shared_ptr<ProblemListDocument>& document,
                                              std::string_view name,
                                              std::function<void(std::optional<std::filesystem::path>)> completion) {
    const std::optional<std::filesystem::path> folder = getDocumentsDirectory();
    // With no document or no folder in use, the completion still runs, with nothing.
    if (!document || !folder) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const std::filesystem::path from = document->fileURL();
    const std::filesystem::path to =
        *folder / getUniqueIncrementOfFilename(cleanSetName(name, getFilenameDefaultPrefix()));
    // The queued work holds only a weak pointer, so a pending rename does not keep the store
    // alive.
    const std::weak_ptr<QVDocumentDataController> weakSelf = weak_from_this();
    documents::FileQueue::shared().async([weakSelf, from, to, completion = std::move(completion)] {
        // The move never replaces a file. If the chosen name is taken by the time the task runs,
        // the move fails and the completion gets nothing.
        const core::Status moved = documents::moveItemWithoutReplacing(from, to);
        if (moved) {
            // Stored versions follow the file only when the move succeeded, and a failure there is
            // logged without failing the rename.
            if (const core::Status followed = documents::FileVersionStore::shared().moveVersionsOfItem(from, to);
                !followed)
                core::log(core::LogLevel::Error, followed.error().description);
        }
        // The list is patched and the completion is called back on the main queue.
        core::DispatchQueue::main()->async([weakSelf, from, to, moved, completion] {
            std::optional<std::filesystem::path> result;
            if (!moved) {
                core::logf(core::LogLevel::Error, "failed to move file: %s", moved.error().description.c_str());
            } else {
                result = to;
                if (const std::shared_ptr<QVDocumentDataController> store = weakSelf.lock()) {
                    std::vector<std::filesystem::path>& urls = store->m_documentURLs;
                    // If `from` is no longer listed, the list stays as it is, but the completion
                    // still gets the new path.
                    if (const auto found = std::find(urls.begin(), urls.end(), from); found != urls.end()) {
                        *found = to;
                        // The new name can change the order: renaming "Zeta" to "alpha" moves it
                        // ahead of "Beta", since case is ignored.
                        sortByNameIgnoringCase(urls);
                    }
                }
            }
            // The completion runs even when the store is gone, as the result does not depend on
            // it.
            if (completion)
                completion(result);
        });
    });
}

} // namespace zm
