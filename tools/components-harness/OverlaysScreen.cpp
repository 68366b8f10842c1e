/*
 * Builds a harness screen whose buttons drive two progress overlays and log each action to the
 * given stream. viewDidLoad lays out three parts from the top down: a grid of buttons, a text
 * field with a digit keypad as its input view, and a stage view. viewDidLayoutSubviews then sizes
 * the stage to fill the space left below the field, so it reads m_field and m_stage and depends on
 * viewDidLoad having run first. The loading-overlay buttons create a KHProgressHUD on the stage
 * through showLoadingOverlay or runTask. The status-overlay buttons call LQProgressHUD's static
 * functions, and a touch notification from that overlay dismisses it.
 */
#include "tools/components-harness/OverlaysScreen.h"

#include "components/KHProgressHUD/KHProgressHUD.h"
#include "components/LQProgressHUD/LQProgressHUD.h"
#include "platform/core/Semaphore.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tools/components-harness/ButtonGrid.h"

#include <ostream>

namespace zm {

namespace {

// Margin in points, used around the grid, the field, the stage and inside the keypad.
constexpr float kInset = 8;

// The keyboard of the field: a strip of keys that type their digit.
std::shared_ptr<ui::View> makeKeypad(ui::TextField& field, float width) {
    // Each key's action holds a reference to the field, so the pad depends on the field outliving
    // it.
    std::vector<ButtonGrid::Item> keys;
    for (char digit = '1'; digit <= '9'; ++digit)
        keys.push_back({std::string(1, digit), [&field, digit] { field.insertText(std::string(1, digit)); }});
    auto pad = ui::View::create({0, 0, width, 110});
    pad->setBackgroundColor(core::Color::rgb255(60, 60, 66));
    // Nine columns hold all nine keys in one row. Each key is a ninth of the inner width less 6
    // points; for a 390-point width that is (390 - 16) / 9 - 6 ≈ 35.6 points.
    pad->addSubview(ButtonGrid::create({kInset, kInset}, std::move(keys), 9, {(width - 2 * kInset) / 9 - 6, 40}));
    return pad;
}

} // namespace

std::shared_ptr<OverlaysScreen> OverlaysScreen::create(std::ostream& log) {
    return std::shared_ptr<OverlaysScreen>(new OverlaysScreen(log));
}

void OverlaysScreen::viewDidLoad() {
    ui::View& root = *view();
    const core::Size screen = ui::Device::current().screenSize();
    const bool phone = !ui::Device::current().isTablet();
    root.setBackgroundColor(core::Color::rgb255(235, 238, 242));

    // Wraps a status-overlay action so that it first logs "status overlay: " and its title, then
    // runs. The title is a string literal captured as a pointer.
    const auto lq = [this](const char* what, std::function<void()> operation) {
        return ButtonGrid::Item{what, [this, what, operation = std::move(operation)] {
                                    m_log << "status overlay: " << what << "\n";
                                    operation();
                                }};
    };
    // The first five entries pass modes 0 to 4, which showLoadingOverlay casts to
    // KHProgressHUDMode. Dimmed and Zoom reuse mode 0 with one flag set. Task and Grace differ
    // only in the grace time given to runTask.
    std::vector<ButtonGrid::Item> items{
        {"Loading", [this] { showLoadingOverlay(0, false, false); }},
        {"Pie", [this] { showLoadingOverlay(1, false, false); }},
        {"Ring", [this] { showLoadingOverlay(2, false, false); }},
        {"Custom", [this] { showLoadingOverlay(3, false, false); }},
        {"Text", [this] { showLoadingOverlay(4, false, false); }},
        {"Dimmed", [this] { showLoadingOverlay(0, true, false); }},
        {"Zoom", [this] { showLoadingOverlay(0, false, true); }},
        {"Task", [this] { runTask(0); }},
        {"Grace", [this] { runTask(0.5f); }},
        {"Hide",
         [this] {
             // Logs whatever hideAllHUDsForView returns for the stage, with animation on.
             m_log << "loading overlay: hid " << KHProgressHUD::hideAllHUDsForView(*m_stage, true) << "\n";
         }},
        lq("Show", [] { LQProgressHUD::show(); }),
        lq("Status", [] { LQProgressHUD::showWithStatus("Working"); }),
        lq("Mask1", [] { LQProgressHUD::showWithStatus("Mask 1", LQProgressHUDMaskType::PassThrough); }),
        lq("Mask2", [] { LQProgressHUD::showWithStatus("Mask 2", LQProgressHUDMaskType::Clear); }),
        lq("Mask3", [] { LQProgressHUD::showWithStatus("Mask 3", LQProgressHUDMaskType::Dimmed); }),
        lq("Mask4", [] { LQProgressHUD::showWithStatus("Mask 4", LQProgressHUDMaskType::Gradient); }),
        lq("Progress",
           [this] {
               // Steps through 0.25, 0.5, 0.75 and 1, then back to 0. The quarters are exact in
               // float, so the comparison with 1 hits exactly on the fifth tap.
               m_statusProgress = m_statusProgress >= 1 ? 0 : m_statusProgress + 0.25f;
               LQProgressHUD::showProgress(m_statusProgress, "Uploading");
           }),
        lq("Success", [] { LQProgressHUD::showSuccessWithStatus("Saved"); }),
        lq("Error", [] { LQProgressHUD::showErrorWithStatus("Not saved"); }),
        lq("Pop", [] { LQProgressHUD::popActivity(); }),
        lq("Dismiss", [] { LQProgressHUD::dismiss(); }),
    };
    // The 21 entries make three rows of 7 on a phone and two rows (11 and 10) on a tablet.
    const int columns = phone ? 7 : 11;
    // Splits the inner width into equal buttons with a 6-point gap between neighbours. For a
    // 390-point-wide phone screen this gives (390 - 16 - 36) / 7 ≈ 48.3 points.
    const float buttonWidth = (screen.width - 2 * kInset - float(columns - 1) * 6) / float(columns);
    auto grid = ButtonGrid::create({kInset, kInset}, std::move(items), columns, {buttonWidth, phone ? 28.0f : 34.0f});
    // Read before the grid is added; the field is placed one inset below this edge.
    const float gridBottom = grid->frame().maxY();
    root.addSubview(grid);

    m_field = ui::TextField::create({kInset, gridBottom + kInset, 220, 30});
    m_field->setPlaceholder("Type here");
    m_field->setBackgroundColor(core::Color::white());
    // The keypad spans the whole screen width, not just the field's 220 points.
    m_field->setInputView(makeKeypad(*m_field, screen.width));
    root.addSubview(m_field);

    // Created with an empty frame; viewDidLayoutSubviews gives it its real frame once the field's
    // position is known.
    m_stage = ui::View::create({});
    m_stage->setBackgroundColor(core::Color::rgb255(200, 220, 240));
    root.addSubview(m_stage);

    // Masks 2 to 4 keep touches from the buttons: a touch on the status overlay dismisses it.
    m_touches = core::NotificationCenter::defaultCenter().addObserver(
        std::string(LQProgressHUDDidReceiveTouchEventNotification), nullptr, [this](const core::Notification&) {
            // The observer was registered with a null object, so it reacts to this notification
            // from any sender. Each touch logs and then dismisses the status overlay.
            m_log << "status overlay: touched\n";
            LQProgressHUD::dismiss();
        });
}

void OverlaysScreen::viewDidLayoutSubviews() {
    // Runs the base layout before reading the root bounds.
    ui::ViewController::viewDidLayoutSubviews();
    // The stage fills what the navigation bar leaves of the screen below the field, so that an overlay
    // centred on it is seen whole.
    const core::Rect room = view()->bounds();
    // For bounds 800 points tall and a field ending at y 150, the stage starts at 158 and is 800 -
    // 158 - 8 = 634 points tall.
    const float stageTop = m_field->frame().maxY() + kInset;
    m_stage->setFrame({kInset, stageTop, room.width() - 2 * kInset, room.maxY() - stageTop - kInset});
}

void OverlaysScreen::showLoadingOverlay(int mode, bool dimmed, bool zoom) {
    // Removes the overlay already on the stage, without animation, before the new one is built.
    KHProgressHUD::hideHUDForView(*m_stage, false);
    const std::shared_ptr<KHProgressHUD> hud = KHProgressHUD::create(m_stage.get());
    hud->setMode(KHProgressHUDMode(mode));
    hud->setDimBackground(dimmed);
    hud->setAnimationType(zoom ? KHProgressHUDAnimation::Zoom : KHProgressHUDAnimation::Fade);
    // Mode 0 uses a fixed title; other modes show their number, such as "Mode 2".
    hud->setLabelText(mode == 0 ? "Loading Problems" : "Mode " + std::to_string(mode));
    hud->setDetailsLabelText(mode == 4 ? "Details go under the label" : "");
    // Every mode gets progress 0.35, so the progress modes appear partly filled when shown.
    hud->setProgress(0.35f);
    // Mode 3 supplies a 37-point white star label as the overlay's custom view.
    if (mode == 3) {
        auto custom = ui::Label::create({0, 0, 37, 37});
        custom->setText("\u2605");
        custom->setFont(gfx::Font::boldSystem(30));
        custom->setTextColor(core::Color::white());
        custom->setTextAlignment(gfx::TextAlignment::Center);
        hud->setCustomView(custom);
    }
    // The overlay is added to the stage before show is called. The zoom flag is also passed to
    // show.
    m_stage->addSubview(hud);
    hud->show(zoom);
    m_log << "loading overlay: mode " << mode << (dimmed ? ", dimmed" : "") << (zoom ? ", zoom" : "") << "\n";
}

void OverlaysScreen::runTask(float graceTime) {
    KHProgressHUD::hideHUDForView(*m_stage, false);
    const std::shared_ptr<KHProgressHUD> hud = KHProgressHUD::create(m_stage.get());
    hud->setMode(KHProgressHUDMode::Pie);
    hud->setLabelText("Working");
    hud->setGraceTime(graceTime);
    // Task overlays take themselves off the stage when hidden, unlike those from
    // showLoadingOverlay.
    hud->setRemoveFromSuperViewOnHide(true);
    m_stage->addSubview(hud);
    // Ten steps of 0.2 s; with a grace time, a task of 0.2 s that ends unseen.
    const int steps = graceTime > 0 ? 1 : 10;
    hud->showWhileExecuting(
        [hud = std::weak_ptr(hud), steps] {
            // Nothing ever signals this semaphore, so each waitFor simply lasts its full
            // 0.2-second timeout.
            core::Semaphore never;
            for (int step = 1; step <= steps; ++step) {
                never.waitFor(core::fromSeconds(0.2));
                // If the overlay is already gone, the progress update is skipped and the loop
                // keeps waiting.
                if (const auto shown = hud.lock())
                    shown->setProgress(float(step) / float(steps));
            }
        },
        true);
    m_log << "loading overlay: task" << (graceTime > 0 ? " within the grace time" : "") << "\n";
}

} // namespace zm
