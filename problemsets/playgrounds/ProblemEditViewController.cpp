/*
 * Edits one problem of a set on top of the quick playground's typing. viewDidLoad shows a copy of
 * the problem being changed, and viewDidAppear opens the keyboard. Every change to the typed text
 * records the expression, or null once the text is emptied, through setCurrentProblem. Done hands
 * the original and the recorded problem to the document's replaceProblem; Done and Cancel both end
 * on a new list screen of the same document.
 */
#include "problemsets/playgrounds/ProblemEditViewController.h"

#include "JTMathParser/ExprTextReader.h"
#include "playground/PlaygroundView.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "shell/container/ContainerViewController.h"
#include "shell/screens/ScreenFactory.h"

namespace zm {

std::shared_ptr<ProblemEditViewController> ProblemEditViewController::spawnFromXib() {
    return std::dynamic_pointer_cast<ProblemEditViewController>(zm::spawnFromXib(kInterfaceName, kInterfaceName));
}

std::shared_ptr<ProblemEditViewController> ProblemEditViewController::create() {
    return std::shared_ptr<ProblemEditViewController>(new ProblemEditViewController);
}

ProblemEditViewController::ProblemEditViewController() = default;

void ProblemEditViewController::viewDidLoad() {
    QuickPlaygroundViewController::viewDidLoad();
    // Shows a copy, so nothing done on screen touches the object the set holds.
    if (m_originalProblem && playgroundView())
        playgroundView()->setNewProblem(m_originalProblem->copyWithBag(nullptr));
}

void ProblemEditViewController::viewDidAppear(bool) {
    hitEdit();
}

std::optional<std::string> ProblemEditViewController::initialText() {
    // Always returns a string, never nullopt: empty for a new problem or an over-long one.
    std::string text = m_originalProblem ? m_originalProblem->description() : std::string();
    // The keyboard lays out and reads its whole text again at every key: a line of megabytes would
    // hold the screen for seconds each time.
    if (text.size() > ExprTextReader::kLongestText)
        text.clear();
    return text;
}

void ProblemEditViewController::updateInputWithExpr(const ExprPtr& expr, bool readable) {
    QuickPlaygroundViewController::updateInputWithExpr(expr, readable);
    setCurrentProblem(expr);
}

void ProblemEditViewController::clearExprInput() {
    QuickPlaygroundViewController::clearExprInput();
    setCurrentProblem(nullptr);
}

void ProblemEditViewController::cancelInput() {
    returnToSet();
}

void ProblemEditViewController::finishInput() {
    // The original is null for a new problem, which the tests show added at the end; a null
    // current problem leaves the set as it was.
    if (m_document)
        m_document->replaceProblem(m_originalProblem, currentProblem());
    returnToSet();
}

void ProblemEditViewController::returnToSet() {
    const std::shared_ptr<ContainerViewController> container = containerVC();
    // Builds a fresh screen rather than reusing the one held in m_problemListViewController;
    // without a container nothing happens.
    std::shared_ptr<ProblemListViewController> set = ProblemListViewController::spawnFromXib();
    if (!container || !set)
        return;
    set->setContainerVC(container);
    set->setDocument(m_document);
    container->popToTopicVC(std::move(set));
}

} // namespace zm
