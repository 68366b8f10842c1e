/*
 * Shows a sample label beside an embedded text-style picker and applies the picker's choices to
 * the label. TextStyleTrial holds two styles, custom and default, plus a flag for which one is in
 * use. Each delegate callback logs, updates a style or the flag, and calls showSample to restyle
 * the label. The picker sits in a child navigation controller on the right side of the view.
 * PopoverPicker builds a separate picker for the popover and only logs and dismisses on Done.
 */
#include "tools/components-harness/TextStyleTrial.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tools/components-harness/PopoverScreen.h"

#include <algorithm>
#include <ostream>

namespace zm {

namespace {

constexpr float kInset = 16;

// Log format for fonts: the name, a space, then the point size.
std::ostream& operator<<(std::ostream& out, const gfx::Font& font) {
    return out << font.name() << " " << font.pointSize();
}

} // namespace

std::shared_ptr<TextStyleTrial> TextStyleTrial::create(std::ostream& log) {
    auto trial = std::shared_ptr<TextStyleTrial>(new TextStyleTrial(log));
    trial->setTitle("Text style");
    return trial;
}

void TextStyleTrial::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(core::Color::rgb255(235, 238, 242));
    m_sample = ui::Label::create();
    m_sample->setText("3x + 5 = 20\nThe quick brown fox");
    m_sample->setNumberOfLines(0);
    m_sample->setTextAlignment(gfx::TextAlignment::Center);
    root.addSubview(m_sample);
    // Applies the starting style before the picker exists.
    showSample();

    const std::shared_ptr<NZTextStylePickerViewController> picker =
        NZTextStylePickerViewController::textStylePickerViewController();
    // shared_from_this needs the trial to be owned by a shared_ptr, which create ensures.
    picker->setDelegate(std::static_pointer_cast<TextStyleTrial>(shared_from_this()));
    // The picker starts from the custom style and from the current default switch value.
    picker->setSelectedFont(m_custom.font);
    picker->setSelectedTextColour(m_custom.colour);
    picker->setDefaultSettingsSwitchValue(m_usesDefault);
    m_pickerNavigation = ui::NavigationController::create(picker);
    // Same containment order as PopoverScreen::open: add the child, then its view, then call
    // didMove.
    addChildViewController(m_pickerNavigation);
    root.addSubview(m_pickerNavigation->view());
    m_pickerNavigation->didMoveToParentViewController(this);
}

void TextStyleTrial::viewDidLayoutSubviews() {
    // The picker at the right, as wide as a tablet's popover where there is room.
    const core::Rect area = view()->bounds();
    // At 1024 points wide the picker gets min(360, 614.4) = 360 and the sample 664. At 390 points
    // wide the picker gets 234 and the sample 156.
    const float pickerWidth = std::min(360.0f, area.width() * 0.6f);
    const float sampleWidth = area.width() - pickerWidth;
    // Clamped at 0 for very narrow or short bounds.
    m_sample->setFrame({kInset, kInset, std::max(0.0f, sampleWidth - 2 * kInset), std::max(0.0f, area.height() - 2 * kInset)});
    m_pickerNavigation->view()->setFrame({sampleWidth, 0, pickerWidth, area.height()});
}

void TextStyleTrial::showSample() {
    const Style& style = m_usesDefault ? m_default : m_custom;
    m_sample->setFont(style.font);
    m_sample->setTextColor(style.colour);
}

void TextStyleTrial::userSelectedFont(NZTextStylePickerViewController&, const gfx::Font& font) {
    m_log << "text style: font " << font << "\n";
    m_custom.font = font;
    showSample();
}

void TextStyleTrial::userSelectedTextColor(NZTextStylePickerViewController&, const core::Color& colour) {
    m_log << "text style: colour " << colour.description() << "\n";
    m_custom.colour = colour;
    showSample();
}

void TextStyleTrial::replaceDefaultStyleWithFont(NZTextStylePickerViewController&, const std::optional<gfx::Font>& font,
                                                 const std::optional<core::Color>& colour) {
    // A missing font or colour keeps the default's current value. The default style is then put
    // into use.
    m_default = {font.value_or(m_default.font), colour.value_or(m_default.colour)};
    m_log << "text style: default " << m_default.font << ", " << m_default.colour.description() << "\n";
    m_usesDefault = true;
    showSample();
}

void TextStyleTrial::textStylePickerViewControllerIsDone(NZTextStylePickerViewController&) {
    m_log << "text style: done\n";
    // Passes the trial itself, so dismissTrialScreen acts on the navigation controller holding the
    // trial.
    dismissTrialScreen(*this);
}

void TextStyleTrial::textStylePickerViewControllerSelectedDefaultStyle(NZTextStylePickerViewController&) {
    m_log << "text style: default style\n";
    m_usesDefault = true;
    showSample();
}

void TextStyleTrial::textStylePickerViewControllerSelectedCustomStyle(NZTextStylePickerViewController&) {
    m_log << "text style: custom style\n";
    m_usesDefault = false;
    showSample();
}

std::shared_ptr<NZTextStylePickerViewController> PopoverPicker::makeScreen() {
    auto picker = NZTextStylePickerViewController::textStylePickerViewController();
    // weak_from_this is empty unless the PopoverPicker is owned by a shared_ptr, as in the tests.
    picker->setDelegate(weak_from_this());
    // Each popover picker starts at 24-point system black, whatever the trial's styles are.
    picker->setSelectedFont(gfx::Font::system(24));
    picker->setSelectedTextColour(core::Color::black());
    return picker;
}

void PopoverPicker::textStylePickerViewControllerIsDone(NZTextStylePickerViewController& picker) {
    m_log << "text style: done\n";
    // Passes the picker, whose navigation controller is the popover's content, so
    // dismissTrialScreen closes the popover.
    dismissTrialScreen(picker);
}

} // namespace zm
