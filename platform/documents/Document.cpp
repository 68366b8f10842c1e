#include "platform/documents/Document.h"

#include "platform/core/ApplicationEvents.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/documents/FileQueue.h"
#include "platform/documents/FileVersionStore.h"

#include <cerrno>
#include <set>
#include <vector>

namespace documents {

Document::Document(std::filesystem::path fileURL)
    : m_fileURL(std::move(fileURL))
    , m_readers(std::make_shared<core::OperationQueue>(core::DispatchQueue::global())) {
    m_terminationObservation = core::NotificationCenter::defaultCenter().addObserver(
        std::string(core::kApplicationWillTerminateNotification), nullptr,
        [this](const core::Notification&) { saveNow(); });
}

Document::~Document() = default;

std::string Document::fileType() const {
    const std::string extension = m_fileURL.extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

void Document::setDocumentState(unsigned state) {
    if (state == m_state)
        return;
    m_state = state;
    core::NotificationCenter::defaultCenter().post(std::string(kStateChangedNotification), this);
}

void Document::open(Completion completion) {
    read(Reading::Replace, std::move(completion));
}

void Document::revert(Completion completion) {
    read(Reading::Replace, std::move(completion));
}

Document::ContentsReader Document::contentsReader() const {
    return [](std::string bytes, std::stop_token) -> core::Result<Contents> { return Contents(std::move(bytes)); };
}

std::size_t Document::maximumFileSize() const {
    return kAnySize;
}

void Document::watchFile() {
    if (m_watch)
        return;
    std::vector<std::filesystem::path> files = {m_fileURL};
    // A link is saved through: the file it leads to is the one others replace.
    std::error_code code;
    if (std::filesystem::path target = std::filesystem::canonical(m_fileURL, code);
        !code && target != m_fileURL)
        files.push_back(std::move(target));
    // The document owns the watch: its handler never outlives it.
    m_watch = std::make_unique<FolderWatch>([this, files](const std::set<std::filesystem::path>& changed) {
        for (const std::filesystem::path& file : files) {
            if (changed.contains(file) || changed.contains(file.parent_path())) {
                lookForChangeElsewhere();
                return;
            }
        }
    });
    for (const std::filesystem::path& file : files)
        m_watch->add(file.parent_path());
}

void Document::lookForChangeElsewhere() {
    // A reading under way looks once it is taken.
    if (m_reading > 0)
        return;
    const std::weak_ptr<Document> weakSelf = weak_from_this();
    FileQueue::shared().async([file = m_file, url = m_fileURL, weakSelf, readings = m_readings] {
        // On the file queue, after the saves asked for before: the document's own writes are the version
        // it knows.
        const core::Result<FileStamp> current = stampOf(url);
        // A file gone is nothing new to read; its next save says whether it comes back.
        if (!file->stamp || !current || *current == *file->stamp)
            return;
        core::DispatchQueue::main()->async([weakSelf, readings] {
            const std::shared_ptr<Document> document = weakSelf.lock();
            // A reading asked for or taken meanwhile has the word on the file.
            if (document && document->m_readings == readings)
                document->fileChangedElsewhere();
        });
    });
}

void Document::fileChangedElsewhere() {
    // A document that holds no contents has none to bring up to date.
    if (!m_hasContents)
        return;
    if (hasUnsavedChanges()) {
        // Changes waiting for their autosave are saved now, and meet the other version: a conflict, with
        // them kept beside it. Changes a save has tried already are kept or wait for the next save.
        if (m_autosaveScheduled)
            autosave();
        return;
    }
    setDocumentState(m_state | DocumentStateEditingDisabled);
    read(Reading::Reload, {});
}

void Document::read(Reading reading, Completion completion) {
    watchFile();
    ++m_reading;
    ++m_readings;
    const std::weak_ptr<Document> weakSelf = weak_from_this();
    FileQueue::shared().async([url = m_fileURL, maxBytes = maximumFileSize(), reader = contentsReader(),
                               readers = m_readers, weakSelf, reading, completion = std::move(completion)] {
        core::Result<StampedContents> file = readFileWithStamp(url, maxBytes);
        // Versions of the file still waiting for a choice between them leave the document in conflict.
        const bool inConflict = !FileVersionStore::shared().unresolvedConflictVersionsOfItem(url).empty();
        FileQueue::shared().besides(*readers, [file = std::move(file), reader, inConflict, weakSelf, reading,
                                               completion](std::stop_token stop) mutable {
            core::Result<ReadFile> read = [&]() -> core::Result<ReadFile> {
                if (!file)
                    return file.error();
                core::Result<Contents> contents = reader(std::move(file->bytes), stop);
                if (!contents)
                    return contents.error();
                return ReadFile{std::move(*contents), file->stamp};
            }();
            core::DispatchQueue::main()->async([weakSelf, read = std::move(read), inConflict, reading,
                                                completion = std::move(completion)]() mutable {
                if (const std::shared_ptr<Document> document = weakSelf.lock()) {
                    --document->m_reading;
                    ++document->m_readings;
                    document->didRead(std::move(read), inConflict, reading, completion);
                }
            });
        });
    });
}

void Document::didRead(core::Result<ReadFile> read, bool inConflict, Reading reading,
                       const Completion& completion) {
    if (reading == Reading::Reload && hasUnsavedChanges()) {
        // Edited while the other version was being read: the edits meet it as a conflict, as they would
        // have before.
        setDocumentState(m_state & ~DocumentStateEditingDisabled);
        autosave();
        return;
    }
    core::Status loaded = read ? loadFromContents(std::move(read->contents), fileType()) : core::Status(read.error());
    if (!loaded) {
        core::log(core::LogLevel::Error, "cannot read the document " + m_fileURL.string() + ": " +
                                             loaded.error().description);
        m_lastError = loaded.error();
        setDocumentState(m_state & ~DocumentStateEditingDisabled);
        if (completion)
            completion(false);
        return;
    }
    // The version read is the one later saves may overwrite; saves asked for from now on queue after
    // this.
    FileQueue::shared().async([file = m_file, stamp = read->stamp] { file->stamp = stamp; });
    m_hasContents = true;
    m_lastError.reset();
    m_changeCount = 0;
    const unsigned settled = m_state & ~(DocumentStateClosed | DocumentStateSavingError |
                                         DocumentStateInConflict | DocumentStateEditingDisabled);
    setDocumentState(inConflict ? settled | DocumentStateInConflict : settled);
    // The file may have changed again since it was read.
    lookForChangeElsewhere();
    if (completion)
        completion(true);
}

namespace {

// Their work stays in the file and ours is kept beside it, for a choice between the two.
core::Error keptBesideTheirs(const std::filesystem::path& url, std::string_view bytes) {
    if (const core::Status kept = FileVersionStore::shared().addConflictVersionOfItem(url, bytes); !kept)
        core::log(core::LogLevel::Error,
                  "cannot keep a version of " + url.string() + ": " + kept.error().description);
    return documentsError(kDocumentsErrorFileChanged,
                          "will not write over " + url.string() + ": someone else changed it");
}

} // namespace

core::Result<FileStamp> Document::write(FileRecord& record, const std::filesystem::path& url,
                                        SaveOperation operation, std::string_view bytes,
                                        std::size_t maxBytes) {
    if (bytes.size() > maxBytes)
        return tooLargeToWrite(url, bytes.size(), maxBytes);
    if (operation == SaveOperation::ForCreating) {
        core::Result<FileStamp> created = createFileAtomically(url, bytes);
        if (created)
            record.stamp = *created;
        return created;
    }
    if (!record.stamp)
        return documentsError(kDocumentsErrorNotRead,
                              "will not write over " + url.string() + ": the document has not read it");
    const core::Result<FileStamp> current = stampOf(url);
    if (!current && current.error().code == ENOENT)
        return writeAgain(record, url, bytes);
    if (!current)
        return current.error();
    // Nor is anything but a file it may replace written over: a folder put in its place refuses the
    // save, saying what it is.
    if (const core::Result<std::filesystem::path> file = core::fileToReplace(url); !file)
        return file.error();
    if (*current != *record.stamp)
        return keptBesideTheirs(url, bytes);
    core::Result<FileStamp> replaced = replaceFileAtomically(url, bytes);
    if (replaced)
        record.stamp = *replaced;
    return replaced;
}

core::Result<FileStamp> Document::writeAgain(FileRecord& record, const std::filesystem::path& url,
                                             std::string_view bytes) {
    // Removed (or moved away) here after the version the document knows: a late save does not undo it.
    if (removedByThisProgram(url, *record.stamp))
        return documentsError(kDocumentsErrorFileGone,
                              "will not write " + url.string() + " again: it is gone");
    // Removed elsewhere: the changes the document holds are newer, and bring the file back (through a link,
    // where the link leads), though never over a file someone made there meanwhile.
    const core::Result<std::filesystem::path> file = core::fileLedTo(url);
    if (!file)
        return file.error();
    core::Result<FileStamp> created = createFileAtomically(*file, bytes);
    if (!created && created.error().domain == kDocumentsErrorDomain &&
        created.error().code == kDocumentsErrorFileExists)
        return keptBesideTheirs(url, bytes);
    if (created)
        record.stamp = *created;
    return created;
}

void Document::save(SaveOperation operation, Completion completion) {
    watchFile();
    std::string bytes = contentsForType(fileType());
    const int savedChanges = m_changeCount;
    const std::weak_ptr<Document> weakSelf = weak_from_this();
    FileQueue::shared().async([file = m_file, url = m_fileURL, operation, bytes = std::move(bytes),
                               maxBytes = maximumFileSize(), weakSelf, savedChanges,
                               completion = std::move(completion)] {
        core::Result<FileStamp> written = write(*file, url, operation, bytes, maxBytes);
        core::DispatchQueue::main()->async([weakSelf, written = std::move(written), savedChanges, completion] {
            if (const std::shared_ptr<Document> document = weakSelf.lock())
                document->didSave(written, savedChanges, completion);
            else if (completion)
                completion(bool(written));
        });
    });
}

void Document::didSave(const core::Result<FileStamp>& written, int savedChanges, const Completion& completion) {
    if (!written) {
        core::log(core::LogLevel::Error, "cannot save the document: " + written.error().description);
        m_lastError = written.error();
        unsigned state = m_state | DocumentStateSavingError;
        if (written.error().domain == kDocumentsErrorDomain && written.error().code == kDocumentsErrorFileChanged)
            state |= DocumentStateInConflict;
        setDocumentState(state);
    } else {
        m_hasContents = true;
        m_lastError.reset();
        // Changes made while the save ran are still to be saved.
        m_changeCount -= savedChanges;
        setDocumentState(m_state & ~(DocumentStateClosed | DocumentStateSavingError));
    }
    if (completion)
        completion(bool(written));
}

void Document::updateChangeCount(ChangeKind change) {
    switch (change) {
    case ChangeKind::Done:
        ++m_changeCount;
        break;
    case ChangeKind::Undone:
        --m_changeCount;
        break;
    case ChangeKind::Cleared:
        m_changeCount = 0;
        break;
    }
    if (hasUnsavedChanges())
        scheduleAutosave();
}

void Document::scheduleAutosave() {
    if (m_autosaveScheduled)
        return;
    m_autosaveScheduled = true;
    const std::weak_ptr<Document> weakSelf = weak_from_this();
    const unsigned autosaves = m_autosaves;
    core::DispatchQueue::main()->after(core::fromSeconds(kAutosaveDelay), [weakSelf, autosaves] {
        const std::shared_ptr<Document> document = weakSelf.lock();
        // One brought forward has done its work.
        if (document && document->m_autosaves == autosaves)
            document->autosave();
    });
}

// In conflict too: the write then keeps the document's bytes as a version of the file, so that what
// was typed after the conflict arose is there when it is settled.
void Document::autosave() {
    ++m_autosaves;
    m_autosaveScheduled = false;
    if (hasUnsavedChanges() && m_hasContents)
        save(SaveOperation::ForOverwriting, {});
}

void Document::saveNow() {
    if (!hasUnsavedChanges() || !m_hasContents)
        return;
    const std::string bytes = contentsForType(fileType());
    core::Result<FileStamp> written = documentsError(kDocumentsErrorNotRead, "not written");
    FileQueue::shared().sync([&] {
        written = write(*m_file, m_fileURL, SaveOperation::ForOverwriting, bytes, maximumFileSize());
    });
    didSave(written, m_changeCount, {});
}

} // namespace documents
