/*
 * Runs the playground screen for one topic: it binds outlets and named actions, puts the
 * playground view, the top bars and the progression view on screen, lays out the Undo/Restart/Help
 * bar and starts a first problem. Each problem comes from the topic stats data controller. A
 * bag-free copy is kept for Restart, and the problem itself goes to the playground view and to a
 * history manager that drives Undo and Restart. The play area is recomputed on every layout and
 * whenever the expression keyboard is attached or removed. As the playground's delegate, the
 * controller forwards step messages to the history manager and checks for completion when an
 * animation ends.
 */
#include "shell/playground/PlaygroundViewController.h"

#include "platform/core/Localization.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/keyboard/ExprInputViewController.h"
#include "playground/views/GenericView.h"
#include "shell/app/AppDelegate.h"
#include "shell/container/ContainerViewController.h"
#include "shell/playground/HistoryManager.h"
#include "shell/topics/TopicStatsDataController.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// The playground area: where it starts, how wide and how high it is with help closed.
struct PlaygroundArea {
    // Top-left corner of the spacing rect handed to the playground view.
    core::Point origin;
    // Height before the open help panel shortens it in makeSpacingRect.
    float height;
};
// The phone width comes from the view's bounds at layout time. With a 100-point help panel the
// height becomes 240 - 50 = 190.
constexpr PlaygroundArea kPhoneArea{{0, 40}, 240};
// The width is fixed at kTabletAreaWidth. With a 300-point help panel the height becomes 568 -
// (300 - 100) = 368.
constexpr PlaygroundArea kTabletArea{{0, 100}, 568};
constexpr float kTabletAreaWidth = 1024;
// On a tablet the open help panel takes this much less from the area than its height.
constexpr float kTabletHelpOverlap = 100;

// The top-right bar's buttons: the gap between them (and after the last), their top and height.
struct TopRightBar {
    float gap;
    // Measured from the top of the bar view itself.
    float buttonY;
    float buttonHeight;
};
// With titles 40, 60 and 40 wide, the phone bar is 3 * 16 + 140 = 188 wide.
constexpr TopRightBar kPhoneBar{16, 25, 35};
constexpr TopRightBar kTabletBar{24, 13, 75};

// The keyboard panel's height, and how long it takes to rise.
constexpr float kPhoneKeyboardHeight = 129;
constexpr float kTabletKeyboardHeight = 214;
// In seconds, passed as the animation duration.
constexpr double kKeyboardSlideDuration = 0.375;

// Floors for font shrinking, as fractions of the title font: the new-problem button, the Topics
// button and the two mastery-panel buttons.
constexpr float kNewProblemMinimumScale = 0.4f;
constexpr float kHomeMinimumScale = 0.5f;
constexpr float kMasteryButtonMinimumScale = 0.5f;

bool isTablet() {
    return ui::Device::current().isTablet();
}

// A title's width in the button's font, raised to a whole point.
float titleWidth(const ui::Button& button, std::string_view title) {
    // A measured 37.2 becomes 38, so the frame is never narrower than the text.
    return std::ceil(gfx::measureText(title, button.titleLabel().font()).width);
}

// A null button is ignored, so an outlet that never got bound does no harm.
void fitTitleToWidth(ui::Button* button, float minimumScale) {
    if (!button)
        return;
    button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    button->titleLabel().setMinimumScaleFactor(minimumScale);
}

} // namespace

// Owned by a shared_ptr from the start because self() relies on shared_from_this.
std::shared_ptr<PlaygroundViewController> PlaygroundViewController::create() {
    return std::shared_ptr<PlaygroundViewController>(new PlaygroundViewController);
}

PlaygroundViewController::PlaygroundViewController() = default;
PlaygroundViewController::~PlaygroundViewController() = default;

// Gives delegates an owning pointer of the derived type.
std::shared_ptr<PlaygroundViewController> PlaygroundViewController::self() {
    return std::static_pointer_cast<PlaygroundViewController>(shared_from_this());
}

// The top bars and the completion banner are taken off the screen and put back, so they are bound
// strongly. Buttons and the progression view are bound weakly and read through accessors that may
// return null. The base class binds its own outlets last.
void PlaygroundViewController::connectOutlets(ui::Outlets& outlets) {
    outlets.strong("playgroundView", m_playgroundView);
    outlets.strong("topRightView", m_topRightView);
    outlets.strong("topLeftView", m_topLeftView);
    outlets.weak("progressionView", m_progressionView);
    outlets.weak("restartButton", m_restartButton);
    outlets.weak("undoButton", m_undoButton);
    outlets.weak("helpButton", m_helpButton);
    outlets.weak("genProblemButton", m_genProblemButton);
    outlets.weak("homeButton", m_homeButton);
    outlets.strong("masteryView", m_masteryView);
    outlets.strong("helpView", m_helpView);
    outlets.strong("topicNameLabel", m_topicNameLabel);
    outlets.strong("topicHelpTextLabel", m_topicHelpTextLabel);
    outlets.strong("completionBannerView", m_completionBannerView);
    outlets.strong("nextTopicButton", m_nextTopicButton);
    outlets.strong("practiceMoreButton", m_practiceMoreButton);
    outlets.strong("masteryTopicLabel", m_masteryTopicLabel);
    outlets.strong("masteryLabel", m_masteryLabel);
    TopicViewController::connectOutlets(outlets);
}

// Each closure captures a raw this, so it must not outlive the controller. Unknown names fall
// through to the base class.
std::function<void()> PlaygroundViewController::actionNamed(std::string_view name) {
    if (name == "hitRandom:")
        return [this] { hitRandom(); };
    if (name == "hitUndo:")
        return [this] { hitUndo(); };
    if (name == "hitRestart:")
        return [this] { hitRestart(); };
    if (name == "hitHome:")
        return [this] { hitHome(); };
    if (name == "hitHelp:")
        return [this] { hitHelp(); };
    if (name == "hitContinue:")
        return [this] { hitContinue(); };
    if (name == "hitStayHere:")
        return [this] { hitStayHere(); };
    return TopicViewController::actionNamed(name);
}

void PlaygroundViewController::viewDidLoad() {
    TopicViewController::viewDidLoad();
    m_showingCompleted = false;
    // The manager gets the playground view plus the Undo and Restart buttons it switches on and
    // off.
    m_historyManager = std::make_unique<HistoryManager>(m_playgroundView, m_undoButton, m_restartButton);
    if (m_playgroundView) {
        // The area is set before the delegates are attached, so the first problem is placed in it.
        updatePlayArea();
        m_playgroundView->setPlayDelegate(self());
        // The veil and the highlights take the background's tint of this moment.
        if (const std::shared_ptr<ContainerViewController> container = containerVC())
            m_playgroundView->setVeilColor(container->getPixelColor());
        m_playgroundView->setContainerInputDelegate(self());
        // The highlight keeps only the veil's hue. A veil with hue 0.6 gives {0.6, 1, 1, 1}
        // whatever its saturation.
        core::HSBA tint = m_playgroundView->veilColor().hsba();
        m_playgroundView->setHighlightColor(core::Color::fromHSB({tint.hue, 1, 1, 1}));
    }
    // The banner starts off the screen; the strong outlet keeps it alive while it is detached.
    if (m_completionBannerView)
        m_completionBannerView->removeFromSuperview();
    const std::shared_ptr<ui::View>& screen = view();
    // Added in this order, so the progression view lies above the bars and the playground view. A
    // null weak outlet is skipped.
    for (std::shared_ptr<ui::View> part : {std::shared_ptr<ui::View>(m_playgroundView), m_topRightView,
                                           m_topLeftView, std::shared_ptr<ui::View>(progressionView())}) {
        if (part)
            screen->addSubview(std::move(part));
    }
    fitTitleToWidth(genProblemButton().get(), kNewProblemMinimumScale);
    if (m_practiceMoreButton)
        m_practiceMoreButton->setTitle(core::localized("Practice More"));
    if (const std::shared_ptr<ui::Button> home = homeButton()) {
        home->setTitle(core::localized("Topics"));
        fitTitleToWidth(home.get(), kHomeMinimumScale);
    }
    finishViewDidLoad();
}

void PlaygroundViewController::finishViewDidLoad() {
    // The topic ID is set only when a topic exists, but the delegate is always attached.
    if (const std::shared_ptr<TopicProgressionView> progression = progressionView()) {
        if (topic())
            progression->setTopicID(topic()->topicID());
        progression->setDelegate(self());
    }
    fitTitleToWidth(m_practiceMoreButton.get(), kMasteryButtonMinimumScale);
    fitTitleToWidth(m_nextTopicButton.get(), kMasteryButtonMinimumScale);
    // hitRandom comes after the bar layout, so the first problem opens with the bar already
    // placed.
    layoutTopRightBar();
    hitRandom();
}

// Sizes the bar to fit the measured titles and pins it to the right edge. Buttons run left to
// right, each one gap past the previous right edge. In the phone case of 40, 60 and 40, Undo spans
// 0–40, Restart starts at 56, and Help starts at 132 and ends at 172. That leaves a 16-point gap
// inside the 188-point bar.
void PlaygroundViewController::layoutTopRightBar() {
    const std::shared_ptr<ui::Button> undo = undoButton();
    const std::shared_ptr<ui::Button> restart = restartButton();
    const std::shared_ptr<ui::Button> help = helpButton();
    // If any of the four views is missing, the bar keeps its loaded layout.
    if (!m_topRightView || !undo || !restart || !help)
        return;
    const std::string undoTitle = core::localized("Undo");
    const std::string restartTitle = core::localized("Restart");
    const std::string helpTitle = core::localized("Help");
    const std::string stopTitle = core::localized("Stop");
    const float undoWidth = titleWidth(*undo, undoTitle);
    const float restartWidth = titleWidth(*restart, restartTitle);
    // The Help button keeps its size when it turns into Stop.
    const float helpWidth = std::max(titleWidth(*help, helpTitle), titleWidth(*help, stopTitle));

    const TopRightBar bar = isTablet() ? kTabletBar : kPhoneBar;
    const float barWidth = 3 * bar.gap + undoWidth + restartWidth + helpWidth;
    m_topRightView->setFrame(
        {view()->bounds().width() - barWidth, 0, barWidth, m_topRightView->frame().height()});
    undo->setFrame({0, bar.buttonY, undoWidth, bar.buttonHeight});
    restart->setFrame({viewPointAtPosition(*undo, AnchorMiddleRight).x + bar.gap, bar.buttonY, restartWidth,
                       bar.buttonHeight});
    help->setFrame({viewPointAtPosition(*restart, AnchorMiddleRight).x + bar.gap, bar.buttonY, helpWidth,
                    bar.buttonHeight});
    undo->setTitle(undoTitle);
    restart->setTitle(restartTitle);
    help->setTitle(helpTitle);
}

// The animated flag is ignored.
void PlaygroundViewController::viewDidAppear(bool) {
    // Asking marks the topic viewed: help opens on the first visit only, also across launches.
    if (topic() && TopicStatsDataController::sharedInstance().topicTotallyFresh(topic()->topicID()))
        hitHelp();
}

void PlaygroundViewController::viewDidLayoutSubviews() {
    // The area is refreshed first, so the refit below uses the new bounds.
    updatePlayArea();
    if (const std::shared_ptr<TopicProgressionView> progression = progressionView())
        progression->organizeBottom(view()->bounds().width());
    // A solved problem stays where it is, and so does an expression under a modal playground, which
    // has laid itself out over it.
    if (!isComplete() && !(m_playgroundView && m_playgroundView->modalVisible()))
        refitExpression();
}

// Resets the pivot, then resizes the main playground and animates it to its final state.
void PlaygroundViewController::refitExpression() {
    if (!m_playgroundView)
        return;
    m_playgroundView->resetPivotPoint();
    if (const std::shared_ptr<PlaygroundMain>& main = m_playgroundView->mainPlayground()) {
        main->resizeToFit();
        main->moveToFinalStateAnimated(true);
    }
}

void PlaygroundViewController::updatePlayArea() {
    if (!m_playgroundView)
        return;
    // Kept to tell afterwards whether the free area lost any of its earlier space.
    const core::Rect before = m_playgroundView->freeArea();
    // Without a keyboard the frame is left alone; removeChildInputViewController resets it to full
    // bounds.
    if (m_inputVC)
        m_playgroundView->setFrame(frameAbove(*m_inputVC));
    m_playgroundView->setSpacingRect(makeSpacingRect());
    m_playgroundView->setUncoveredRect(makeUncoveredRect());
    // A modal playground laid itself out in the area it opened in; where a panel has since come over
    // part of that, it is laid out again in what is left.
    const std::shared_ptr<Playground>& modal = m_playgroundView->modalPlayground();
    // When a keyboard rises, the free area shrinks and no longer contains the old one, so the
    // modal is refitted. When the keyboard leaves, the area grows and the modal stays put.
    if (modal && !m_playgroundView->freeArea().contains(before)) {
        m_playgroundView->resetPivotPoint();
        modal->fitIntoFreeArea();
    }
}

std::vector<std::shared_ptr<ui::View>> PlaygroundViewController::barViews() const {
    // The help panel hides what lies under it as the bars do.
    return {m_topLeftView, m_topRightView, progressionView(), m_helpView};
}

// Each visible, attached bar is converted into playground coordinates. One whose middle lies above
// the playground's middle pushes the top down; any other pulls the bottom up. For bounds 0–600
// with a bar over 0–60 and one over 550–600, the result starts at y 60 and is 490 high. It is null
// when no bar overlaps, and the height is clamped at 0 when bars meet.
core::Rect PlaygroundViewController::makeUncoveredRect() const {
    if (!m_playgroundView)
        return core::Rect::null();
    const core::Rect bounds = m_playgroundView->bounds();
    float top = bounds.minY();
    float bottom = bounds.maxY();
    bool covered = false;
    for (const std::shared_ptr<ui::View>& bar : barViews()) {
        if (!bar || !bar->superview() || bar->isHidden())
            continue;
        const core::Rect over = bar->convertRectToView(bar->bounds(), m_playgroundView.get());
        if (!over.intersects(bounds))
            continue;
        covered = true;
        if (over.midY() < bounds.midY())
            top = std::max(top, over.maxY());
        else
            bottom = std::min(bottom, over.minY());
    }
    if (!covered)
        return core::Rect::null();
    return {bounds.minX(), top, bounds.width(), std::max(0.0f, bottom - top)};
}

core::Rect PlaygroundViewController::makeSpacingRect() {
    const float helpHeight = isHelpVisible() ? m_helpView->bounds().height() : 0;
    if (isTablet()) {
        // A help panel shorter than 100 points makes this negative, so the area grows taller than
        // 568.
        const float shortening = isHelpVisible() ? helpHeight - kTabletHelpOverlap : 0;
        return {kTabletArea.origin, {kTabletAreaWidth, kTabletArea.height - shortening}};
    }
    return {kPhoneArea.origin, {view()->bounds().width(), kPhoneArea.height - helpHeight / 2}};
}

// Clears help, mastery, the banner and any pending celebration before asking for a problem. With
// no topic or no problem, the old expression stays but the completed flag is already false.
void PlaygroundViewController::hitRandom() {
    hideHelp();
    hideMastery();
    if (m_completionBannerView)
        m_completionBannerView->removeFromSuperview();
    if (const std::shared_ptr<ui::Button> help = helpButton())
        help->setEnabled(true);
    // A celebration still on its way would land on the next problem.
    dropPendingCompletion();
    // Read before it is cleared, to choose the transition below.
    const bool solvedProblemShowing = m_showingCompleted;
    m_showingCompleted = false;
    applySwitchToMaster();
    if (!topic())
        return;
    const ExprPtr problem =
        TopicStatsDataController::sharedInstance().generateProblemForTopic(topic()->topicID());
    if (!problem)
        return;
    m_problemCounted = false;
    if (const std::shared_ptr<TopicProgressionView> progression = progressionView())
        progression->setInProgress(true);
    resetNewProblemButton();
    startProblem(problem);
    // After a solved problem the move to the next one is animated. Otherwise a pending switch to
    // master is finished.
    if (solvedProblemShowing)
        animateToNextProblem();
    else if (m_switchToMaster)
        finishSwitchToMaster();
}

void PlaygroundViewController::startProblem(ExprPtr problem) {
    // The stored copy is detached from any bag; a null problem stores null.
    m_currentProblem = problem ? problem->copyWithBag(nullptr) : nullptr;
    if (m_playgroundView) {
        m_playgroundView->setNewProblem(problem);
        m_playgroundView->enableTouchInput();
    }
    if (m_historyManager)
        m_historyManager->startedNewProblem(problem);
}

void PlaygroundViewController::hitRestart() {
    // The completion state is cleared before the problem restarts, so the old solve does not carry
    // over.
    clearCompletion();
    // The stored copy itself goes to the playground; a fresh copy is kept in its place.
    startProblem(m_currentProblem);
}

void PlaygroundViewController::hitUndo() {
    clearCompletion();
    if (m_playgroundView)
        m_playgroundView->enableTouchInput();
    if (m_historyManager)
        m_historyManager->undo();
}

void PlaygroundViewController::hitHome() {
    hideHelp();
    // A move to master that no new problem applied yet is kept for the next visit.
    applySwitchToMaster();
    if (const std::shared_ptr<ContainerViewController> container = containerVC())
        container->goHome();
}

void PlaygroundViewController::difficultyChanged() {
    // A fresh problem at the new difficulty replaces the current one.
    hitRandom();
}

void PlaygroundViewController::addChildInputViewController(
    const std::shared_ptr<ExprInputViewController>& controller) {
    // Only one keyboard at a time; a second one, or a null, is ignored.
    if (m_inputVC || !controller)
        return;
    addChildViewController(controller);
    const std::shared_ptr<ui::View>& screen = view();
    const std::shared_ptr<ui::View>& keyboard = controller->view();
    screen->addSubview(keyboard);
    const float height = isTablet() ? kTabletKeyboardHeight : kPhoneKeyboardHeight;
    const core::Size size = screen->bounds().size;
    // Starts just below the bottom edge. On a 568-high phone screen it rises from y 568 to 439
    // over 0.375 seconds.
    keyboard->setFrame({0, size.height, size.width, height});
    ui::animate({.duration = kKeyboardSlideDuration}, [&] {
        keyboard->setFrame({0, size.height - height, size.width, height});
    });
    // The top bars are hidden while typing: the expression may use the room they leave.
    for (const std::shared_ptr<ui::View>& bar : {m_topRightView, m_topLeftView}) {
        if (bar)
            bar->removeFromSuperview();
    }
    // Set before updatePlayArea, which limits the frame only while a keyboard is attached.
    m_inputVC = controller;
    if (m_playgroundView) {
        updatePlayArea();
        refitExpression();
    }
    controller->didMoveToParentViewController(this);
}

core::Rect PlaygroundViewController::frameAbove(ExprInputViewController& keyboard) {
    const std::shared_ptr<ui::View>& screen = view();
    // The keyboard view is a direct subview of the screen, so its frame is already in screen
    // coordinates.
    float top = keyboard.view()->frame().minY();
    if (const std::shared_ptr<ui::Label> refusal = keyboard.refusalLabel(); refusal && !refusal->isHidden())
        top = std::min(top, refusal->convertRectToView(refusal->bounds(), screen.get()).minY());
    return {0, 0, screen->bounds().width(), top};
}

void PlaygroundViewController::removeChildInputViewController(
    const std::shared_ptr<ExprInputViewController>& controller) {
    // A keyboard that was never attached (a second one, turned away) takes nothing with it.
    if (!controller || controller != m_inputVC)
        return;
    // Standard child removal order: announce, detach the view, then unlink the controller.
    controller->willMoveToParentViewController(nullptr);
    controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
    m_inputVC = nullptr;
    const std::shared_ptr<ui::View>& screen = view();
    for (const std::shared_ptr<ui::View>& bar : {m_topLeftView, m_topRightView}) {
        if (bar)
            screen->addSubview(bar);
    }
    if (m_playgroundView) {
        // Back to full bounds, since updatePlayArea sets no frame without a keyboard.
        m_playgroundView->setFrame(screen->bounds());
        updatePlayArea();
        refitExpression();
    }
}

bool PlaygroundViewController::respondsTo(PlaygroundMessage message) const {
    // Answers true for exactly the eight messages listed and declines every other.
    switch (message) {
    case PlaygroundMessage::WillExecuteStep:
    case PlaygroundMessage::ExecutedStep:
    case PlaygroundMessage::DidErrorStep:
    case PlaygroundMessage::PresentedModalPlayground:
    case PlaygroundMessage::DismissedModalPlayground:
    case PlaygroundMessage::DidExponentCombineStep:
    case PlaygroundMessage::AnimationComplete:
    case PlaygroundMessage::TouchBegan:
        return true;
    default:
        return false;
    }
}

void PlaygroundViewController::willExecuteStep(const std::shared_ptr<Step>& step, const ExprPtr& expr) {
    // Sent before the step runs, together with its expression.
    if (m_historyManager)
        m_historyManager->willExecuteStep(step, expr);
}

void PlaygroundViewController::executedStep(const std::shared_ptr<Step>& step) {
    if (!m_historyManager)
        return;
    m_historyManager->executedStep(step);
    // Undo and Restart stay off while the help demonstration plays.
    if (isHelpVisible())
        m_historyManager->disableButtons();
}

void PlaygroundViewController::didErrorStep() {
    // Without an application delegate the error passes silently.
    if (AppDelegate* application = AppDelegate::shared())
        application->playAlert();
}

void PlaygroundViewController::touchBegan() {
    // Any touch on the playground closes the help panel.
    hideHelp();
}

void PlaygroundViewController::animationComplete() {
    // Completion is checked only once an animation has finished.
    checkComplete();
}

} // namespace zm
