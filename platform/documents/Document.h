#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Result.h"
#include "platform/documents/FileOperations.h"
#include "platform/documents/FolderWatch.h"

#include <any>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace core {
class OperationQueue;
}

namespace documents {

enum class SaveOperation {
    ForCreating,    // writes a new file; never replaces one
    ForOverwriting, // writes the file the document has read or written, while it is still that file
};

enum class ChangeKind { Done, Undone, Cleared };

// The flags of a document's state; Normal is none of them.
enum DocumentState : unsigned {
    DocumentStateNormal = 0,
    DocumentStateClosed = 1 << 0,          // not read yet (or its reading failed)
    DocumentStateInConflict = 1 << 1,      // another copy wrote the file since this one read it
    DocumentStateSavingError = 1 << 2,     // the last save failed
    DocumentStateEditingDisabled = 1 << 3, // reading its file again after another's change
};

// The contents of one file, kept in memory by a subclass that turns them into bytes and back.
//
// Reading and writing go through the file queue (FileQueue), in the order asked for; completions come
// back on the main queue. Writes are whole or nothing. A document remembers which version of its file
// it read or wrote last (FileStamp) and overwrites only that version: it never writes over a file it
// has not read, nor over anything but a file (a folder put in its place refuses the save), and when
// someone else wrote the file in between it goes in conflict instead of writing over their work,
// keeping its own bytes as an unresolved version of the file (FileVersionStore). Reading the file
// again leaves the conflict once no unresolved version is left. A file another program removed comes
// back with the document's next save of its changes, which win as they would over another's save; one
// this program removed or moved away after the version the document knows stays gone
// (removedByThisProgram).
//
// Only a regular file within the kind's size (maximumFileSize) is read: a FIFO, a device or a file
// too large is refused at once, without blocking on it. Nor is more than that size ever written: what a
// document writes, it reads again; a save of more fails and leaves the file as it was. The bytes read
// are turned into the document's contents off the main thread and beside the file queue
// (contentsReader), one read of a document after the other: a large file holds up neither the main
// thread nor other files' work. The main thread only takes the result.
//
// Changes are counted; a document with changes saves itself soon after each change and when the
// application terminates, in conflict too: its save then keeps what it holds as one more version for
// whoever settles the conflict. Every change of state is posted as kStateChangedNotification, with
// the document as sender, on the main thread.
//
// Once it reads or writes its file, a document watches it (FolderWatch), so that a change made by
// another copy of the program is seen within a poll, also once the file's folder went and a folder is
// there again under its name (put back, replaced): a document without unsaved changes reads the file
// again, its editing disabled meanwhile (two changes of state, the second with the new contents); one
// with unsaved changes brings their autosave forward, which meets the other version as a conflict.
// Edits made while the file is read again are not dropped either: they meet the new version the same
// way. Its own saves are no change: each is the version it wrote last.
//
// Main thread only.
class Document : public std::enable_shared_from_this<Document> {
public:
    using Completion = std::function<void(bool success)>;

    static constexpr std::string_view kStateChangedNotification = "DocumentStateChanged";
    // From a change to the save it causes.
    static constexpr double kAutosaveDelay = 2.0;

    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::filesystem::path& fileURL() const { return m_fileURL; }
    // A name for the document that the platform supplies; none here.
    virtual std::optional<std::string> localizedName() const { return std::nullopt; }
    // The type handed to the subclass: the file's extension, without its point.
    std::string fileType() const;

    unsigned documentState() const { return m_state; }
    bool hasUnsavedChanges() const { return m_changeCount != 0; }
    // Whether the document holds its file's contents: it has read, reverted to or written the file.
    bool hasContents() const { return m_hasContents; }

    // Why the last read or save failed, for the player; nothing once one has succeeded.
    const std::optional<core::Error>& lastError() const { return m_lastError; }

    // Reads the file into the document.
    void open(Completion completion);
    // Writes the document's contents to its file.
    void save(SaveOperation operation, Completion completion);
    // Reads the file again, dropping the changes not saved.
    void revert(Completion completion);

    void updateChangeCount(ChangeKind change);

protected:
    explicit Document(std::filesystem::path fileURL);

    // What a reader makes of a file's bytes, for loadFromContents.
    using Contents = std::any;
    // Runs beside the file queue, never on the main thread, and so must touch no document. `stop` is
    // asked for when the application terminates: a reader that may take long ends early then, with an
    // error.
    using ContentsReader = std::function<core::Result<Contents>(std::string bytes, std::stop_token stop)>;

    // The file's bytes for the document's contents.
    virtual std::string contentsForType(std::string_view type) = 0;
    // How this kind of document reads its files' bytes; by default the contents are the bytes
    // themselves (a std::string).
    virtual ContentsReader contentsReader() const;
    // The largest file this kind of document reads; by default any.
    virtual std::size_t maximumFileSize() const;
    // Replaces the contents by what the reader made; an error leaves the document as it was.
    virtual core::Status loadFromContents(Contents contents, std::string_view type) = 0;

    void setDocumentState(unsigned state);

private:
    // What the file queue knows of the file; touched only there.
    struct FileRecord {
        std::optional<FileStamp> stamp; // of the version the document read or wrote last
    };

    static core::Result<FileStamp> write(FileRecord& record, const std::filesystem::path& url,
                                         SaveOperation operation, std::string_view bytes,
                                         std::size_t maxBytes);
    // The save of a document whose file is gone.
    static core::Result<FileStamp> writeAgain(FileRecord& record, const std::filesystem::path& url,
                                              std::string_view bytes);
    enum class Reading {
        Replace, // the contents become the file's, dropping the changes not saved
        Reload,  // after another's change: changes made meanwhile stay, and meet it as a conflict
    };
    void read(Reading reading, Completion completion);
    struct ReadFile {
        Contents contents;
        FileStamp stamp;
    };
    void didRead(core::Result<ReadFile> read, bool inConflict, Reading reading, const Completion& completion);
    // Starts watching the file (and the file it leads to, when it is a link), once.
    void watchFile();
    // Asks the file queue whether the file is another version than the one read or written last.
    void lookForChangeElsewhere();
    void fileChangedElsewhere();
    void didSave(const core::Result<FileStamp>& written, int savedChanges, const Completion& completion);
    void scheduleAutosave();
    void autosave();
    // At termination: writes the changes before returning.
    void saveNow();

    const std::filesystem::path m_fileURL;
    std::shared_ptr<FileRecord> m_file = std::make_shared<FileRecord>();
    // Where the bytes read are turned into contents, one read after the other.
    std::shared_ptr<core::OperationQueue> m_readers;
    std::unique_ptr<FolderWatch> m_watch;
    // Readings asked for and not yet taken: each looks for a change of its own once taken.
    int m_reading = 0;
    // Readings asked for or taken, so far: a look at the file from before the last is out of date.
    unsigned m_readings = 0;
    unsigned m_state = DocumentStateClosed;
    int m_changeCount = 0;
    bool m_hasContents = false;
    bool m_autosaveScheduled = false;
    unsigned m_autosaves = 0; // autosaves done, so that one brought forward is not done again
    std::optional<core::Error> m_lastError;
    core::NotificationCenter::Observation m_terminationObservation;
};

} // namespace documents
