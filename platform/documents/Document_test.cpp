#include "platform/core/testsupport/TestFiles.h"
#include "platform/documents/Document.h"

#include "platform/core/ApplicationEvents.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/FileSizeLimit.h"
#include "platform/documents/FileVersionStore.h"
#include "platform/documents/testing/DocumentTesting.h"

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace documents {
namespace {

// A document of one text; a text beginning with "!" is not one it can read.
class TextDocument : public Document {
public:
    static std::shared_ptr<TextDocument> make(std::filesystem::path url) {
        return std::shared_ptr<TextDocument>(new TextDocument(std::move(url)));
    }

    void edit(std::string newText) {
        text = std::move(newText);
        updateChangeCount(ChangeKind::Done);
    }

    std::string text;

protected:
    using Document::Document;

    std::string contentsForType(std::string_view) override { return text; }
    core::Status loadFromContents(Contents contents, std::string_view) override {
        std::string& bytes = std::any_cast<std::string&>(contents);
        if (bytes.starts_with('!'))
            return documentsError(kDocumentsErrorUnreadable, "not a text of ours");
        text = std::move(bytes);
        return {};
    }
};

class DocumentTest : public ::testing::Test {
protected:
    void settle() { testing::settle(loop); }
    // Lets the watch of every document be looked at, and what it starts run.
    void poll() {
        loop.advanceBy(core::fromSeconds(FolderWatch::kPollInterval));
        settle();
    }
    // The same while a reading waits at a gate: the main loop and the file queue only.
    void pollWhileHeld() {
        loop.advanceBy(core::fromSeconds(FolderWatch::kPollInterval));
        FileQueue::shared().sync([] {});
        loop.runUntilIdle();
    }

    std::optional<std::string> file() const {
        core::Result<std::string> read = core::readTestFile(url);
        return read ? std::optional<std::string>(*read) : std::nullopt;
    }

    // Opens and answers whether it succeeded.
    bool open(TextDocument& document) {
        std::optional<bool> opened;
        document.open([&](bool success) { opened = success; });
        settle();
        EXPECT_TRUE(opened.has_value());
        return opened.value_or(false);
    }

    bool save(TextDocument& document, SaveOperation operation) {
        std::optional<bool> saved;
        document.save(operation, [&](bool success) { saved = success; });
        settle();
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(false);
    }

    core::MainLoop loop{std::make_shared<core::ManualClock>()};
    core::TemporaryFolder folder;
    std::filesystem::path url = folder.path() / "set.problemlist";
};

// What each kind of save does to the file, depending on what the document knows of it.
TEST_F(DocumentTest, ADocumentWritesOnlyNewFilesOrTheVersionItRead) {
    struct Case {
        const char* name;
        std::optional<std::string> before;          // the file before the document is made
        bool opened;                                // the document read it
        std::function<void(const std::filesystem::path&)> meanwhile; // someone else's hand on the file
        SaveOperation operation;
        bool saved;
        std::optional<std::string> after;
        unsigned state;
    };
    const auto remove = [](const std::filesystem::path& path) { std::filesystem::remove(path); };
    const auto removeHere = [](const std::filesystem::path& path) { EXPECT_TRUE(removeItem(path).ok()); };
    const auto moveAwayHere = [](const std::filesystem::path& path) {
        EXPECT_TRUE(moveItemWithoutReplacing(path, path.string() + ".moved").ok());
    };
    const auto putFolder = [](const std::filesystem::path& path) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    const auto rewrite = [](const std::filesystem::path& path) {
        EXPECT_TRUE(testing::writeAsAnotherProgram(path, "theirs"));
    };
    const auto writeInPlace = [](const std::filesystem::path& path) { std::ofstream(path) << "theirs"; };
    const Case cases[] = {
        {"creating a new file", std::nullopt, false, {}, SaveOperation::ForCreating, true, "mine", 0},
        {"creating over a file", "old", false, {}, SaveOperation::ForCreating, false, "old",
         DocumentStateClosed | DocumentStateSavingError},
        {"overwriting what it never read", "old", false, {}, SaveOperation::ForOverwriting, false, "old",
         DocumentStateClosed | DocumentStateSavingError},
        {"overwriting what it read", "old", true, {}, SaveOperation::ForOverwriting, true, "mine", 0},
        {"overwriting a file another program deleted", "old", true, remove, SaveOperation::ForOverwriting, true,
         "mine", 0},
        {"overwriting a file this program deleted", "old", true, removeHere, SaveOperation::ForOverwriting, false,
         std::nullopt, DocumentStateSavingError},
        {"overwriting a file this program moved away", "old", true, moveAwayHere, SaveOperation::ForOverwriting,
         false, std::nullopt, DocumentStateSavingError},
        {"overwriting a folder in the file's place", "old", true, putFolder, SaveOperation::ForOverwriting, false,
         std::nullopt, DocumentStateSavingError},
        {"overwriting another program's save", "old", true, rewrite, SaveOperation::ForOverwriting, false,
         "theirs", DocumentStateSavingError | DocumentStateInConflict},
        {"overwriting another program's write in place", "old", true, writeInPlace, SaveOperation::ForOverwriting,
         false, "theirs", DocumentStateSavingError | DocumentStateInConflict},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(url);
        std::filesystem::remove_all(folder.path() / ".versions");
        if (test.before) {
            ASSERT_TRUE(core::writeFileAtomically(url, *test.before).ok());
        }
        auto document = TextDocument::make(url);
        if (test.opened) {
            ASSERT_TRUE(open(*document));
        }
        if (test.meanwhile)
            test.meanwhile(url);
        document->edit("mine");
        EXPECT_EQ(save(*document, test.operation), test.saved);
        EXPECT_EQ(file(), test.after);
        EXPECT_EQ(document->documentState(), test.state);
        EXPECT_EQ(document->hasUnsavedChanges(), !test.saved);
        // Only a conflict keeps the document's bytes beside the file.
        EXPECT_EQ(FileVersionStore::shared().unresolvedConflictVersionsOfItem(url).size(),
                  size_t(test.state & DocumentStateInConflict ? 1 : 0));
    }
}

TEST_F(DocumentTest, ItsOwnSavesFollowEachOtherWithoutConflict) {
    auto document = TextDocument::make(url);
    document->edit("one");
    ASSERT_TRUE(save(*document, SaveOperation::ForCreating));
    // Three saves asked for at once: each overwrites the version the one before it wrote.
    int saved = 0;
    for (const char* text : {"two", "three", "four"}) {
        document->edit(text);
        document->save(SaveOperation::ForOverwriting, [&](bool success) { saved += success; });
    }
    settle();
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(file(), "four");
    // A second document for the file reads what the first wrote last.
    auto reader = TextDocument::make(url);
    ASSERT_TRUE(open(*reader));
    EXPECT_EQ(reader->text, "four");
}

TEST_F(DocumentTest, AReadingFailureKeepsTheFileAndTheDocumentClosed) {
    for (const char* bytes : {"!unreadable", static_cast<const char*>(nullptr)}) {
        std::filesystem::remove(url);
        if (bytes) {
            ASSERT_TRUE(core::writeFileAtomically(url, bytes).ok());
        }
        auto document = TextDocument::make(url);
        core::LogCapture log;
        EXPECT_FALSE(open(*document));
        EXPECT_EQ(document->documentState(), unsigned(DocumentStateClosed));
        EXPECT_FALSE(document->hasContents());
        document->edit("mine");
        EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
        EXPECT_EQ(file(), bytes ? std::optional<std::string>(bytes) : std::nullopt);
    }
}

// Where the reading of a document waits until it is opened, or until the reading is asked to stop.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    // Whether it was opened, rather than the reading stopped.
    bool pass(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        return m_opened.wait(lock, stop, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_opened;
    bool m_open = false;
};

// A document of at most 1000 bytes, whose reading of them passes a gate first, when it has one.
class HeldDocument : public TextDocument {
public:
    static std::shared_ptr<HeldDocument> make(std::filesystem::path url, std::shared_ptr<Gate> gate = nullptr) {
        std::shared_ptr<HeldDocument> document(new HeldDocument(std::move(url)));
        document->m_gate = std::move(gate);
        return document;
    }

protected:
    explicit HeldDocument(std::filesystem::path url)
        : TextDocument(std::move(url)) {}

    ContentsReader contentsReader() const override {
        return [gate = m_gate](std::string bytes, std::stop_token stop) -> core::Result<Contents> {
            if (gate && !gate->pass(stop))
                return documentsError(kDocumentsErrorStopped, "stopped at the gate");
            return Contents(std::move(bytes));
        };
    }
    std::size_t maximumFileSize() const override { return 1000; }

private:
    std::shared_ptr<Gate> m_gate;
};

// What is not a plain file within the size is refused at once, said for what it is, and left as it
// is: a FIFO without a writer (opening it to read would wait for one for ever), a device that never
// ends, a folder, a file past the size, each also behind a link.
TEST_F(DocumentTest, OnlyAPlainFileWithinTheSizeIsRead) {
    const std::filesystem::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Files of zeros, taking no room on the disk.
    const auto fileOfSize = [this](const char* name, std::uintmax_t size) {
        const std::filesystem::path path = folder.path() / name;
        std::ofstream(path).close();
        std::filesystem::resize_file(path, size);
        return path;
    };
    const std::filesystem::path large = fileOfSize("large", 1001);
    const std::filesystem::path huge = fileOfSize("huge", std::uintmax_t(1) << 30);
    std::filesystem::create_directory(folder.path() / "folder");
    struct Case {
        std::filesystem::path target;
        std::string says;
    };
    const Case cases[] = {
        {fifo, "a FIFO"},
        {"/dev/zero", "a character device"},
        {folder.path() / "folder", "a folder"},
        {large, "larger than 1000 bytes"},
        {huge, "larger than 1000 bytes"},
    };
    for (const Case& test : cases) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(test.target.string() + (linked ? " behind a link" : ""));
            std::filesystem::remove(url);
            if (linked)
                std::filesystem::create_symlink(test.target, url);
            const std::filesystem::path opened = linked ? url : test.target;
            auto document = HeldDocument::make(opened);
            core::LogCapture log;
            EXPECT_FALSE(open(*document));
            ASSERT_TRUE(document->lastError());
            EXPECT_NE(document->lastError()->description.find(test.says), std::string::npos)
                << document->lastError()->description;
            document->edit("mine");
            EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
            EXPECT_EQ(std::filesystem::symlink_status(url).type(),
                      linked ? std::filesystem::file_type::symlink : std::filesystem::file_type::not_found);
        }
    }
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t(1) << 30);
    // The largest that is read.
    std::filesystem::resize_file(large, 1000);
    auto document = HeldDocument::make(large);
    EXPECT_TRUE(open(*document));
    EXPECT_EQ(document->text, std::string(1000, '\0'));
}

// While one document's bytes are being turned into its contents, which may take long for a large file,
// other documents open and save, and a changed document is written at termination; the long reading is
// stopped then, before the program goes on to its end. Readings asked for afterwards run as ever.
TEST_F(DocumentTest, ReadingOneDocumentHoldsUpNoOtherFileWork) {
    ASSERT_TRUE(core::writeFileAtomically(url, "slow").ok());
    const std::filesystem::path other = folder.path() / "other";
    ASSERT_TRUE(core::writeFileAtomically(other, "quick").ok());
    auto slow = HeldDocument::make(url, std::make_shared<Gate>());
    std::optional<bool> slowOpened;
    slow->open([&](bool success) { slowOpened = success; });

    auto quick = HeldDocument::make(other);
    std::optional<bool> quickOpened;
    quick->open([&](bool success) { quickOpened = success; });
    while (!quickOpened)
        loop.runUntilIdle();
    EXPECT_EQ(quickOpened, true);
    EXPECT_EQ(quick->text, "quick");
    quick->edit("saved meanwhile");
    std::optional<bool> saved;
    quick->save(SaveOperation::ForOverwriting, [&](bool success) { saved = success; });
    while (!saved)
        loop.runUntilIdle();
    EXPECT_EQ(saved, true);
    quick->edit("written at termination");
    EXPECT_FALSE(slowOpened);

    core::LogCapture log;
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    EXPECT_EQ(core::readTestFile(other).value(), "written at termination");
    EXPECT_TRUE(FileQueue::shared().isIdle()) << "the slow reading has ended";
    settle();
    EXPECT_EQ(slowOpened, false);
    ASSERT_TRUE(slow->lastError());
    EXPECT_EQ(slow->lastError()->code, kDocumentsErrorStopped);

    const auto gate = std::make_shared<Gate>();
    auto again = HeldDocument::make(url, gate);
    std::optional<bool> opened;
    again->open([&](bool success) { opened = success; });
    gate->open();
    settle();
    EXPECT_EQ(opened, true);
    EXPECT_EQ(again->text, "slow");
}

TEST_F(DocumentTest, ChangesCountUntilTheSaveThatCoversThem) {
    auto document = TextDocument::make(url);
    EXPECT_FALSE(document->hasUnsavedChanges());
    document->updateChangeCount(ChangeKind::Done);
    document->updateChangeCount(ChangeKind::Done);
    document->updateChangeCount(ChangeKind::Undone);
    EXPECT_TRUE(document->hasUnsavedChanges());
    document->updateChangeCount(ChangeKind::Undone);
    EXPECT_FALSE(document->hasUnsavedChanges());
    document->updateChangeCount(ChangeKind::Done);
    document->updateChangeCount(ChangeKind::Cleared);
    EXPECT_FALSE(document->hasUnsavedChanges());

    // A change made while a save runs is still to be saved afterwards.
    document->edit("first");
    document->save(SaveOperation::ForCreating, {});
    document->edit("second");
    settle();
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_EQ(file(), "first");
}

TEST_F(DocumentTest, AChangedDocumentSavesItselfSoonAfterAndAtTermination) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    auto document = TextDocument::make(url);
    ASSERT_TRUE(open(*document));
    document->edit("soon");
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay / 2));
    settle();
    EXPECT_EQ(file(), "old");
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay / 2));
    settle();
    EXPECT_EQ(file(), "soon");
    EXPECT_FALSE(document->hasUnsavedChanges());

    // At termination the file is written before the announcement returns.
    document->edit("at the end");
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    EXPECT_EQ(file(), "at the end");
    EXPECT_FALSE(document->hasUnsavedChanges());

    // A document that never read its file does not save itself over it.
    auto unread = TextDocument::make(url);
    unread->edit("never");
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay));
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    settle();
    EXPECT_EQ(file(), "at the end");
}

TEST_F(DocumentTest, AWriteFailingHalfWayKeepsTheOldFile) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    auto document = TextDocument::make(url);
    ASSERT_TRUE(open(*document));
    document->edit(std::string(4096, 'x'));
    {
        const core::FileSizeLimit limit(1000);
        core::LogCapture log;
        EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
    }
    EXPECT_EQ(file(), "old");
    EXPECT_TRUE(document->hasUnsavedChanges());
    // The next save, with room, writes it all.
    EXPECT_TRUE(save(*document, SaveOperation::ForOverwriting));
    EXPECT_EQ(file(), std::string(4096, 'x'));
}

TEST_F(DocumentTest, StateChangesAreAnnouncedWithTheDocumentAsSender) {
    auto document = TextDocument::make(url);
    std::vector<unsigned> states;
    const core::NotificationCenter::Observation observing = core::NotificationCenter::defaultCenter().addObserver(
        std::string(Document::kStateChangedNotification), document.get(),
        [&](const core::Notification&) { states.push_back(document->documentState()); });
    ASSERT_TRUE(save(*document, SaveOperation::ForCreating));
    ASSERT_TRUE(testing::writeAsAnotherProgram(url, "theirs"));
    document->edit("mine");
    core::LogCapture log;
    EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
    EXPECT_EQ(states, (std::vector<unsigned>{0, DocumentStateSavingError | DocumentStateInConflict}));
}

TEST_F(DocumentTest, AConflictKeepsTheDocumentsBytesAsAVersionUntilSettled) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    auto document = TextDocument::make(url);
    ASSERT_TRUE(open(*document));
    ASSERT_TRUE(testing::writeAsAnotherProgram(url, "theirs"));
    document->edit("mine");
    {
        core::LogCapture log;
        EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
    }
    FileVersionStore& versions = FileVersionStore::shared();
    const std::vector<FileVersion> kept = versions.unresolvedConflictVersionsOfItem(url);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(core::readTestFile(kept[0].url).value(), "mine");
    EXPECT_EQ(file(), "theirs");

    // Read again while the version waits, the document stays in conflict; once it is settled, not.
    auto reader = TextDocument::make(url);
    ASSERT_TRUE(open(*reader));
    EXPECT_EQ(reader->documentState(), unsigned(DocumentStateInConflict));
    ASSERT_TRUE(versions.setResolved(kept[0], true).ok());
    std::optional<bool> reverted;
    document->revert([&](bool success) { reverted = success; });
    settle();
    EXPECT_EQ(reverted, true);
    EXPECT_EQ(document->documentState(), unsigned(DocumentStateNormal));
    EXPECT_EQ(document->text, "theirs");
    ASSERT_TRUE(versions.removeOtherVersionsOfItem(url).ok());
}

// What is typed after the conflict arose is not dropped: the autosave and the save at termination,
// unable to write over the other copy's file, keep each state of the document as a version.
TEST_F(DocumentTest, ChangesMadeInConflictAreKeptAsVersions) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    auto document = TextDocument::make(url);
    ASSERT_TRUE(open(*document));
    ASSERT_TRUE(testing::writeAsAnotherProgram(url, "theirs"));
    core::LogCapture log;
    document->edit("mine");
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay));
    settle();
    ASSERT_TRUE(document->documentState() & DocumentStateInConflict);
    document->edit("mine, then more");
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay));
    settle();
    document->edit("mine, to the end");
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    std::vector<std::string> kept;
    for (const FileVersion& version : FileVersionStore::shared().unresolvedConflictVersionsOfItem(url))
        kept.push_back(core::readTestFile(version.url).value());
    EXPECT_EQ(kept, (std::vector<std::string>{"mine", "mine, then more", "mine, to the end"}));
    EXPECT_EQ(file(), "theirs");
    ASSERT_TRUE(FileVersionStore::shared().removeOtherVersionsOfItem(url).ok());
}

std::vector<std::string> keptVersionsOf(const std::filesystem::path& url) {
    std::vector<std::string> kept;
    for (const FileVersion& version : FileVersionStore::shared().unresolvedConflictVersionsOfItem(url))
        kept.push_back(core::readTestFile(version.url).value());
    return kept;
}

// Another program's hand on the file of an open document, seen at the next look at the watch: a new
// version is read again when nothing is unsaved, and meets the unsaved changes as a conflict otherwise;
// the document's own saves and a file that went away are no new version.
TEST_F(DocumentTest, AnotherProgramsChangeIsReadOrMeetsTheChangesNotSaved) {
    struct Case {
        const char* name;
        bool linked; // the document's file is a link to one in another folder
        bool edited; // "mine" is not saved when the other program's hand comes
        std::function<void(TextDocument&, const std::filesystem::path& file)> meanwhile;
        std::string text;
        std::optional<std::string> after;
        std::vector<std::string> kept;
        std::vector<unsigned> states;
    };
    const auto theirSave = [](TextDocument&, const std::filesystem::path& file) {
        EXPECT_TRUE(testing::writeInAnotherProcess(file, "theirs"));
    };
    const auto theirWriteInPlace = [](TextDocument&, const std::filesystem::path& file) {
        std::ofstream(file) << "theirs";
    };
    const auto ownSave = [this](TextDocument& document, const std::filesystem::path&) {
        EXPECT_TRUE(save(document, SaveOperation::ForOverwriting));
    };
    const auto removal = [](TextDocument&, const std::filesystem::path& file) {
        std::filesystem::remove(file);
    };
    const std::vector<unsigned> reread = {DocumentStateEditingDisabled, DocumentStateNormal};
    const unsigned conflict = DocumentStateSavingError | DocumentStateInConflict;
    const Case cases[] = {
        {"their save", false, false, theirSave, "theirs", "theirs", {}, reread},
        {"their write in place", false, false, theirWriteInPlace, "theirs", "theirs", {}, reread},
        {"their save through a link", true, false, theirSave, "theirs", "theirs", {}, reread},
        {"their save over changes not saved", false, true, theirSave, "mine", "theirs", {"mine"}, {conflict}},
        {"its own save", false, true, ownSave, "mine", "mine", {}, {}},
        {"a removal", false, false, removal, "old", std::nullopt, {}, {}},
    };
    const std::filesystem::path elsewhere = folder.path() / "elsewhere" / "set";
    std::filesystem::create_directories(elsewhere.parent_path());
    core::LogCapture log;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(url);
        const std::filesystem::path file = test.linked ? elsewhere : url;
        ASSERT_TRUE(core::writeFileAtomically(file, "old").ok());
        if (test.linked)
            std::filesystem::create_symlink(elsewhere, url);
        auto document = TextDocument::make(url);
        ASSERT_TRUE(open(*document));
        if (test.edited)
            document->edit("mine");
        const testing::StatesHeard heard(*document);
        test.meanwhile(*document, file);
        poll();
        EXPECT_EQ(document->text, test.text);
        EXPECT_EQ(this->file(), test.after);
        EXPECT_EQ(keptVersionsOf(file), test.kept);
        EXPECT_EQ(heard.states, test.states);
        ASSERT_TRUE(FileVersionStore::shared().removeOtherVersionsOfItem(file).ok());
    }
}

// Mend: once the folder of its file went, a document heard of nobody's change to the file any more,
// even with the folder back. The folder there again under its name is watched: what is in it is read,
// and another program's save after that too.
TEST_F(DocumentTest, AnotherProgramsChangeIsSeenAfterTheFolderCameBack) {
    const std::filesystem::path sets = folder.path() / "sets";
    const std::filesystem::path backup = folder.path() / "backup";
    const std::filesystem::path file = sets / "set.problemlist";
    struct Case {
        const char* name;
        std::function<void()> away, back; // a look between the two
        std::string cameBack;             // the text in the file once the folder is back
    };
    const Case cases[] = {
        {"removed, then a copy put back",
         [&] {
             std::filesystem::copy(sets, backup);
             std::filesystem::remove_all(sets);
         },
         [&] { std::filesystem::copy(backup, sets); }, "old"},
        {"replaced by another at once",
         {},
         [&] {
             std::filesystem::create_directories(backup);
             ASSERT_TRUE(core::writeFileAtomically(backup / file.filename(), "another").ok());
             std::filesystem::rename(sets, folder.path() / "aside");
             std::filesystem::rename(backup, sets);
         },
         "another"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const char* gone : {"sets", "backup", "aside"})
            std::filesystem::remove_all(folder.path() / gone);
        std::filesystem::create_directories(sets);
        ASSERT_TRUE(core::writeFileAtomically(file, "old").ok());
        auto document = TextDocument::make(file);
        ASSERT_TRUE(open(*document));
        if (test.away) {
            test.away();
            poll();
        }
        test.back();
        poll();
        EXPECT_EQ(document->text, test.cameBack);
        ASSERT_TRUE(testing::writeInAnotherProcess(file, "theirs"));
        poll();
        EXPECT_EQ(document->text, "theirs");
    }
}

// A new version that comes while the file is being read is read in its turn; edits made while the new
// version is being read are not dropped by it, but meet it as a conflict.
TEST_F(DocumentTest, NoChangeIsMissedOrDroppedWhileTheFileIsRead) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    const auto gate = std::make_shared<Gate>();
    auto document = HeldDocument::make(url, gate);
    std::optional<bool> opened;
    document->open([&](bool success) { opened = success; });
    // "old" is read and waits at the gate while the other program saves.
    FileQueue::shared().sync([] {});
    ASSERT_TRUE(testing::writeInAnotherProcess(url, "theirs"));
    pollWhileHeld();
    EXPECT_FALSE(opened);
    gate->open();
    settle();
    EXPECT_EQ(opened, true);
    EXPECT_EQ(document->text, "theirs");

    gate->close();
    ASSERT_TRUE(testing::writeInAnotherProcess(url, "theirs again"));
    pollWhileHeld();
    EXPECT_EQ(document->documentState(), unsigned(DocumentStateEditingDisabled));
    document->edit("mine");
    core::LogCapture log;
    gate->open();
    settle();
    EXPECT_EQ(document->text, "mine");
    EXPECT_EQ(file(), "theirs again");
    EXPECT_EQ(keptVersionsOf(url), std::vector<std::string>{"mine"});
    EXPECT_EQ(document->documentState(), unsigned(DocumentStateSavingError | DocumentStateInConflict));
    ASSERT_TRUE(FileVersionStore::shared().removeOtherVersionsOfItem(url).ok());
}

// Mend: a save wrote whatever the document held, so a document grown past the largest file its kind
// reads wrote a file it then refused to read. Such a save fails, whichever way it comes, and the file
// keeps the version it had; the changes wait for a save that fits.
TEST_F(DocumentTest, NothingLargerThanItReadsIsWritten) {
    ASSERT_TRUE(core::writeFileAtomically(url, "old").ok());
    auto document = HeldDocument::make(url);
    ASSERT_TRUE(open(*document));
    document->edit(std::string(1001, 'x'));
    core::LogCapture log;
    EXPECT_FALSE(save(*document, SaveOperation::ForOverwriting));
    ASSERT_TRUE(document->lastError());
    EXPECT_EQ(document->lastError()->code, kDocumentsErrorTooLarge);
    const std::string& why = document->lastError()->description;
    EXPECT_NE(why.find("it would be 1001 bytes, more than the 1000"), std::string::npos) << why;
    EXPECT_EQ(document->documentState(), unsigned(DocumentStateSavingError));
    EXPECT_TRUE(document->hasUnsavedChanges());
    loop.advanceBy(core::fromSeconds(Document::kAutosaveDelay));
    core::NotificationCenter::defaultCenter().post(std::string(core::kApplicationWillTerminateNotification));
    settle();
    EXPECT_EQ(file(), "old");

    const std::filesystem::path created = folder.path() / "new";
    auto large = HeldDocument::make(created);
    large->edit(std::string(1001, 'x'));
    EXPECT_FALSE(save(*large, SaveOperation::ForCreating));
    EXPECT_FALSE(std::filesystem::exists(created));

    document->edit(std::string(1000, 'x'));
    EXPECT_TRUE(save(*document, SaveOperation::ForOverwriting));
    EXPECT_EQ(file(), std::string(1000, 'x'));
    EXPECT_EQ(document->documentState(), unsigned(DocumentStateNormal));
}

} // namespace
} // namespace documents
