/*
 * Runs a problem set as a row of problems played one at a time; apart from the document, its only
 * state is the index of the problem played. setDocument and skipToProblemIndex set the index, and
 * the arrows move it by one within 0 to count - 1. Each change goes through updateState, which
 * starts a copy of the problem at the index and refreshes the arrows, the label and the name
 * button. finishViewDidLoad sizes the Undo and Restart bar from topRightBar and the measured
 * titles, and hitHome hands the same document to a new list screen.
 */
#include "problemsets/playgrounds/ListPlaygroundViewController.h"

#include "platform/core/Format.h"
#include "platform/core/Localization.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "playground/PlaygroundView.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "shell/container/ContainerViewController.h"
#include "shell/screens/ScreenFactory.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// The margin between and after the bar's buttons, their top and their height.
constexpr ListPlaygroundViewController::TopRightBar kPhoneBar{0, 0, 25, 35};
// topRightBar overwrites the first two fields, so only buttonY and buttonHeight come from these.
constexpr ListPlaygroundViewController::TopRightBar kTabletBar{0, 0, 13, 75};
// The gap between Undo and Restart, and again after Restart, on each device.
constexpr float kPhoneMargin = 16;
constexpr float kTabletMargin = 24;

// Rounded up to whole points, so the button is at least as wide as its measured title.
float titleWidth(const ui::Button& button, std::string_view title) {
    return std::ceil(gfx::measureText(title, button.titleLabel().font()).width);
}

} // namespace

// Undo starts at x 0, then come a margin, Restart, and a margin to the bar's right end; there is
// no margin before Undo. For titles 40 and 60 wide on a phone: width 2 * 16 + 40 + 60 = 132,
// restartX 40 + 16 = 56; on a tablet 148 and 64.
ListPlaygroundViewController::TopRightBar ListPlaygroundViewController::topRightBar(float undoWidth,
                                                                                    float restartWidth, bool tablet) {
    const float margin = tablet ? kTabletMargin : kPhoneMargin;
    TopRightBar bar = tablet ? kTabletBar : kPhoneBar;
    bar.width = 2 * margin + undoWidth + restartWidth;
    bar.restartX = undoWidth + margin;
    return bar;
}

std::shared_ptr<ListPlaygroundViewController> ListPlaygroundViewController::spawnFromXib() {
    // Null when the object built from the interface file is not of this class.
    return std::dynamic_pointer_cast<ListPlaygroundViewController>(zm::spawnFromXib(kInterfaceName, kInterfaceName));
}

std::shared_ptr<ListPlaygroundViewController> ListPlaygroundViewController::create() {
    // Built with new because the constructor is protected, which std::make_shared cannot reach.
    return std::shared_ptr<ListPlaygroundViewController>(new ListPlaygroundViewController);
}

ListPlaygroundViewController::ListPlaygroundViewController() = default;

// Fills this class's outlets, then hands the rest to the base.
void ListPlaygroundViewController::connectOutlets(ui::Outlets& outlets) {
    outlets.strong("bottomView", m_bottomView);
    outlets.strong("problemListNameButton", m_problemListNameButton);
    outlets.strong("leftButton", m_leftButton);
    outlets.strong("rightButton", m_rightButton);
    outlets.strong("problemIndexLabel", m_problemIndexLabel);
    PlaygroundViewController::connectOutlets(outlets);
}

// Maps the interface's arrow actions to hitLeft and hitRight; any other name goes to the base. The
// lambdas capture this without owning it.
std::function<void()> ListPlaygroundViewController::actionNamed(std::string_view name) {
    if (name == "hitLeft:")
        return [this] { hitLeft(); };
    if (name == "hitRight:")
        return [this] { hitRight(); };
    return PlaygroundViewController::actionNamed(name);
}

void ListPlaygroundViewController::viewDidLoad() {
    PlaygroundViewController::viewDidLoad();
    // A document set before the view loaded could not add the bottom view then, since updateState
    // adds it only once the view is loaded; this second call does.
    updateState();
}

void ListPlaygroundViewController::viewDidAppear(bool) {}

void ListPlaygroundViewController::finishViewDidLoad() {
    const std::shared_ptr<ui::View>& bar = topRightView();
    const std::shared_ptr<ui::Button> undo = undoButton();
    const std::shared_ptr<ui::Button> restart = restartButton();
    // Lays out nothing if any of the three views is missing.
    if (!bar || !undo || !restart)
        return;
    const std::string undoTitle = core::localized("Undo");
    const std::string restartTitle = core::localized("Restart");
    const float undoWidth = titleWidth(*undo, undoTitle);
    const float restartWidth = titleWidth(*restart, restartTitle);
    const TopRightBar layout = topRightBar(undoWidth, restartWidth, ui::Device::current().isTablet());
    // x is the view's width less the bar's, so the bar's right edge meets the view's; the bar's
    // height stays as loaded.
    bar->setFrame({view()->bounds().width() - layout.width, 0, layout.width, bar->frame().height()});
    undo->setFrame({0, layout.buttonY, undoWidth, layout.buttonHeight});
    restart->setFrame({layout.restartX, layout.buttonY, restartWidth, layout.buttonHeight});
    undo->setTitle(undoTitle);
    restart->setTitle(restartTitle);
    // Keeps the bar above the view's other subviews.
    view()->bringSubviewToFront(*bar);
}

std::vector<std::shared_ptr<ui::View>> ListPlaygroundViewController::barViews() const {
    std::vector<std::shared_ptr<ui::View>> bars = PlaygroundViewController::barViews();
    bars.push_back(m_bottomView);
    return bars;
}

void ListPlaygroundViewController::setDocument(std::shared_ptr<ProblemListDocument> document) {
    // A null document is stored but leaves the index and the views as they were.
    m_document = std::move(document);
    if (!m_document)
        return;
    // A new set starts at its first problem.
    m_problemIndex = 0;
    if (m_problemListNameButton)
        m_problemListNameButton->setTitle(m_document->displayName());
    updateState();
}

void ListPlaygroundViewController::skipToProblemIndex(size_t index) {
    // A row of a list that is out of date may lie past the end: the last problem is the nearest.
    const size_t count = m_document ? m_document->totalProblems() : 0;
    // Clamps to the last problem; with no problems the index is 0, so count - 1 never wraps. For
    // example, 7 in a set of 5 gives 4, shown as "5/5".
    m_problemIndex = count == 0 ? 0 : std::min(index, count - 1);
    updateState();
}

void ListPlaygroundViewController::updateState() {
    if (m_document) {
        // The bottom bar is added only once the view exists; viewDidLoad calls this again for a
        // document set earlier.
        if (m_bottomView && isViewLoaded())
            view()->addSubview(m_bottomView);
        if (m_problemListNameButton)
            m_problemListNameButton->setTitle(m_document->displayName());
    }
    const size_t count = m_document ? m_document->totalProblems() : 0;
    if (count > 0) {
        if (const ExprPtr problem = m_document->problemAtIndex(m_problemIndex))
            startProblem(problem->copyWithBag(nullptr));
        // Left is on past the first problem, right before the last, and the label counts from 1:
        // index 2 of 5 gives both on and "3/5".
        if (m_leftButton)
            m_leftButton->setEnabled(m_problemIndex > 0);
        if (m_rightButton)
            m_rightButton->setEnabled(m_problemIndex + 1 < count);
        if (m_problemIndexLabel)
            m_problemIndexLabel->setText(core::format("%zu/%zu", m_problemIndex + 1, count));
        return;
    }
    // No document or no problems: both arrows off, the playground emptied, "0/0".
    for (const std::shared_ptr<ui::Button>& arrow : {m_leftButton, m_rightButton}) {
        if (arrow)
            arrow->setEnabled(false);
    }
    if (playgroundView())
        playgroundView()->clear();
    if (m_problemIndexLabel)
        m_problemIndexLabel->setText("0/0");
}

void ListPlaygroundViewController::hitLeft() {
    if (m_problemIndex == 0)
        return;
    --m_problemIndex;
    updateState();
}

void ListPlaygroundViewController::hitRight() {
    const size_t count = m_document ? m_document->totalProblems() : 0;
    // Compares m_problemIndex + 1 rather than count - 1, so an empty set (count 0) does not wrap
    // around.
    if (m_problemIndex + 1 >= count)
        return;
    ++m_problemIndex;
    updateState();
}

void ListPlaygroundViewController::hitHome() {
    const std::shared_ptr<ContainerViewController> container = containerVC();
    std::shared_ptr<ProblemListViewController> set = ProblemListViewController::spawnFromXib();
    if (!container || !set)
        return;
    set->setContainerVC(container);
    set->setDocument(m_document);
    container->zoomOutToTopicVC(std::move(set));
}

} // namespace zm
