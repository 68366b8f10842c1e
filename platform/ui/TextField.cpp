/*
 * A one-line editable text field. The text and its selection live in m_text, and a Label shows the
 * text, the placeholder when empty, or one bullet per character when secure. Two hidden views mark
 * the caret and the selection; layoutSubviews places them from caretX measurements of the label's
 * text. Editing starts in becomeFirstResponder, which consults the delegate and registers with the
 * window, and ends in firstResponderResigned. Keys and inserted text change m_text, send
 * EditingChanged, and go through updateShown, which relabels and schedules layout.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr float caretWidth = 2;
const core::Color placeholderColor = core::Color::rgb255(199, 199, 205);
const core::Color caretColor = core::Color::rgb255(0, 122, 255);
const core::Color selectionColor = core::Color::rgb255(0, 122, 255, 0.3f);

// One bullet per character; each bullet is three bytes in UTF-8, which caretX relies on to find
// byte offsets.
std::string dots(size_t count) {
    std::string shown;
    for (size_t i = 0; i < count; ++i)
        shown += "\u2022";
    return shown;
}

// A line of text takes no line breaks.
std::string oneLine(std::string_view text) {
    // Each CR and LF becomes a space, so "a\r\nb" becomes "a  b" with two spaces.
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

} // namespace

// By default editing may begin and Return may end it; the did-notifications do nothing.
bool TextFieldDelegate::textFieldShouldBeginEditing(TextField&) {
    return true;
}

void TextFieldDelegate::textFieldDidBeginEditing(TextField&) {}

bool TextFieldDelegate::textFieldShouldReturn(TextField&) {
    return true;
}

void TextFieldDelegate::textFieldDidEndEditing(TextField&) {}

std::shared_ptr<TextField> TextField::create(const core::Rect& frame) {
    return std::shared_ptr<TextField>(new TextField(frame));
}

TextField::TextField(const core::Rect& frame)
    : Control(frame)
    , m_label(Label::create())
    , m_caret(View::create())
    , m_selection(View::create()) {
    m_label->setFont(gfx::Font::system(17));
    m_caret->setBackgroundColor(caretColor);
    m_selection->setBackgroundColor(selectionColor);
    // The marks take no touches, so taps reach the field; they stay hidden until editing shows
    // them.
    for (View* mark : {m_caret.get(), m_selection.get()}) {
        mark->setUserInteractionEnabled(false);
        mark->setHidden(true);
    }
    // Added in this order, the selection lies under the text and the caret above it.
    addSubview(m_selection);
    addSubview(m_label);
    addSubview(m_caret);
    // An empty field starts out showing the placeholder.
    updateShown();
}

TextField::~TextField() = default;

void TextField::setText(std::string text) {
    // Text set from code is flattened too, and sends no EditingChanged.
    m_text.setText(oneLine(text));
    updateShown();
}

void TextField::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    updateShown();
}

const gfx::Font& TextField::font() const {
    return m_label->font();
}

void TextField::setFont(const gfx::Font& font) {
    m_label->setFont(font);
    // Recomputes the scale factor for the new point size: a minimum of 12 at 24 points gives 0.5.
    setMinimumFontSize(m_minimumFontSize);
    setNeedsLayout();
}

void TextField::setTextColor(const core::Color& color) {
    m_textColor = color;
    updateShown();
}

gfx::TextAlignment TextField::textAlignment() const {
    return m_label->textAlignment();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    m_label->setTextAlignment(alignment);
    setNeedsLayout();
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    updateShown();
}

bool TextField::adjustsFontSizeToFitWidth() const {
    return m_label->adjustsFontSizeToFitWidth();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_label->setAdjustsFontSizeToFitWidth(adjusts);
    setNeedsLayout();
}

void TextField::setMinimumFontSize(float size) {
    // Negative sizes become 0. The factor is the minimum over the point size, capped at 1: 20 at
    // 17 points gives 1, so no shrinking. A zero-point font gives 0.
    m_minimumFontSize = std::max(0.0f, size);
    const float points = m_label->font().pointSize();
    m_label->setMinimumScaleFactor(points > 0 ? std::min(1.0f, m_minimumFontSize / points) : 0);
}

void TextField::setSelectedRange(TextRange range) {
    // A selection change only moves the marks, so layout is enough.
    m_text.setSelectedRange(range);
    setNeedsLayout();
}

void TextField::setInputView(std::shared_ptr<View> view) {
    m_inputView = std::move(view);
    // A field being edited shows its new input view at once.
    if (isFirstResponder())
        window()->makeFirstResponder(*this, *this);
}

void TextField::updateShown() {
    const bool empty = m_text.text().empty();
    // The dot count uses m_text.length(), not the byte count, so multibyte characters show one dot
    // each.
    m_label->setText(empty ? m_placeholder : (m_secure ? dots(m_text.length()) : m_text.text()));
    // The placeholder is always grey, whatever the text color.
    m_label->setTextColor(empty ? placeholderColor : m_textColor);
    setNeedsLayout();
}

bool TextField::isFirstResponder() const {
    return window() && window()->firstResponder() == this;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!window() || !isEnabled())
        return false;
    // Delegate and target calls could drop the last owner; this reference keeps the field alive
    // until the method returns.
    const std::shared_ptr<View> keep = shared_from_this();
    const std::shared_ptr<TextFieldDelegate> delegate = m_delegate.lock();
    if (delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    // The delegate may have taken the field out of its window.
    if (!window())
        return false;
    // The window is remembered so that resignFirstResponder can still reach it after the field
    // leaves it.
    m_editingWindow = window()->weak_from_this();
    window()->makeFirstResponder(*this, *this);
    m_editing = true;
    setNeedsLayout();
    sendActions(ControlEvent::EditingDidBegin);
    if (delegate)
        delegate->textFieldDidBeginEditing(*this);
    return true;
}

// Does nothing unless editing began in a window that still exists.
void TextField::resignFirstResponder() {
    if (const std::shared_ptr<View> window = m_editingWindow.lock())
        static_cast<Window&>(*window).resignFirstResponder(*this);
}

void TextField::firstResponderResigned() {
    // The m_editing flag makes a second call do nothing.
    if (!m_editing)
        return;
    const std::shared_ptr<View> keep = shared_from_this();
    // State is cleared before targets and the delegate hear, so they see editing over.
    m_editing = false;
    m_editingWindow.reset();
    setNeedsLayout();
    sendActions(ControlEvent::EditingDidEnd);
    if (const std::shared_ptr<TextFieldDelegate> delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
}

void TextField::didMoveToWindow() {
    Control::didMoveToWindow();
    // A field taken out of its window stops editing.
    if (m_editing && window() != m_editingWindow.lock().get())
        resignFirstResponder();
}

void TextField::insertText(std::string_view text) {
    m_text.insert(oneLine(text));
    updateShown();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::pressKey(EditingKey key, EditingModifiers modifiers) {
    if (key == EditingKey::Paste) {
        // An empty pasteboard inserts nothing and sends no change.
        if (const std::string pasted = Pasteboard::general().string(); !pasted.empty())
            insertText(pasted);
        return;
    }
    // What a secure field holds does not leave it.
    if (m_secure && (key == EditingKey::Copy || key == EditingKey::Cut))
        return;
    if (key != EditingKey::Return) {
        // updateShown runs even without a change to the text, since a caret move needs a new
        // layout.
        const bool changed = m_text.apply(key, modifiers);
        updateShown();
        if (changed)
            sendActions(ControlEvent::EditingChanged);
        return;
    }
    const std::shared_ptr<View> keep = shared_from_this();
    const std::shared_ptr<TextFieldDelegate> delegate = m_delegate.lock();
    // Return ends editing only if the delegate agrees and some target listens for
    // EditingDidEndOnExit; otherwise the key does nothing.
    if (delegate && !delegate->textFieldShouldReturn(*this))
        return;
    if (!hasTargetFor(ControlEvent::EditingDidEndOnExit))
        return;
    sendActions(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
}

// Measures the whole shown text and its prefix up to `index` at the label's font, then offsets by
// alignment. With a 200-wide area, text 120 wide and centered, the start moves 40; a prefix 30
// wide puts the caret at minX + 70. It never goes past the label's right edge.
float TextField::caretX(size_t index) const {
    const core::Rect area = m_label->frame();
    // The label may shrink its font to fit, so measurement uses the same scaled size it shows.
    const gfx::Font font = m_label->font().withSize(m_label->font().pointSize() * m_label->fittingScale());
    const std::string shown = m_secure ? dots(m_text.length()) : m_text.text();
    const size_t bytes = m_secure ? index * std::string("\u2022").size() : m_text.byteOffset(index);
    const float full = gfx::measureText(shown, font).width;
    const float before = gfx::measureText(std::string_view(shown).substr(0, bytes), font).width;
    float start = area.minX();
    if (m_label->textAlignment() == gfx::TextAlignment::Center)
        start += std::max(0.0f, (area.width() - full) / 2);
    else if (m_label->textAlignment() == gfx::TextAlignment::Right)
        start += std::max(0.0f, area.width() - full);
    return std::min(start + before, area.maxX());
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    m_label->setFrame(bounds());
    const TextRange selected = m_text.selectedRange();
    const bool showsCaret = m_editing && selected.length == 0;
    const bool showsSelection = m_editing && selected.length > 0;
    m_caret->setHidden(!showsCaret);
    m_selection->setHidden(!showsSelection);
    // The marks are one line tall, capped at the field's height, and centered: bounds 44 tall with
    // a 20-point line give top 22 - 10 = 12.
    const float height = std::min(bounds().height(), m_label->font().lineHeight());
    const float top = bounds().midY() - height / 2;
    if (showsCaret)
        m_caret->setFrame({caretX(selected.location) - caretWidth / 2, top, caretWidth, height});
    if (showsSelection) {
        const float start = caretX(selected.location);
        m_selection->setFrame({start, top, caretX(selected.end()) - start, height});
    }
}

void TextField::endTracking(const Touch& touch, const Event&) {
    const core::Point at = touch.locationInView(this);
    // Releases outside the field, or when editing cannot begin, leave the caret where it was.
    if (!bounds().contains(at) || !becomeFirstResponder())
        return;
    // Layout first, so the label's frame is current for caretX.
    layoutIfNeeded();
    // The caret goes to the character boundary nearest to the finger.
    size_t nearest = 0;
    float distance = INFINITY;
    // The index runs up to the length itself, the boundary after the last character; the strict
    // comparison keeps the earlier boundary on a tie.
    for (size_t index = 0; index <= m_text.length(); ++index) {
        const float away = std::abs(caretX(index) - at.x);
        if (away < distance) {
            distance = away;
            nearest = index;
        }
    }
    setSelectedRange({nearest, 0});
}

void TextField::connectOutlets(Outlets& outlets) {
    // The delegate outlet is held weakly, before Control connects its own.
    outlets.weak("delegate", m_delegate);
    Control::connectOutlets(outlets);
}

} // namespace ui
