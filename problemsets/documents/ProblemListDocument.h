#pragma once

#include "model/Expr.h"
#include "problemsets/documents/QVDocument.h"

#include <memory>
#include <vector>

namespace zm {

using ProblemList = std::vector<ExprPtr>;

// A problem set: the ordered problems of one file, kept in memory, edited one change at a time. The
// file is the set's text (ProblemSetText); bytes that are not UTF-8 are not a problem set, nor is a
// file larger than kLargestSet: reading them fails, so the document never writes over such a file. Nor
// does it write one: a set grown past kLargestSet is not saved, and its file keeps the version last
// saved.
// Reading runs off the main thread, and so does freeing a list that was read, whoever lets go of it
// last: a large set takes longer than a frame. A set read with a byte-order mark is written with one.
//
// Problems are held by identity: finding, replacing and deleting compare the very object, so two
// problems with the same text are two entries. Every read replaces the list object; whoever holds the
// old one keeps the old problems.
//
// Main thread only.
class ProblemListDocument : public QVDocument {
public:
    // The largest set file read, and written: room for a hundred thousand problems of the kind players
    // type, while the most problems a file this large can hold are still read in seconds and held in
    // memory.
    static constexpr std::size_t kLargestSet = std::size_t(4) << 20;

    static std::string filenameExtension() { return "problemlist"; }
    // The localised "ProblemSet".
    static std::string defaultFilenamePrefix();

    // A document for the file at `url`; it has no list until it is read.
    static std::shared_ptr<ProblemListDocument> create(std::filesystem::path url);

    // The problems in file order; null until the document has been read.
    const std::shared_ptr<ProblemList>& problems() const { return m_problems; }
    void setProblems(std::shared_ptr<ProblemList> problems) { m_problems = std::move(problems); }

    size_t totalProblems() const { return m_problems ? m_problems->size() : 0; }
    // Null past the end.
    ExprPtr problemAtIndex(size_t index) const;
    // Each of these counts one change when it changes the list.
    void addProblem(ExprPtr problem);
    // Removes that very problem; nothing when the set does not hold it.
    void deleteProblem(const ExprPtr& problem);
    // Puts `replacement` in the place of that very `original`, or at the end when the set does not hold
    // it (a new problem has none); nothing without a replacement.
    void replaceProblem(const ExprPtr& original, ExprPtr replacement);

    // The file's bytes for what the document holds.
    std::string text() const;

    // What a set's bytes hold: an error for bytes that are not UTF-8, and for a reading stopped before
    // its end (`stop`).
    struct ReadSet {
        std::shared_ptr<ProblemList> problems;
        bool byteOrderMark = false;
    };
    static core::Result<ReadSet> problemsOf(std::string_view bytes, const std::stop_token& stop = {});

protected:
    using QVDocument::QVDocument;

    std::string contentsForType(std::string_view type) override;
    ContentsReader contentsReader() const override;
    std::size_t maximumFileSize() const override { return kLargestSet; }
    core::Status loadFromContents(Contents contents, std::string_view type) override;

private:
    ProblemList& list();

    std::shared_ptr<ProblemList> m_problems;
    bool m_byteOrderMark = false;
};

} // namespace zm
