#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Result.h"
#include "platform/documents/FolderWatch.h"
#include "platform/documents/MetadataQuery.h"
#include "platform/ui/AlertView.h"
#include "shell/app/ProblemSetStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zm {

class ProblemListDocument;
class QVDocumentListener;

// The store of the player's problem sets: the list of set files the screens show, kept in the folder
// "ProblemLists" of the documents folder on the device or of the cloud folder, when there is a cloud
// and the player chose it. It offers the cloud when it is there and nothing is chosen, moves the
// device's sets into the cloud or copies the cloud's onto the device when the choice changes, watches
// the folder listed (so sets made by another copy of the game arrive, and sets deleted by another hand
// leave), names new and renamed sets uniquely, and creates, renames and deletes set files. Its listener
// hears when the list changed.
//
// The choice lives in the settings under "iCloud", "iCloudWasOn" and "iCloudPrompted", each written
// at once. Every refresh (at creation, after an answer that asks for one, and whenever the application
// becomes active) looks for the cloud on the file queue and applies the rules to what it found.
//
// File work (moves, copies, renames, deletes) runs on the file queue after the saves asked for before
// it; its results come back on the main queue. A move or copy never replaces a file.
//
// Main thread only; the application delegate owns the one store.
class QVDocumentDataController : public ProblemSetStore,
                                 public ui::AlertViewDelegate,
                                 public std::enable_shared_from_this<QVDocumentDataController> {
public:
    static constexpr int kCloudAvailableOfferTag = 1;
    static constexpr int kNotUsingCloudOfferTag = 2;
    static constexpr std::string_view kFolderName = "ProblemLists";
    // The class of the store's documents (documentClass), whose extension and default name the set
    // files take.
    using DocumentClass = ProblemListDocument;

    // A new store; it refreshes at once.
    static std::shared_ptr<QVDocumentDataController> create();
    // The application delegate's store (made now when there is none), or null.
    static std::shared_ptr<QVDocumentDataController> shared();
    ~QVDocumentDataController() override;

    // ProblemSetStore: the screen becomes the listener when it is one.
    void setListener(const std::shared_ptr<TopicViewController>& screen) override;
    void setDelegate(std::weak_ptr<QVDocumentListener> listener) { m_delegate = std::move(listener); }
    std::shared_ptr<QVDocumentListener> delegate() const { return m_delegate.lock(); }

    // The sets to show, one file each.
    const std::vector<std::filesystem::path>& documentURLs() const { return m_documentURLs; }
    // The last look for the cloud found it.
    bool isCloudAvailable() const { return m_cloudAvailable; }
    // A move of the device's sets into the cloud, or a copy of the cloud's onto the device, waits for
    // the next results of the cloud's query.
    bool moveLocalToCloud() const { return m_moveLocalToCloud; }
    bool copyCloudToLocal() const { return m_copyCloudToLocal; }
    const std::shared_ptr<documents::MetadataQuery>& query() const { return m_query; }

    // The settings of the choice.
    static bool iCloudOn();
    static void setiCloudOn(bool on);
    static bool iCloudWasOn();
    static void setiCloudWasOn(bool on);
    static bool iCloudPrompted();
    static void setiCloudPrompted(bool prompted);

    void refreshDocuments();

    // Names and folders.
    static std::string getFilenameExtension();
    static std::string getFilenameDefaultPrefix();
    // A file name, with its extension, that neither a listed set nor a file of the folder in use has.
    std::string getUniqueIncrementOfFilename(std::string_view base) const;
    std::string getUniqueFilename() const;
    // Where the folders are, there or not; nothing when there is no cloud. Looking for sets never makes
    // a folder: one the player moved away would be made again empty, and the folder moved back would
    // land inside it.
    static std::optional<std::filesystem::path> getLocalDocumentsDirectory();
    static std::optional<std::filesystem::path> getiCloudDocumentsDirectory();
    // The cloud's folder while the cloud is there and chosen, else the device's.
    std::optional<std::filesystem::path> getDocumentsDirectory() const;

    // Listing. A folder that is not there (gone, or a file in its place) lists no sets.
    void loadDocumentURLs();
    static std::optional<std::vector<std::filesystem::path>> getLocalDocuments();
    static std::optional<std::vector<std::filesystem::path>> getCloudDocuments();
    void setupAndStartQuery();
    void processFiles(const std::vector<documents::MetadataQuery::Item>& results);

    // Sets.
    // The place of a new set, at the end of the list; no file is written. Nothing without a folder.
    std::optional<std::filesystem::path> createNewDocument();
    // Takes a set out of the list, leaving its file (if any) alone: one whose file could not be made.
    void forgetDocumentURL(const std::filesystem::path& url);
    // Takes a listed set out of the list and deletes its file (after the saves asked for before). The
    // location is taken by value: it may be the very entry of the list that goes.
    void deleteDocumentAtURL(std::filesystem::path url);
    // Deletes the document's file (after the saves asked for before); the list is left as it is.
    void deleteDocument(const std::shared_ptr<ProblemListDocument>& document);
    // Moves the document's file to a unique file name made of `name`; the completion hears the new place,
    // or nothing when the file could not be moved. The document keeps its old place.
    void renameDocument(const std::shared_ptr<ProblemListDocument>& document, std::string_view name,
                        std::function<void(std::optional<std::filesystem::path>)> completion);

    // The cloud choices.
    void localToiCloud();
    void iCloudToLocal();
    void localToiCloudImpl();
    void iCloudToLocalImpl();
    void alertViewDidDismiss(ui::AlertView& alert, int buttonIndex) override;

private:
    QVDocumentDataController();

    // A save killed before it placed its file leaves its temporary file beside it, which nothing else
    // would remove; those of both folders go when the store is made.
    void clearAbandonedTemporaries();
    // The rules, with what the look for the cloud found.
    void applyCloudRules(bool available);
    bool cloudInUse() const;
    // The folders, made when none is there, for sets to be written in: nothing (logged) when they
    // cannot be.
    static std::optional<std::filesystem::path> makeLocalDocumentsDirectory();
    static std::optional<std::filesystem::path> makeiCloudDocumentsDirectory();
    void stopQuery();
    // Lists the device's folder again whenever something in it changes, or it goes, comes back or is
    // replaced.
    void watchLocalFolder();
    // Deletes a set's file and the versions kept of it on the file queue; a failure is logged after
    // `failure`.
    static void removeSetFile(const std::filesystem::path& url, std::string failure);
    void tellListener();
    // A file name of `base` free in `folder`, in the list and among `reserved`.
    std::string uniqueName(std::string_view base, const std::optional<std::filesystem::path>& folder,
                           const std::set<std::string>& reserved) const;
    // Adds `url` to the list (once) and tells the listener.
    void arrived(const std::filesystem::path& url);
    // Moves or copies each set into `folder` under a unique name, on the file queue; each that lands is
    // added to the list, each that does not is logged with `failure` (from, to, why).
    using Transfer = std::function<core::Status(const std::filesystem::path& from, const std::filesystem::path& to)>;
    void migrate(const std::vector<std::filesystem::path>& sets, const std::filesystem::path& folder,
                 Transfer transfer, const char* failure);

    std::vector<std::filesystem::path> m_documentURLs;
    std::weak_ptr<QVDocumentListener> m_delegate;
    bool m_cloudAvailable = false;
    bool m_moveLocalToCloud = false;
    bool m_copyCloudToLocal = false;
    std::shared_ptr<documents::MetadataQuery> m_query;
    std::unique_ptr<documents::FolderWatch> m_localWatch; // while the device's folder is listed
    core::NotificationCenter::Observation m_becameActive;
};

} // namespace zm
