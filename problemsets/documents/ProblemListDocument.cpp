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
    if (!m_problems)
        m_problems = std::make_shared<ProblemList>();
    return *m_problems;
}

ExprPtr ProblemListDocument::problemAtIndex(size_t index) const {
    return index < totalProblems() ? (*m_problems)[index] : nullptr;
}

void ProblemListDocument::addProblem(ExprPtr problem) {
    list().push_back(std::move(problem));
    updateChangeCount(documents::ChangeKind::Done);
}

void ProblemListDocument::deleteProblem(const ExprPtr& problem) {
    if (!m_problems)
        return;
    const auto found = std::find(m_problems->begin(), m_problems->end(), problem);
    if (found == m_problems->end())
        return;
    m_problems->erase(found);
    updateChangeCount(documents::ChangeKind::Done);
}

void ProblemListDocument::replaceProblem(const ExprPtr& original, ExprPtr replacement) {
    if (!replacement)
        return;
    ProblemList& problems = list();
    const auto found = original ? std::find(problems.begin(), problems.end(), original) : problems.end();
    if (found != problems.end())
        *found = std::move(replacement);
    else
        problems.push_back(std::move(replacement));
    updateChangeCount(documents::ChangeKind::Done);
}

std::string ProblemListDocument::textOf(const ProblemList* problems) {
    return problems ? ProblemSetText::write(*problems) : std::string();
}

core::Result<std::shared_ptr<ProblemList>> ProblemListDocument::problemsOf(std::string_view bytes) {
    std::optional<ProblemList> problems = ProblemSetText::read(bytes);
    if (!problems)
        return documents::documentsError(documents::kDocumentsErrorUnreadable,
                                         "the file is not text in UTF-8, so not a problem set");
    return documents::FileQueue::shared().freedOnQueue(std::make_unique<ProblemList>(std::move(*problems)));
}

std::string ProblemListDocument::contentsForType(std::string_view) {
    return textOf(m_problems.get());
}

documents::Document::ContentsReader ProblemListDocument::contentsReader() const {
    return [](std::string bytes) -> core::Result<Contents> {
        core::Result<std::shared_ptr<ProblemList>> read = problemsOf(bytes);
        if (!read)
            return read.error();
        return Contents(std::move(*read));
    };
}

core::Status ProblemListDocument::loadFromContents(Contents contents, std::string_view) {
    m_problems = std::any_cast<std::shared_ptr<ProblemList>>(std::move(contents));
    return {};
}

} // namespace zm
