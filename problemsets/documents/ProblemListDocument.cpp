/*
 * Keeps a problem set's problems in a shared list that the first edit creates, writes that list as
 * the file's text through ProblemSetText, and reads bytes back into a new list. contentsReader
 * gives the document framework a function that runs problemsOf on the file's bytes. The list it
 * yields is wrapped so that it is freed on the file queue. loadFromContents then swaps that list
 * and its byte-order flag in. Each edit that changes the list counts one change through
 * updateChangeCount.
 */
#include "problemsets/documents/ProblemListDocument.h"

#include "JTMathParser/ProblemSetText.h"
#include "platform/core/Localization.h"
#include "platform/documents/FileQueue.h"

#include <algorithm>

namespace zm {

std::string ProblemListDocument::defaultFilenamePrefix() {
    return core::localized("ProblemSet");
}

std::shared_ptr<ProblemListDocument> ProblemListDocument::create(std::filesystem::path url) {
    return std::shared_ptr<ProblemListDocument>(new ProblemListDocument(std::move(url)));
}

ProblemList& ProblemListDocument::list() {
    // An edit before any read starts from an empty list; a later read replaces this object rather
    // than filling it.
    if (!m_problems)
        m_problems = std::make_shared<ProblemList>();
    return *m_problems;
}

ExprPtr ProblemListDocument::problemAtIndex(size_t index) const {
    // totalProblems is 0 without a list, so the list is only dereferenced when it exists and the
    // index is in range.
    return index < totalProblems() ? (*m_problems)[index] : nullptr;
}

void ProblemListDocument::addProblem(ExprPtr problem) {
    list().push_back(std::move(problem));
    updateChangeCount(documents::ChangeKind::Done);
}

void ProblemListDocument::deleteProblem(const ExprPtr& problem) {
    if (!m_problems)
        return;
    // std::find compares the shared pointers, so only that very object matches; another problem
    // with the same text is left alone.
    const auto found = std::find(m_problems->begin(), m_problems->end(), problem);
    if (found == m_problems->end())
        return;
    m_problems->erase(found);
    updateChangeCount(documents::ChangeKind::Done);
}

void ProblemListDocument::replaceProblem(const ExprPtr& original, ExprPtr replacement) {
    // A null replacement leaves the list untouched and counts no change.
    if (!replacement)
        return;
    ProblemList& problems = list();
    // A null original skips the search and lands on end(), so the replacement is appended.
    const auto found = original ? std::find(problems.begin(), problems.end(), original) : problems.end();
    if (found != problems.end())
        *found = std::move(replacement);
    else
        problems.push_back(std::move(replacement));
    updateChangeCount(documents::ChangeKind::Done);
}

std::string ProblemListDocument::text() const {
    // Without a list the text is empty, so a set saved before it was ever read writes an empty
    // file.
    return m_problems ? ProblemSetText::write(*m_problems, m_byteOrderMark) : std::string();
}

core::Result<ProblemListDocument::ReadSet> ProblemListDocument::problemsOf(std::string_view bytes,
                                                                           const std::stop_token& stop) {
    std::optional<ProblemSetText::Set> set = ProblemSetText::read(bytes, stop);
    // ProblemSetText::read yields nothing for bytes that are not UTF-8, and this becomes the
    // unreadable error.
    if (!set)
        return documents::documentsError(documents::kDocumentsErrorUnreadable,
                                         "the file is not text in UTF-8, so not a problem set");
    // Checked after the read as well, so a set that was read while a stop was requested is dropped
    // as stopped, not loaded.
    if (stop.stop_requested())
        return documents::documentsError(documents::kDocumentsErrorStopped, "the reading was stopped");
    // The list is passed through freedOnQueue, so its last owner frees it on the file queue rather
    // than on the main thread.
    return ReadSet{documents::FileQueue::shared().freedOnQueue(std::make_unique<ProblemList>(std::move(set->problems))),
                   set->byteOrderMark};
}

std::string ProblemListDocument::contentsForType(std::string_view) {
    return text();
}

documents::Document::ContentsReader ProblemListDocument::contentsReader() const {
    // The reader captures nothing from the document, so it can run away from the main thread; an
    // error from problemsOf is passed on unchanged.
    return [](std::string bytes, std::stop_token stop) -> core::Result<Contents> {
        core::Result<ReadSet> read = problemsOf(bytes, stop);
        if (!read)
            return read.error();
        return Contents(std::move(*read));
    };
}

core::Status ProblemListDocument::loadFromContents(Contents contents, std::string_view) {
    // Contents holds the ReadSet built by the reader above; std::any_cast throws std::bad_any_cast
    // if it holds another type.
    ReadSet read = std::any_cast<ReadSet>(std::move(contents));
    m_problems = std::move(read.problems);
    m_byteOrderMark = read.byteOrderMark;
    // An empty Status is success; loading itself cannot fail once the bytes have been read.
    return {};
}

} // namespace zm
