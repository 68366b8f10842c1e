/*
 * Runs the information screen. The interface file wires outlets and button actions by name through
 * connectOutlets and actionNamed, and the view's load, layout and appearance set up the
 * background, the scroll size and, on a phone, the fade mask. Each button handler does one of four
 * things: opens an address outside the game, pushes a web screen onto the container, presents a
 * modal screen, or changes saved state. Every address comes from the shared InfoAddresses.
 * Navigation goes through containerVC, so the handlers that need a container do nothing without
 * one.
 */
#include "shell/info/InfoViewController.h"

#include "platform/core/Localization.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"
#include "shell/container/ContainerViewController.h"
#include "shell/info/InfoAddresses.h"
#include "shell/info/LicensesViewController.h"
#include "shell/info/MoreAppsViewController.h"
#include "shell/screens/ScreenFactory.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

namespace zm {

namespace {

// The button area's first content size, until the first layout pass sets the device's.
constexpr float kLoadedContentHeight = 420;

// The fade of the button area's top and bottom edges: transparent at the edge, opaque a tenth in.
const std::vector<float> kMaskLocations{0, 0.1f, 0.9f, 1};

} // namespace

std::shared_ptr<InfoViewController> InfoViewController::spawnFromStoryboard() {
    return zm::spawnFromStoryboard<InfoViewController>("InfoStoryboard");
}

// Uses new because the constructor is protected, which rules out make_shared; the object must
// still be owned by a shared_ptr, since hitEmail calls shared_from_this.
std::shared_ptr<InfoViewController> InfoViewController::create() {
    return std::shared_ptr<InfoViewController>(new InfoViewController);
}

InfoViewController::InfoViewController() = default;

void InfoViewController::connectOutlets(ui::Outlets& outlets) {
    outlets.weak("homeButton", m_homeButton);
    outlets.weak("scrollView", m_scrollView);
    outlets.strong("backgroundImageView", m_backgroundImageView);
    outlets.strong("scrollViewContainer", m_scrollViewContainer);
    TopicViewController::connectOutlets(outlets);
}

// A linear search of a fixed table whose names keep the interface file's trailing colon. The
// returned function holds a raw this, so it must not run after the controller is gone. Unknown
// names go to the base class.
std::function<void()> InfoViewController::actionNamed(std::string_view name) {
    const std::pair<std::string_view, void (InfoViewController::*)()> actions[] = {
        {"hitEmail:", &InfoViewController::hitEmail},
        {"hitSubscribe:", &InfoViewController::hitSubscribe},
        {"hitShare:", &InfoViewController::hitShare},
        {"hitMoreApps:", &InfoViewController::hitMoreApps},
        {"hitRate:", &InfoViewController::hitRate},
        {"hitWebsite:", &InfoViewController::hitWebsite},
        {"hitDone:", &InfoViewController::hitDone},
        {"hitResetProgress:", &InfoViewController::hitResetProgress},
        {"hitLicenses:", &InfoViewController::hitLicenses},
    };
    for (const auto& [actionName, action] : actions) {
        if (actionName == name)
            return [this, method = action] { (this->*method)(); };
    }
    return TopicViewController::actionNamed(name);
}

void InfoViewController::viewDidLoad() {
    TopicViewController::viewDidLoad();
    // The background as it is now; it does not follow later changes.
    if (const std::shared_ptr<ContainerViewController> container = containerVC()) {
        if (m_backgroundImageView)
            m_backgroundImageView->setImage(container->bigBlurBackgroundImage());
    }
    if (const std::shared_ptr<ui::ScrollView> scroll = scrollView()) {
        // The width is 0 when the container outlet is unset.
        const float width = m_scrollViewContainer ? m_scrollViewContainer->bounds().width() : 0;
        scroll->setContentSize({width, kLoadedContentHeight});
    }
    if (const std::shared_ptr<ui::Button> home = homeButton())
        home->setTitle(core::localized("Topics"));
}

void InfoViewController::viewDidLayoutSubviews() {
    TopicViewController::viewDidLayoutSubviews();
    // Runs on every layout pass, so the device's size always replaces the one from viewDidLoad.
    if (const std::shared_ptr<ui::ScrollView> scroll = scrollView())
        scroll->setContentSize(ui::Device::current().isTablet() ? kTabletContentSize : kPhoneContentSize);
}

void InfoViewController::viewDidAppear(bool animated) {
    TopicViewController::viewDidAppear(animated);
    // At most one mask: a later appearance finds m_maskLayer set and keeps it, and a tablet never
    // gets one.
    if (m_maskLayer || ui::Device::current().isTablet() || !m_scrollViewContainer)
        return;
    // With locations 0, 0.1, 0.9 and 1, a container 400 high fades from clear at its edges to
    // opaque 40 in, staying opaque from 40 to 360.
    const core::Color opaque = core::Color::white();
    const core::Color clear = opaque.withAlpha(0);
    m_maskLayer = ui::GradientLayer::create();
    m_maskLayer->setColors({clear, opaque, opaque, clear});
    m_maskLayer->setLocations(kMaskLocations);
    // The size is the container's at first appearance and is not updated if the container later
    // resizes.
    const core::Rect frame = m_scrollViewContainer->frame();
    m_maskLayer->setBounds({0, 0, frame.width(), frame.height()});
    m_maskLayer->setAnchorPoint({0, 0});
    m_scrollViewContainer->layer().setMask(m_maskLayer);
}

void InfoViewController::viewWillDisappear(bool animated) {
    TopicViewController::viewWillDisappear(animated);
    // m_gesture is cleared even when the view has no window, so gesture() is null after every
    // disappearance.
    if (m_gesture) {
        if (ui::Window* window = view()->window())
            window->removeGestureRecognizer(*m_gesture);
        m_gesture = nullptr;
    }
}

// Only a finished tap counts. With the view's frame at 200,100 sized 600 by 500, a window tap at
// 500,300 converts to 300,200, inside the bounds, and is ignored; one at 100,700 converts to
// -100,600, outside, and dismisses.
void InfoViewController::handleTapBehind(const ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended)
        return;
    const ui::View& screen = *view();
    const core::Point inScreen = screen.convertPointFromView(recognizer.locationInView(nullptr), nullptr);
    if (screen.bounds().contains(inScreen))
        return;
    // A screen nobody presented has no presenter and ignores the tap.
    if (ui::ViewController* presenting = presentingViewController())
        presenting->dismissViewController(true);
}

void InfoViewController::hitEmail() {
    // The composer is built and addressed before canSendMail is checked; when mail cannot be sent
    // it is dropped and nothing shows.
    const std::shared_ptr<ui::MailComposer> composer = ui::MailComposer::create();
    composer->setDelegate(std::static_pointer_cast<InfoViewController>(shared_from_this()));
    composer->setToRecipients({InfoAddresses::shared().feedbackEmail});
    composer->setSubject(std::string(kFeedbackSubject));
    if (ui::MailComposer::canSendMail())
        presentViewController(composer, true);
}

void InfoViewController::mailComposerDidFinish(ui::MailComposer&, ui::MailComposeResult,
                                               const std::optional<core::Error>&) {
    // Sent, cancelled or failed, the composer is dismissed the same way.
    dismissViewController(true);
}

void InfoViewController::pushWebPage(std::string url) {
    std::shared_ptr<MoreAppsViewController> page = MoreAppsViewController::spawnFromStoryboard();
    const std::shared_ptr<ContainerViewController> container = containerVC();
    // If either the web screen or the container is missing, the tap does nothing.
    if (!page || !container)
        return;
    page->setUrlString(std::move(url));
    container->pushTopicVC(std::move(page));
}

void InfoViewController::hitSubscribe() {
    pushWebPage(InfoAddresses::shared().mailingListPage());
}

void InfoViewController::hitMoreApps() {
    pushWebPage(InfoAddresses::shared().moreAppsPage());
}

std::string InfoViewController::shareText() {
    // The whole text, address included, is passed to localized.
    return core::localized("Zembrix: " + InfoAddresses::shared().storePage());
}

void InfoViewController::hitShare() {
    presentViewController(ui::ShareSheet::create(shareText()), true);
}

void InfoViewController::hitRate() {
    ui::UrlOpener::shared().open(InfoAddresses::shared().storePage());
}

void InfoViewController::hitWebsite() {
    ui::UrlOpener::shared().open(InfoAddresses::shared().homePage());
}

void InfoViewController::hitDone() {
    if (const std::shared_ptr<ContainerViewController> container = containerVC())
        container->goHome();
}

void InfoViewController::hitResetProgress() {
    // The last topic is removed and the stats reset before synchronize, so a single save holds
    // both; other settings are untouched. The alert has only its cancel button.
    core::UserDefaults& defaults = core::UserDefaults::standard();
    defaults.removeObject(AlgebraTopicState);
    TopicStatsDataController::sharedInstance().resetProgress();
    defaults.synchronize();
    ui::AlertView::create(std::string(kResetTitle), std::string(kResetMessage), {}, std::string(kResetButton))
        ->show();
}

void InfoViewController::hitLicenses() {
    presentViewController(LicensesViewController::create(), true);
}

} // namespace zm
