/*
 * Hosts the game's screens over a hue-turned background and a bubble layer wider than the screen.
 * viewDidLoad builds the stack from the back: the background from the nib's glkView outlet, then
 * the bubble layer, then the home screen's view. It also derives the starting position m_perc from
 * the topic stored under AlgebraTopicState, and setColorPerc then turns the background and slides
 * the bubbles as that position changes. On first appearance, with "en" first among the preferred
 * languages, a tutorial spawned from IntroStoryboard becomes m_mainVC while the home screen stays
 * a hidden child.
 */
#include "shell/container/ContainerViewController.h"

#include "platform/core/Localization.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/View.h"
#include "shell/app/AppDelegate.h"
#include "shell/container/BackgroundView.h"
#include "shell/container/BubbleView.h"
#include "shell/screens/HomeScreen.h"
#include "shell/screens/ScreenFactory.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

namespace zm {

namespace {

constexpr std::string_view kSeenIntroKey = "seenIntro";

} // namespace

std::shared_ptr<ContainerViewController> ContainerViewController::create() {
    // Construction goes straight into a shared_ptr because makeHomeScreen and viewDidAppear hand
    // the screens shared_from_this(), which needs the container to be owned by one.
    std::shared_ptr<ContainerViewController> container(new ContainerViewController);
    container->setNibName("ContainerViewController");
    return container;
}

ContainerViewController::ContainerViewController() = default;
ContainerViewController::~ContainerViewController() = default;

void ContainerViewController::connectOutlets(ui::Outlets& outlets) {
    // Held weakly, so glkView() can yield null; every use in these files checks for that before
    // drawing or measuring.
    outlets.weak("glkView", m_glkView);
    ViewController::connectOutlets(outlets);
}

std::shared_ptr<HomeScreen> ContainerViewController::makeHomeScreen() {
    std::shared_ptr<HomeScreen> home = spawnFromStoryboard<HomeScreen>("HomeStoryboard");
    if (home)
        home->setContainerVC(std::static_pointer_cast<ContainerViewController>(shared_from_this()));
    return home;
}

void ContainerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const std::shared_ptr<ui::View>& containerView = view();
    core::UserDefaults& defaults = core::UserDefaults::standard();

    std::shared_ptr<HomeScreen> home = makeHomeScreen();
    if (home)
        addChildViewController(home);

    // With no entry the home screen gets a topic with an empty id, and the search below matches
    // nothing, leaving index at 0.
    const std::optional<std::string> lastTopic = defaults.stringForKey(AlgebraTopicState);
    if (home)
        home->setStartingTopic(Topic(lastTopic.value_or("")));
    const std::vector<Topic>& topics = TopicStatsDataController::sharedInstance().topics();
    // An id that matches no topic also leaves index at 0; if ids repeated, the last match would
    // win.
    size_t index = 0;
    for (size_t i = 0; i < topics.size(); ++i) {
        if (lastTopic && topics[i].topicID() == *lastTopic)
            index = i;
    }
    // The divisor is one more than the topic count, so positions stay below 1. With nine topics
    // the fourth (index 3) starts at 3 / 10 = 0.3 and the ninth at 0.8.
    m_perc = double(index) / double(topics.size() + 1);

    if (home) {
        m_mainVC = home;
        home->view()->setFrame(screenFrame());
        containerView->addSubview(home->view());
        home->didMoveToParentViewController(this);
    }

    setupBackground();

    const core::Size size = containerView->bounds().size;
    // The layer is wider than the screen by the parallax share, which is 0.6 when none is stored,
    // so 1.6 times the width; setColorPerc slides it left into that extra width as the position
    // grows.
    m_bubbleView = BubbleView::create({0, 0, size.width * (1 + parallaxShare()), size.height});
    containerView->addSubview(m_bubbleView);

    // In front of the bubbles.
    if (home)
        containerView->addSubview(home->view());
}

void ContainerViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (m_mainVC)
        m_mainVC->view()->setFrame(screenFrame());
    // -1 never matches a position, so the background is drawn again for the same one.
    const double perc = m_perc;
    m_perc = -1;
    // setColorPerc also places the bubble layer again for the new bounds.
    setColorPerc(float(perc));
}

bool ContainerViewController::shouldShowIntro() const {
    if (core::UserDefaults::standard().boolForKey(kSeenIntroKey))
        return false;
    // Only an exact "en" first counts: "en-GB" first, or English second, shows no tutorial.
    const std::vector<std::string>& languages = core::Localization::main().preferredLanguages();
    return !languages.empty() && languages.front() == "en";
}

void ContainerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Hides the home screen before anything is drawn, the tutorial comes over it.
    if (shouldShowIntro() && m_mainVC)
        m_mainVC->view()->setAlpha(0);
}

void ContainerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!shouldShowIntro())
        return;
    std::shared_ptr<TopicViewController> intro = spawnFromStoryboard<TopicViewController>("IntroStoryboard");
    if (!intro) {
        // Without a tutorial to show, the home screen must not stay hidden, and the tutorial is still
        // owed to the player.
        if (m_mainVC)
            m_mainVC->view()->setAlpha(1);
        return;
    }
    // The seen flag is written only when there is no application delegate or its watched() is
    // true; otherwise shouldShowIntro stays true and the tutorial comes again next launch.
    if (const AppDelegate* application = AppDelegate::shared(); !application || application->watched()) {
        core::UserDefaults& defaults = core::UserDefaults::standard();
        defaults.setBool(true, kSeenIntroKey);
        defaults.synchronize();
    }
    // The home screen made at load stays a child, transparent underneath, for the rest of the run.
    intro->setContainerVC(std::static_pointer_cast<ContainerViewController>(shared_from_this()));
    // From here viewDidLayoutSubviews and viewWillAppear act on the tutorial rather than the home
    // screen.
    m_mainVC = intro;
    addChildViewController(intro);
    intro->view()->setFrame(screenFrame());
    view()->addSubview(intro->view());
    intro->didMoveToParentViewController(this);
}

core::Rect ContainerViewController::screenFrame() {
    // Children are framed to the background view; the container's bounds are used only when the
    // background is gone.
    if (const std::shared_ptr<BackgroundView> background = glkView())
        return background->frame();
    return view()->bounds();
}

core::Point ContainerViewController::screenCenter() {
    const core::Rect frame = screenFrame();
    return {frame.midX(), frame.midY()};
}

} // namespace zm
