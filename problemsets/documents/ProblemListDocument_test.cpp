/*
 * Drives the problem-set document through the document framework on a main loop whose clock only
 * moves when told to. Files go into a temporary folder and are opened, saved and reverted. Each
 * helper calls settle after the asynchronous call and returns what its callback reported. The
 * cases cover bytes that read as problems and write back, the size limit, refusal of bytes that
 * are not UTF-8, saving through a symbolic link, a save before any read, edits that compare the
 * very object, and each read replacing the list object.
 */
#include "platform/core/testsupport/TestFiles.h"
#include "problemsets/documents/ProblemListDocument.h"

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/documents/testing/DocumentTesting.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

class ProblemListDocumentTest : public ::testing::Test {
protected:
    void settle() { documents::testing::settle(loop); }

    // An unreadable file gives nullopt, so comparing it with the expected bytes fails instead of
    // throwing.
    std::optional<std::string> file() const {
        core::Result<std::string> read = core::readTestFile(url);
        return read ? std::optional<std::string>(*read) : std::nullopt;
    }

    // `opened` stays false if the callback never runs during settle, so an open that never
    // finishes counts as a failure.
    bool open(ProblemListDocument& document) {
        bool opened = false;
        document.open([&](bool success) { opened = success; });
        settle();
        return opened;
    }

    bool save(ProblemListDocument& document, documents::SaveOperation operation) {
        bool saved = false;
        document.save(operation, [&](bool success) { saved = success; });
        settle();
        return saved;
    }

    // Each problem's description is its text form; indices below totalProblems always give a
    // problem.
    static std::vector<std::string> texts(const ProblemListDocument& document) {
        std::vector<std::string> forms;
        for (size_t i = 0; i < document.totalProblems(); ++i)
            forms.push_back(document.problemAtIndex(i)->description());
        return forms;
    }

    // The clock is manual, so autosave timers fire only when a test advances it, as the UTF-8 test
    // does.
    core::MainLoop loop{std::make_shared<core::ManualClock>()};
    core::TemporaryFolder folder;
    // The folder is fresh for each test, so every test starts without this file.
    std::filesystem::path url = folder.path() / "Set.problemlist";
};

// The file's bytes, the problems they read as, and the bytes the next save writes.
TEST_F(ProblemListDocumentTest, FileBytesReadAsProblemsAndWriteBack) {
    // A sum that reads as "1234567x + 1234567x + ...", were it short enough to be read.
    std::string longSum = "1234567x";
    // Each term adds 9 bytes to the 8 of "1234567x", and the loop ends with the text one term
    // longer than kLongestText.
    while (longSum.size() <= ExprTextReader::kLongestText)
        longSum += "+1234567x";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> problems;
        std::string written;
    };
    const Case cases[] = {
        {"empty file", "", {}, ""},
        {"two problems", "x + 1\n2 * y\n", {"x + 1", "2 * y"}, "x + 1\n2 * y\n"},
        {"last line without its line feed", "x + 1\n2 * y", {"x + 1", "2 * y"}, "x + 1\n2 * y\n"},
        {"blank lines dropped", "\n\nx + 1\n\n\n2 * y\n\n", {"x + 1", "2 * y"}, "x + 1\n2 * y\n"},
        {"typed text in the expression's own form", "x+3=5\n", {"x + 3 = 5"}, "x + 3 = 5\n"},
        {"an unreadable line kept byte for byte", "3+\n((x\n", {"3+", "((x"}, "3+\n((x\n"},
        {"carriage returns end lines", "x + 1\r2 * y\r", {"x + 1", "2 * y"}, "x + 1\n2 * y\n"},
        {"carriage return and line feed end one line", "x + 1\r\n\r\n2 * y\r\n", {"x + 1", "2 * y"},
         "x + 1\n2 * y\n"},
        {"a line with a NUL kept byte for byte", std::string("3\0+4\n", 5), {std::string("3\0+4", 4)},
         std::string("3\0+4\n", 5)},
        {"a number past 32 bits kept as typed", "99999999999999999999999999 + 1\n",
         {"99999999999999999999999999 + 1"}, "99999999999999999999999999 + 1\n"},
        {"a huge exponent kept as typed", "1e308*x\n", {"1e308*x"}, "1e308*x\n"},
        {"a coefficient past 32 bits kept as typed", "2147483648x\n", {"2147483648x"}, "2147483648x\n"},
        {"a line whose text form would read as another kept as typed", "$03\n-ee9\n", {"$03", "-ee9"},
         "$03\n-ee9\n"},
        {"the largest 32-bit number read", "2147483647+1\n", {"2147483647 + 1"}, "2147483647 + 1\n"},
        {"a line of blanks is a problem", "x\n  \n", {"x", "  "}, "x\n  \n"},
        {"text beyond ASCII", "é + 1\n", {"é + 1"}, "é + 1\n"},
        {"a byte-order mark is no part of the first problem and stays", "\xEF\xBB\xBFx+1\ny\n", {"x + 1", "y"},
         "\xEF\xBB\xBFx + 1\ny\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}, "\xEF\xBB\xBF"},
        {"a byte-order mark further on is text", "x\n\xEF\xBB\xBFy\n", {"x", "\xEF\xBB\xBFy"},
         "x\n\xEF\xBB\xBFy\n"},
        {"a first problem beginning with the mark's character goes behind a mark", "\n\xEF\xBB\xBFy\n",
         {"\xEF\xBB\xBFy"}, "\xEF\xBB\xBF\xEF\xBB\xBFy\n"},
        {"a line longer than the reader takes kept as typed", longSum + "\n", {longSum}, longSum + "\n"},
    };
    // Each case writes its bytes, opens a fresh document, compares the problems read, then saves
    // and compares the bytes written.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(core::writeFileAtomically(url, test.bytes).ok());
        auto document = ProblemListDocument::create(url);
        // A document has no list before its file is read.
        EXPECT_FALSE(document->problems());
        ASSERT_TRUE(open(*document));
        EXPECT_EQ(texts(*document), test.problems);
        // Counts a change without editing, so the save writes text() for the problems as they were
        // read.
        document->updateChangeCount(documents::ChangeKind::Done);
        // ForOverwriting writes over the file that was just read.
        ASSERT_TRUE(save(*document, documents::SaveOperation::ForOverwriting));
        EXPECT_EQ(file(), test.written);
    }
}

// Mend: a line of megabytes of letters took seconds to read, and one of 6.4 MB was never read to its
// end, holding up every other set's reading meanwhile. Lines of megabytes are kept as typed without
// being read as expressions.
TEST_F(ProblemListDocumentTest, LinesOfMegabytesAreKeptAsTypedUnread) {
    std::string letters;
    // One line of 3,000,000 letters, in steps of 10 bytes.
    while (letters.size() < 3'000'000)
        letters += "abcdefghij";
    std::string noise;
    // "#\0#" is three bytes, one a NUL, repeated until the line is at least 1 MiB long, with no
    // line feed inside.
    while (noise.size() < (1 << 20))
        noise += std::string("#\0#", 3);
    const std::string bytes = letters + "\n" + noise + "\n";
    ASSERT_TRUE(core::writeFileAtomically(url, bytes).ok());
    auto document = ProblemListDocument::create(url);
    ASSERT_TRUE(open(*document));
    EXPECT_EQ(texts(*document), (std::vector<std::string>{letters, noise}));
    document->updateChangeCount(documents::ChangeKind::Done);
    ASSERT_TRUE(save(*document, documents::SaveOperation::ForOverwriting));
    // Both huge lines come back byte for byte, each ended by its line feed.
    EXPECT_EQ(file(), bytes);
}

// A set file of the largest size is read; one byte more and it is refused unread, and kept.
TEST_F(ProblemListDocumentTest, ASetPastTheLargestIsRefusedUnread) {
    // kLargestSet is 4 << 20 = 4,194,304 bytes; the case one byte larger must be refused.
    for (const size_t size : {ProblemListDocument::kLargestSet, ProblemListDocument::kLargestSet + 1}) {
        SCOPED_TRACE(size);
        // Zeros, taking no room on the disk: one line of NULs.
        std::ofstream(url).close();
        // resize_file fills the empty file with zero bytes, so there is no line feed and the whole
        // file is one line.
        std::filesystem::resize_file(url, size);
        auto document = ProblemListDocument::create(url);
        core::LogCapture log;
        const bool opened = open(*document);
        // Only the file at exactly the limit opens.
        EXPECT_EQ(opened, size == ProblemListDocument::kLargestSet);
        if (!opened) {
            ASSERT_TRUE(document->lastError());
            // EFBIG is the errno for a file too large, which is what the refusal reports.
            EXPECT_EQ(document->lastError()->code, EFBIG);
        }
        // The file read holds one problem, its single line of NULs; a refused file leaves the
        // document with no list at all.
        EXPECT_EQ(document->totalProblems(), opened ? 1u : 0u);
        // The refused file keeps its size, so a failed open writes nothing.
        EXPECT_EQ(std::filesystem::file_size(url), size);
    }
}

TEST_F(ProblemListDocumentTest, BytesThatAreNotUtf8AreRefusedAndKept) {
    // 0xFF and 0xFE never occur in UTF-8, so the second line makes the whole file unreadable.
    const std::string bytes = "x + 1\n\xff\xfe y\n";
    ASSERT_TRUE(core::writeFileAtomically(url, bytes).ok());
    auto document = ProblemListDocument::create(url);
    core::LogCapture log;
    EXPECT_FALSE(open(*document));
    EXPECT_FALSE(document->problems());
    // Whatever the screens do next, the file stays as it was.
    document->replaceProblem(nullptr, ExprTextReader::parseString("x"));
    EXPECT_FALSE(save(*document, documents::SaveOperation::ForOverwriting));
    // Advancing past the autosave delay lets any autosave run before the file is checked.
    loop.advanceBy(core::fromSeconds(documents::Document::kAutosaveDelay));
    settle();
    EXPECT_EQ(file(), bytes);
}

// A set that is a link to a set elsewhere stays a link: each save replaces the set it leads to.
TEST_F(ProblemListDocumentTest, ASetThatIsALinkIsSavedThroughIt) {
    const std::filesystem::path target = folder.path() / "elsewhere" / "Real.problemlist";
    std::filesystem::create_directories(target.parent_path());
    ASSERT_TRUE(core::writeFileAtomically(target, "x\n").ok());
    // The set's own path is a symbolic link to the file in the subfolder.
    std::filesystem::create_symlink(target, url);
    auto document = ProblemListDocument::create(url);
    ASSERT_TRUE(open(*document));
    // Two saves in a row show that the link survives more than one save.
    for (const char* problem : {"y", "z"}) {
        document->addProblem(ExprTextReader::parseString(problem));
        ASSERT_TRUE(save(*document, documents::SaveOperation::ForOverwriting)) << problem;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(url));
    // Each save went through the link, so the target holds the original problem and both
    // additions.
    EXPECT_EQ(core::readTestFile(target).value(), "x\ny\nz\n");
}

TEST_F(ProblemListDocumentTest, ANewSetSavedBeforeItWasReadIsAnEmptyFile) {
    auto document = ProblemListDocument::create(url);
    // Saving for creation before any read writes text() of an empty document.
    ASSERT_TRUE(save(*document, documents::SaveOperation::ForCreating));
    EXPECT_EQ(file(), "");
    EXPECT_EQ(document->totalProblems(), 0u);
    // With no list, index 0 is already past the end and gives null.
    EXPECT_EQ(document->problemAtIndex(0), nullptr);
}

// Each edit, what the list holds after it, and whether it counted a change.
TEST_F(ProblemListDocumentTest, EditsCompareTheVeryProblemAndCountOneChangeEach) {
    // x, otherX and stranger read the same text but are distinct objects; stranger is never put in
    // the set.
    const ExprPtr x = ExprTextReader::parseString("x");
    const ExprPtr otherX = ExprTextReader::parseString("x");
    const ExprPtr y = ExprTextReader::parseString("y");
    const ExprPtr z = ExprTextReader::parseString("z");
    const ExprPtr stranger = ExprTextReader::parseString("x");
    struct Case {
        const char* name;
        std::function<void(ProblemListDocument&)> edit;
        std::vector<ExprPtr> after;
        bool counted;
    };
    const Case cases[] = {
        {"adding", [&](ProblemListDocument& d) { d.addProblem(z); }, {x, otherX, y, z}, true},
        {"deleting one of two equal problems", [&](ProblemListDocument& d) { d.deleteProblem(otherX); }, {x, y}, true},
        {"deleting a problem not in the set", [&](ProblemListDocument& d) { d.deleteProblem(stranger); },
         {x, otherX, y}, false},
        {"replacing in place", [&](ProblemListDocument& d) { d.replaceProblem(otherX, z); }, {x, z, y}, true},
        {"replacing nothing appends", [&](ProblemListDocument& d) { d.replaceProblem(nullptr, z); },
         {x, otherX, y, z}, true},
        {"replacing a stranger appends", [&](ProblemListDocument& d) { d.replaceProblem(stranger, z); },
         {x, otherX, y, z}, true},
        {"replacing by nothing", [&](ProblemListDocument& d) { d.replaceProblem(x, nullptr); }, {x, otherX, y}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto document = ProblemListDocument::create(url);
        // Each case starts from {x, otherX, y} put in through setProblems, which counts no change,
        // so hasUnsavedChanges reflects the edit alone.
        document->setProblems(std::make_shared<ProblemList>(ProblemList{x, otherX, y}));
        test.edit(*document);
        EXPECT_EQ(*document->problems(), test.after);
        // The edit counted a change exactly when it changed the list.
        EXPECT_EQ(document->hasUnsavedChanges(), test.counted);
    }
}

TEST_F(ProblemListDocumentTest, EveryReadReplacesTheListObject) {
    ASSERT_TRUE(core::writeFileAtomically(url, "x\n").ok());
    auto document = ProblemListDocument::create(url);
    ASSERT_TRUE(open(*document));
    // Holding the first list keeps it alive after the revert.
    const std::shared_ptr<ProblemList> held = document->problems();
    ASSERT_TRUE(core::writeFileAtomically(url, "y\nz\n").ok());
    bool reverted = false;
    // Revert reads the rewritten file into the document again.
    document->revert([&](bool success) { reverted = success; });
    settle();
    ASSERT_TRUE(reverted);
    EXPECT_NE(document->problems(), held);
    // The old list still holds its one problem; the read built a new list rather than refilling
    // this one.
    EXPECT_EQ(held->size(), 1u);
    EXPECT_EQ(texts(*document), (std::vector<std::string>{"y", "z"}));
}

TEST(QVDocument, NamesAndExtensionsOfTheKinds) {
    EXPECT_EQ(QVDocument::filenameExtension(), "qvs");
    EXPECT_EQ(QVDocument::defaultFilenamePrefix(), "NewFile");
    EXPECT_EQ(ProblemListDocument::filenameExtension(), "problemlist");
    EXPECT_EQ(ProblemListDocument::defaultFilenamePrefix(), "ProblemSet");
    // Only the last extension is dropped, so "My.Set.problemlist" shows as "My.Set".
    EXPECT_EQ(QVDocument::displayNameFromURL("/a/My.Set.problemlist"), "My.Set");
    EXPECT_EQ(ProblemListDocument::create("/a/b/Algebra.problemlist")->displayName(), "Algebra");
}

} // namespace
} // namespace zm
