/*
 * Multi-line editable text in a ScrollView: the text lives in an EditableText and is drawn by a
 * TiledTextView content view, which also holds the caret and three selection tints so they scroll
 * with the text. Each change goes through textChanged, which redraws and places the caret and
 * selection; only typed changes also scroll the caret into sight and tell the delegate.
 * becomeFirstResponder registers with the window and remembers it weakly, so resigning, even after
 * the view has moved, goes back through that window, and firstResponderResigned clears the editing
 * state. Touches on the view itself make a tap that places the caret; other touches pass on
 * through ScrollView.
 */
#include "platform/ui/TextView.h"

#include "platform/gfx/Canvas.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr float caretWidth = 2;
// The caret is 2 points wide and is centred on the character boundary, as caretRect subtracts half
// its width.
const core::Color caretColor = core::Color::rgb255(0, 122, 255);
// The caret's blue at 0.3 alpha, so the text under a selection stays readable.
const core::Color selectionColor = core::Color::rgb255(0, 122, 255, 0.3f);

gfx::TextStyle wrapping(gfx::TextAlignment alignment) {
    // Word wrapping with the field's alignment, so long lines break at word boundaries to fit the
    // width.
    return {alignment, gfx::LineBreakMode::WordWrap, 0};
}

} // namespace

void TextViewDelegate::textViewDidBeginEditing(TextView&) {}

void TextViewDelegate::textViewDidEndEditing(TextView&) {}

void TextViewDelegate::textViewDidChange(TextView&) {}

// By default every insertion is allowed.
bool TextViewDelegate::textViewShouldInsertText(TextView&, std::string_view) {
    return true;
}

std::shared_ptr<TextView> TextView::create(const core::Rect& frame) {
    auto view = std::shared_ptr<TextView>(new TextView(frame));
    // The view is owned by a shared_ptr before setUp runs.
    setUp(view);
    return view;
}

TextView::TextView(const core::Rect& frame)
    : ScrollView(frame)
    , m_content(TiledTextView::create(kTextInset))
    , m_caret(View::create()) {
    setBackgroundColor(core::Color::white());
    setAlwaysBounceVertical(true);
    m_caret->setBackgroundColor(caretColor);
    m_caret->setUserInteractionEnabled(false);
    m_caret->setHidden(true);
    // The caret and the tints are children of the content view, so they scroll with the text and
    // use its coordinates.
    m_content->addSubview(m_caret);
    // Three tints: the first line of a selection, the full lines between, and the last line.
    for (std::shared_ptr<View>& tint : m_selection) {
        tint = View::create();
        tint->setBackgroundColor(selectionColor);
        tint->setUserInteractionEnabled(false);
        tint->setHidden(true);
        m_content->addSubview(tint);
    }
    addSubview(m_content);
    showText();
}

TextView::~TextView() = default;

void TextView::setText(std::string text) {
    m_text.setText(std::move(text));
    // Set from code, not typed: no scrolling and no textViewDidChange.
    textChanged(false);
}

void TextView::setFont(const gfx::Font& font) {
    m_font = font;
    textChanged(false);
}

void TextView::setTextColor(const core::Color& color) {
    m_textColor = color;
    showText();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    m_alignment = alignment;
    textChanged(false);
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    m_text.setSelectedRange(range);
    placeCaret();
}

void TextView::setInputView(std::shared_ptr<View> view) {
    m_inputView = std::move(view);
    if (isFirstResponder())
        window()->makeFirstResponder(*this, *this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    // One delegate object serves both as the scroll delegate and as the text delegate.
    ScrollView::setDelegate(delegate);
    m_textDelegate = std::move(delegate);
}

bool TextView::isFirstResponder() const {
    return window() && window()->firstResponder() == this;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!window() || !m_editable)
        return false;
    // Keeps this view alive through makeFirstResponder and the delegate call, either of which
    // could drop its other owners.
    const std::shared_ptr<View> keep = shared_from_this();
    m_editingWindow = window()->weak_from_this();
    window()->makeFirstResponder(*this, *this);
    m_editing = true;
    placeCaret();
    if (const std::shared_ptr<TextViewDelegate> delegate = m_textDelegate.lock())
        delegate->textViewDidBeginEditing(*this);
    return true;
}

void TextView::resignFirstResponder() {
    // Goes through the window recorded when editing began, not the current window(), so it still
    // works after the view has left that window.
    if (const std::shared_ptr<View> window = m_editingWindow.lock())
        static_cast<Window&>(*window).resignFirstResponder(*this);
}

void TextView::firstResponderResigned() {
    // Returns early when not editing, so resigning twice does nothing the second time.
    if (!m_editing)
        return;
    const std::shared_ptr<View> keep = shared_from_this();
    m_editing = false;
    m_editingWindow.reset();
    placeCaret();
    if (const std::shared_ptr<TextViewDelegate> delegate = m_textDelegate.lock())
        delegate->textViewDidEndEditing(*this);
}

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    // Moved into another window or out of any window while editing: resigns through the old
    // window.
    if (m_editing && window() != m_editingWindow.lock().get())
        resignFirstResponder();
}

void TextView::insertText(std::string_view text) {
    // The delegate may end the editing, and with it the screen that holds this view.
    const std::shared_ptr<View> keep = shared_from_this();
    if (const std::shared_ptr<TextViewDelegate> delegate = m_textDelegate.lock();
        delegate && !delegate->textViewShouldInsertText(*this, text))
        return;
    m_text.insert(text);
    textChanged(true);
}

void TextView::pressKey(EditingKey key, EditingModifiers modifiers) {
    if (key == EditingKey::Return) {
        // Return goes through insertText, so the delegate may still refuse the newline.
        insertText("\n");
        return;
    }
    if (key == EditingKey::Paste) {
        // An empty clipboard types nothing. Pasted text keeps its newlines here, unlike a field's
        // paste.
        if (const std::string pasted = Pasteboard::general().string(); !pasted.empty())
            insertText(pasted);
        return;
    }
    // apply answers whether the text changed; when it did not, only the caret or selection moved.
    if (m_text.apply(key, modifiers))
        textChanged(true);
    else
        placeCaret();
}

void TextView::textChanged(bool typed) {
    // The content's height may change with the text, so layout runs again.
    setNeedsLayout();
    showText();
    placeCaret();
    if (!typed)
        return;
    // Scrolls without animation, so the caret is in sight right after each keystroke.
    scrollRectToVisible(caretRect(), false);
    if (const std::shared_ptr<TextViewDelegate> delegate = m_textDelegate.lock())
        delegate->textViewDidChange(*this);
}

// The caret is found in the lines the text is shown in, laid out once per change of the text or width.
core::Rect TextView::caretRect() {
    // The selection counts characters while the laid-out lines count bytes, hence byteOffset; the
    // height is at least 1 point, even with a zero line height.
    layoutIfNeeded();
    const gfx::TextBlock& lines = m_content->laidOut(bounds().width());
    const core::Point at = lines.caretAt(m_text.byteOffset(m_text.selectedRange().location));
    return {kTextInset + at.x - caretWidth / 2, kTextInset + at.y, caretWidth, std::max(1.0f, m_font.lineHeight())};
}

size_t TextView::indexAt(core::Point point) {
    const gfx::TextBlock& lines = m_content->laidOut(bounds().width());
    // The inverse of caretRect: subtracts the inset, finds the byte under the point, and turns it
    // back into a character index.
    return m_text.indexOfByte(lines.indexAt({point.x - kTextInset, point.y - kTextInset}));
}

void TextView::placeCaret() {
    const TextRange selected = m_text.selectedRange();
    // The caret shows only while editing with an empty selection; otherwise an empty range hides
    // every tint.
    const bool shows = m_editing && selected.length == 0;
    m_caret->setHidden(!shows);
    if (shows)
        m_caret->setFrame(caretRect());
    placeSelection(m_editing && selected.length > 0 ? selected : TextRange{});
}

// A selection over several lines is tinted from its start to the right edge, over the lines between,
// and from the left edge to its end.
void TextView::placeSelection(TextRange selected) {
    for (const std::shared_ptr<View>& tint : m_selection)
        tint->setHidden(true);
    if (selected.length == 0)
        return;
    layoutIfNeeded();
    const gfx::TextBlock& lines = m_content->laidOut(bounds().width());
    const core::Point start = lines.caretAt(m_text.byteOffset(selected.location));
    const core::Point end = lines.caretAt(m_text.byteOffset(selected.end()));
    const float line = std::max(1.0f, m_font.lineHeight());
    // The right edge of the text area, never left of the start, so the first part's width cannot
    // go negative.
    const float right = std::max(start.x, bounds().width() - 2 * kTextInset);
    const core::Rect parts[] = {
        start.y == end.y ? core::Rect{start.x, start.y, end.x - start.x, line}
                         : core::Rect{start.x, start.y, right - start.x, line},
        {0, start.y + line, right, end.y - start.y - line},
        start.y == end.y ? core::Rect{} : core::Rect{0, end.y, end.x, line},
    };
    for (size_t i = 0; i < m_selection.size(); ++i) {
        // Parts with no width or height stay hidden, so one selection on a single line shows only
        // the first tint.
        if (parts[i].width() > 0 && parts[i].height() > 0) {
            // The parts are measured in text coordinates; the inset moves them into the content
            // view's.
            m_selection[i]->setFrame(parts[i].offsetBy(kTextInset, kTextInset));
            m_selection[i]->setHidden(false);
        }
    }
}

void TextView::showText() {
    m_content->setText(gfx::AttributedText(m_text.text(), m_font), wrapping(m_alignment), m_textColor);
}

void TextView::showVisibleText() {
    // Tells the content view which part of it is on screen.
    m_content->setVisibleRect(convertRectToView(bounds(), m_content.get()));
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const float width = bounds().width();
    const float height = m_content->heightForWidth(width);
    // The content view is at least as tall as the view, while the content size is just the text's
    // height, so the view scrolls only once the text is taller than the view.
    m_content->setFrame({0, 0, width, std::max(height, bounds().height())});
    setContentSize({width, height});
    showVisibleText();
}

void TextView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    showVisibleText();
}

bool TextView::ownsTouches(const TouchSet& touches) const {
    return std::any_of(touches.begin(), touches.end(), [this](const std::shared_ptr<Touch>& touch) {
        // A touch is the view's own when its view is this view or lies inside it. Touches from
        // other views that climb here, such as an input view's keys, go on to ScrollView.
        return touch->view() && touch->view()->isDescendantOf(*this);
    });
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!ownsTouches(touches)) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    if (!m_tapTouch && !touches.empty())
        m_tapTouch = touches.front().get();
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!ownsTouches(touches))
        ScrollView::touchesMoved(touches, event);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!ownsTouches(touches)) {
        ScrollView::touchesEnded(touches, event);
        return;
    }
    for (const std::shared_ptr<Touch>& touch : touches) {
        if (touch.get() != m_tapTouch)
            continue;
        m_tapTouch = nullptr;
        // Taken in content coordinates, which already include the scroll offset; indexAt subtracts
        // the inset.
        const core::Point at = touch->locationInView(m_content.get());
        // A read-only view refuses, and its selection is left as it was.
        if (becomeFirstResponder())
            setSelectedRange({indexAt(at), 0});
    }
}

void TextView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!ownsTouches(touches)) {
        ScrollView::touchesCancelled(touches, event);
        return;
    }
    m_tapTouch = nullptr;
}

void TextView::connectOutlets(Outlets& outlets) {
    // The document's "delegate" outlet fills the text delegate.
    outlets.weak("delegate", m_textDelegate);
    ScrollView::connectOutlets(outlets);
}

} // namespace ui
