/*
 * Lays out three kinds of settings row cell: a slider with an optional image at each end, a text
 * field after a title column, and a title with a value. Each cell is made through its create
 * function, and its placement happens in layoutSubviews after the base class layout. That way the
 * base positions the title and image first, and these cells adjust from there. Text-field and
 * title-value rows share kTitleColumn and naturalWidth, so for short titles the field and the
 * left-aligned value start at the same x.
 */
#include "components/SettingsKit/STKSettingsCells.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// Room before a value or field, for a title.
constexpr float kTitleColumn = 97;
// Caps the title's frame width in text-field rows.
constexpr float kMaxTitleWidth = 240;

// Measures the title at one row's height with a width of a hundred row heights, so the title's
// single-line width comes back unclipped.
float naturalWidth(const ui::Label& label) {
    return label.sizeThatFits({ui::TableViewCell::kDefaultHeight * 100, ui::TableViewCell::kDefaultHeight}).width;
}

} // namespace

// Slider.

std::shared_ptr<STKPSSliderSpecifierViewCell> STKPSSliderSpecifierViewCell::create(std::string reuseIdentifier) {
    return std::shared_ptr<STKPSSliderSpecifierViewCell>(new STKPSSliderSpecifierViewCell(std::move(reuseIdentifier)));
}

STKPSSliderSpecifierViewCell::STKPSSliderSpecifierViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
    , m_slider(STKSlider::create({0, 0, 0, 23}))
    , m_minImage(ui::ImageView::create({0, 0, 21, 21}))
    , m_maxImage(ui::ImageView::create({0, 0, 21, 21})) {
    m_slider->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleBottomMargin);
    m_slider->setContinuous(false);
    m_minImage->setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin | ui::AutoresizingMask::FlexibleBottomMargin);
    m_maxImage->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleBottomMargin);
    contentView().addSubview(m_slider);
    contentView().addSubview(m_minImage);
    contentView().addSubview(m_maxImage);
    setSelectionStyle(SelectionStyle::None);
}

// Clears both images so a reused cell does not show the previous row's images. Layout then hides
// the empty image views.
void STKPSSliderSpecifierViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    m_minImage->setImage(nullptr);
    m_maxImage->setImage(nullptr);
}

// Example on 320 points of content. With no images the slider is 298 wide, centred at 160. With
// only the minimum image it is 266 wide, centred at 176, and the image is centred at 10.5 + 9 =
// 19.5. With both images it is 234 wide and centred at 160 again.
void STKPSSliderSpecifierViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const core::Rect content = contentView().bounds();
    float centerX = content.width() / 2;
    float width = content.width() - 22;
    m_minImage->setHidden(true);
    m_maxImage->setHidden(true);
    if (m_minImage->image()) {
        m_minImage->setHidden(false);
        centerX += 16;
        width -= 32;
        m_minImage->setCenter({m_minImage->bounds().width() / 2 + 9, content.midY()});
    }
    if (m_maxImage->image()) {
        m_maxImage->setHidden(false);
        centerX -= 16;
        width -= 32;
        m_maxImage->setCenter({content.width() - m_maxImage->bounds().width() / 2 - 10, content.midY()});
    }
    // Clamped at zero so a very narrow cell never gets a negative slider width.
    m_slider->setBounds({0, 0, std::max(0.0f, width), m_slider->bounds().height()});
    m_slider->setCenter({centerX, content.midY()});
}

// Text field.

std::shared_ptr<STKPSTextFieldSpecifierViewCell> STKPSTextFieldSpecifierViewCell::create(std::string reuseIdentifier) {
    return std::shared_ptr<STKPSTextFieldSpecifierViewCell>(
        new STKPSTextFieldSpecifierViewCell(std::move(reuseIdentifier)));
}

STKPSTextFieldSpecifierViewCell::STKPSTextFieldSpecifierViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
    , m_textField(STKTextField::create({0, 0, 200, 21})) {
    textLabel().setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin | ui::AutoresizingMask::FlexibleBottomMargin |
                                    ui::AutoresizingMask::FlexibleWidth);
    m_textField->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleBottomMargin |
                                     ui::AutoresizingMask::FlexibleWidth);
    m_textField->setFont(gfx::Font::system(17));
    m_textField->setMinimumFontSize(12);
    m_textField->setTextColor(core::Color::rgba(0.275f, 0.376f, 0.522f));
    contentView().addSubview(m_textField);
    setSelectionStyle(SelectionStyle::None);
}

// Example with no image and a title at x 15. A 40-point title is widened to the 97-point column,
// and the field starts at 15 + 97 + 5 = 117. A 300-point title is capped at 240, so a left-aligned
// field starts at 15 + 245. A right-aligned field uses the uncapped width and starts at 15 + 305.
void STKPSTextFieldSpecifierViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const core::Rect content = contentView().bounds();
    ui::Label& title = textLabel();
    // The room an image takes, plus 9, comes off the column, because the title already starts
    // after the image.
    const float imageRoom = imageView().image() ? imageView().bounds().width() + 9 : 0;
    const float titleWidth = std::max(naturalWidth(title), kTitleColumn - imageRoom);
    core::Rect titleFrame = title.frame();
    titleFrame.size.width = std::min(titleWidth, kMaxTitleWidth);
    title.setFrame(titleFrame);

    core::Rect field = m_textField->frame();
    // Centres the field vertically in the content view whatever its height.
    field.origin.y = content.midY() - field.height() / 2;
    if (!title.text().empty()) {
        field.origin.x = m_textField->textAlignment() == gfx::TextAlignment::Right
                             ? titleFrame.minX() + titleWidth + 5
                             : titleFrame.minX() + std::max(kTitleColumn - imageRoom, titleFrame.width()) + 5;
        // Leaves 10 points on the right after the title. A row with no title leaves 9 instead.
        field.size.width = content.width() - field.minX() - 10;
    } else {
        // Where a title would start.
        field.origin.x = titleFrame.minX();
        field.size.width = content.width() - 9 - field.minX();
    }
    m_textField->setFrame(field);
}

// Title and value.

std::shared_ptr<STKPSTitleValueSpecifierViewCell> STKPSTitleValueSpecifierViewCell::create(std::string reuseIdentifier) {
    return std::shared_ptr<STKPSTitleValueSpecifierViewCell>(
        new STKPSTitleValueSpecifierViewCell(Style::Value, std::move(reuseIdentifier)));
}

// Places the title from the x where the base layout put it, then fits the value after it. Only
// left-aligned values are moved; other alignments keep the base layout's value frame.
void STKPSTitleValueSpecifierViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const core::Rect content = contentView().bounds();
    const float width = content.width();
    const float height = content.height();
    // Uses the floored right edge of the image, since the title column is measured from the
    // content's left edge.
    const float imageRoom = imageView().image() ? std::floor(imageView().frame().maxX()) : 0;
    ui::Label& title = textLabel();
    ui::Label& value = detailTextLabel();
    // The title starts where the platform starts every row's title (after the image, if any), so that
    // it lines up with the titles of the plain rows above and below; the rest is measured from there.
    const float left = title.frame().minX();
    const bool hasValue = !value.text().empty();
    const float natural = naturalWidth(title);
    // Example: width 300, left 15, title 80 wide. With a value the title is min(80, 300 - 50 - 15)
    // = 80. Without one it stretches to 300 - 10 - 15 = 275.
    const float titleWidth = hasValue ? std::min(natural, width - 40 - 10 - left) : width - 10 - left;
    title.setFrame({left, 0, std::max(0.0f, titleWidth), height - 2});
    // With no title, the value takes the title's place across the full width.
    if (title.text().empty()) {
        value.setFrame({left, 0, std::max(0.0f, width - 10 - left), height - 2});
        return;
    }
    if (value.textAlignment() != gfx::TextAlignment::Left)
        return;
    const float t = std::min(natural, width - (hasValue ? 40.0f : 0.0f) - 10 - left);
    core::Rect frame = value.frame();
    // Continuing the example with no image: x = 15 + max(97, 85) = 112 and the width is 300 - 112
    // - 10 = 178. A 150-point title would push the value to 15 + 155 = 170.
    frame.origin.x = left + std::max(kTitleColumn - imageRoom, t + 5);
    frame.size.width = std::max(0.0f, width - frame.minX() - 10);
    value.setFrame(frame);
}

} // namespace zm
