/*
 * Draws and sizes labels. Each setter stores its value and calls changed(), which drops the cached
 * ink and asks for a redraw. content() chooses between the attributed and the plain text.
 * fittingScale() shrinks one-line text to fit the width. draw and inkIn both scale content() by
 * fittingScale() and place it with textRect, so the ink that drawingArea and textInk report
 * matches what is drawn. That ink is cached per bounds size in the mutable m_ink until changed()
 * resets it.
 */
#include "platform/ui/Label.h"

#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The smallest font a shrinking label goes down to when no minimum scale is set.
constexpr float smallestPointSize = 1;

} // namespace

// Each run keeps its text and colour; only the font size is multiplied. A scale of 1 gives an
// equal copy.
gfx::AttributedText scaledText(const gfx::AttributedText& text, float scale) {
    gfx::AttributedText scaled;
    for (const gfx::TextRun& run : text.runs())
        scaled.append(run.text, run.font.withSize(run.font.pointSize() * scale), run.color);
    return scaled;
}

std::shared_ptr<Label> Label::create(const core::Rect& frame) {
    return std::shared_ptr<Label>(new Label(frame));
}

Label::Label(const core::Rect& frame)
    : View(frame)
    , m_font(gfx::Font::system(17)) {
    setUserInteractionEnabled(false);
}

void Label::changed() {
    m_ink.reset();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    // The early return applies only to unchanged plain text. Setting the same string over
    // attributed text still switches the label back to plain.
    if (!m_usesAttributed && m_text == text)
        return;
    m_text = std::move(text);
    m_usesAttributed = false;
    m_attributed = {};
    changed();
}

void Label::setAttributedText(gfx::AttributedText text) {
    m_attributed = std::move(text);
    // m_text keeps the attributed text's plain form, so text() and the emptiness checks in draw,
    // inkIn and fittingScale work for both kinds.
    m_text = m_attributed.plainText();
    m_usesAttributed = true;
    changed();
}

void Label::setFont(const gfx::Font& font) {
    m_font = font;
    changed();
}

void Label::setTextColor(const core::Color& color) {
    m_textColor = color;
    changed();
}

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    m_style.alignment = alignment;
    changed();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    m_style.lineBreak = mode;
    changed();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means as many lines as the text needs.
    m_style.maxLines = std::max(0, lines);
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjustsFontSize = adjusts;
    changed();
}

void Label::setMinimumScaleFactor(float factor) {
    m_minimumScaleFactor = std::clamp(factor, 0.0f, 1.0f);
    changed();
}

gfx::AttributedText Label::content() const {
    return m_usesAttributed ? m_attributed : gfx::AttributedText(m_text, m_font);
}

// Example: text 200 wide in bounds 100 wide, with a largest font of 17 and no minimum set. The
// floor is 1/17, about 0.059. The first guess is 100/200 = 0.5, then the scale drops by 2% per
// pass while the text is still too wide.
float Label::fittingScale() const {
    if (!m_adjustsFontSize || m_style.maxLines != 1 || m_text.empty())
        return 1;
    const gfx::AttributedText text = content();
    const float width = gfx::measureText(text).width;
    const float available = bounds().width();
    // Text that already fits, or has no width, keeps scale 1. This also keeps the division below
    // away from zero.
    if (width <= available || width <= 0)
        return 1;
    float largest = 0;
    for (const gfx::TextRun& run : text.runs())
        largest = std::max(largest, run.font.pointSize());
    // Without a minimum factor, the floor brings the largest run down to one point.
    const float floor =
        m_minimumScaleFactor > 0 ? m_minimumScaleFactor : (largest > 0 ? smallestPointSize / largest : 1);
    // Text widths grow about linearly with the size; measure once more at the guess to absorb the
    // rounding of the glyph advances.
    float scale = std::max(floor, available / width);
    // The loop also stops at the floor, so text that still overflows there is drawn at the floor
    // anyway.
    while (scale > floor && gfx::measureText(scaledText(text, scale)).width > available)
        scale = std::max(floor, scale * 0.98f);
    return scale;
}

core::Size Label::sizeThatFits(core::Size size) const {
    // A width of 0 or less measures without line breaking, which is what sizeToFit's empty size
    // asks for.
    const float width = size.width > 0 ? size.width : gfx::kUnlimitedWidth;
    const core::Size measured = gfx::measureText(content(), width, m_style);
    // Rounded up to whole points, so a frame of this size never cuts the text.
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

void Label::sizeToFit() {
    const core::Size size = sizeThatFits({});
    const core::Rect current = frame();
    setFrame({current.origin, size});
}

void Label::setShadow(const std::optional<gfx::Shadow>& shadow) {
    m_shadow = shadow;
    setNeedsDisplay();
}

// Vertically centred, as wide as the bounds.
core::Rect Label::textRect(const gfx::AttributedText& text, const core::Rect& area) const {
    const core::Size size = gfx::measureText(text, area.width(), m_style);
    // A text taller than the area gets a negative offset and spills equally above and below.
    return {area.minX(), area.minY() + (area.height() - size.height) / 2, area.width(), size.height};
}

void Label::draw(gfx::Canvas& canvas) {
    if (m_text.empty())
        return View::draw(canvas);
    const gfx::AttributedText text = scaledText(content(), fittingScale());
    canvas.setFillColor(m_textColor);
    canvas.setShadow(m_shadow);
    canvas.drawText(text, textRect(text, bounds()), m_style);
}

core::Rect Label::drawingArea(const core::Rect& bounds) const {
    // Clipped text stays in its box.
    if (m_style.lineBreak == gfx::LineBreakMode::Clip)
        return bounds;
    // The union reaches the ink that leans past the bounds, such as an italic letter's foot and
    // arm, so it is redrawn.
    return bounds.united(inkIn(bounds));
}

core::Rect Label::textInk() const {
    const core::Rect box = bounds();
    const core::Rect ink = inkIn(box);
    // textInk clips to the box only for clipped text. Otherwise it matches drawingArea's overhang.
    return m_style.lineBreak == gfx::LineBreakMode::Clip ? ink.intersected(box) : ink;
}

core::Rect Label::inkIn(const core::Rect& bounds) const {
    if (m_text.empty())
        return core::Rect::null();
    // The cache is keyed only on size: the ink is stored relative to the origin and shifted at the
    // end, so moving the bounds needs no remeasure.
    if (!m_ink || m_ink->size != bounds.size) {
        const gfx::AttributedText text = scaledText(content(), fittingScale());
        const core::Rect set = textRect(text, {{}, bounds.size});
        const core::Rect ink = gfx::measureTextInk(text, bounds.width(), m_style);
        // Null ink stays null instead of being offset. The measured ink is shifted to where
        // textRect sets the text.
        m_ink = Ink{bounds.size, ink.isNull() ? ink : ink.offsetBy(set.minX(), set.minY())};
    }
    return m_ink->ink.offsetBy(bounds.minX(), bounds.minY());
}

} // namespace ui
