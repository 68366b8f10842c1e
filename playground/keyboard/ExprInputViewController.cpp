/*
 * Runs the algebra keyboard screen. Loading takes the keyboard out of the view tree, and every
 * layout pass rebuilds the numbers pad and installs the keyboard as the text view's input view.
 * Touches on the keyboard become finger points that are matched against the frames of the keys in
 * m_keys. Delete and the pad switch act on finger-down, while character keys highlight and then
 * type on finger-up. Each edit rereads the whole text, greys "=" and sends the parse to the input
 * delegate. end() sets m_ended once, which every later touch, layout and delayed call checks.
 */
#include "playground/keyboard/ExprInputViewController.h"

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Toolbar.h"
#include "playground/PlaygroundContainerInputDelegate.h"
#include "playground/keyboard/AlgebraKeyboardKey.h"
#include "playground/keyboard/BigAlgebraKeyboardKey.h"
#include "playground/keyboard/ExprInputDelegate.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <iterator>

namespace zm {

namespace {

constexpr std::string_view kInterfaceFile = "ExprInputViewController";
constexpr std::string_view kInputClickSound = "inputClick";
constexpr std::string_view kNumberTooLarge = "That number is too large. Numbers go up to 2147483647.";
// From a layout pass to the text view taking the keyboard up.
constexpr double kFirstResponderDelay = 0.1;

// The pad's margins: at the sides, at the top, and between keys.
constexpr float kSideMargin = 15;
constexpr float kTopMargin = 7;
constexpr float kKeyGap = 5;
constexpr int kKeysPerRow = 10;

// Any '=' anywhere counts, including one in the initial text or one pasted or typed on a hardware
// keyboard.
bool hasEquals(const std::string& text) {
    return text.find('=') != std::string::npos;
}

// The fingers of the set that landed on the keyboard, each with its point in the keyboard.
template <class Act>
void forFingersOnKeyboard(const ui::TouchSet& touches, const ui::View* keyboard, const Act& act) {
    // With no keyboard outlet connected, touches are ignored.
    if (!keyboard)
        return;
    for (const std::shared_ptr<ui::Touch>& touch : touches) {
        // Touches landing on a key or anything else inside the keyboard count; the point is
        // converted into the keyboard's coordinates, which are also the keys' coordinates (see
        // resetKeysWithStrings).
        if (touch->view() && touch->view()->isDescendantOf(*keyboard))
            act(touch->locationInView(keyboard));
    }
}

} // namespace

// The constructor is private so that every controller is owned by a shared_ptr, which self() and
// its shared_from_this need.
std::shared_ptr<ExprInputViewController> ExprInputViewController::create() {
    std::shared_ptr<ExprInputViewController> controller(new ExprInputViewController);
    controller->setNibName(std::string(kInterfaceFile));
    return controller;
}

ExprInputViewController::ExprInputViewController() = default;
ExprInputViewController::~ExprInputViewController() = default;

// Function-local statics, so each call returns the same vector; resetKeysWithStrings compares pads
// by value with operator==.
const std::vector<std::string>& ExprInputViewController::numberStrings() {
    static const std::vector<std::string> pad{"0",   "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                              "xyz", "+", "-", "*", "/", "^", "=", "(", ")", ""};
    return pad;
}

const std::vector<std::string>& ExprInputViewController::variableStrings() {
    static const std::vector<std::string> pad{"x",   "y", "z", "a", "b", "c", "i", "j", "k", "n",
                                              "123", "+", "-", "*", "/", "^", "=", "(", ")", ""};
    return pad;
}

// Valid only once a shared_ptr owns the object, which create() ensures.
std::shared_ptr<ExprInputViewController> ExprInputViewController::self() {
    return std::static_pointer_cast<ExprInputViewController>(shared_from_this());
}

// The two containers and the toolbar are held strongly because this controller takes them out of
// their superviews (viewDidLoad, end), so the view tree alone would not keep them alive.
void ExprInputViewController::connectOutlets(ui::Outlets& outlets) {
    outlets.weak("textView", m_textView);
    outlets.strong("keyboardContainer", m_keyboardContainer);
    outlets.strong("mainKeyboardContainer", m_mainKeyboardContainer);
    outlets.strong("toolbar", m_toolbar);
    outlets.weak("refusalLabel", m_refusalLabel);
    ViewController::connectOutlets(outlets);
}

// Only these two action names are handled here; any other name goes to the base class.
std::function<void()> ExprInputViewController::actionNamed(std::string_view name) {
    if (name == "hitCancel:")
        return [this] { hitCancel(); };
    if (name == "hitFinished:")
        return [this] { hitFinished(); };
    return ViewController::actionNamed(name);
}

void ExprInputViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The keyboard lives on as the text view's input view.
    if (m_keyboardContainer)
        m_keyboardContainer->removeFromSuperview();
    const std::shared_ptr<ui::TextView> text = textView();
    if (!text)
        return;
    text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    if (const std::shared_ptr<ExprInputDelegate> delegate = inputDelegate()) {
        // The text is set directly and is not sent to the delegate; the "=" key is greyed later,
        // when the layout pass builds the pad.
        if (std::optional<std::string> initial = delegate->initialText())
            text->setText(std::move(*initial));
    }
}

// Every pass rebuilds the pad, so a variables pad falls back to numbers. After end() the pad is
// still rebuilt, but the keyboard is neither installed nor brought up.
void ExprInputViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!m_keyboardContainer)
        return;
    // The width follows the controller's view; the height stays as the interface file set it.
    m_keyboardContainer->setBounds({0, 0, view()->bounds().width(), m_keyboardContainer->bounds().height()});
    resetKeysWithStrings(numberStrings());
    const std::shared_ptr<ui::TextView> text = textView();
    if (!text || m_ended)
        return;
    text->setInputView(m_keyboardContainer);
    // A weak capture, so a pending call does not keep the controller alive. The m_ended check
    // stops a keyboard that ended within the delay from coming back up.
    std::weak_ptr<ExprInputViewController> weakSelf = self();
    core::DispatchQueue::main()->after(core::fromSeconds(kFirstResponderDelay), [weakSelf] {
        const std::shared_ptr<ExprInputViewController> controller = weakSelf.lock();
        if (!controller || controller->m_ended)
            return;
        if (const std::shared_ptr<ui::TextView> text = controller->textView())
            text->becomeFirstResponder();
    });
}

void ExprInputViewController::resetKeysWithStrings(const std::vector<std::string>& strings) {
    m_showingNumbers = strings == numberStrings();
    if (!m_mainKeyboardContainer)
        return;
    const float width = view()->bounds().width();
    const float height = m_mainKeyboardContainer->bounds().height();
    // The origin is 0,0 inside keyboardContainer, so key frames and the finger points from
    // forFingersOnKeyboard share one coordinate space.
    m_mainKeyboardContainer->setFrame({0, 0, width, height});

    for (const std::shared_ptr<AlgebraKeyboardKey>& key : m_keys)
        key->removeFromSuperview();
    m_keys.clear();
    m_deleteKey = nullptr;
    m_equalsKey = nullptr;
    // A balloon belongs to a key of the old pad.
    if (m_bigKey)
        m_bigKey->removeFromSuperview();
    m_bigKey = nullptr;

    // Ten keys and nine gaps fill the width between the side margins, and two rows and one gap
    // fill the height. On a phone, width 480 and height 85 give (480 − 45 − 30) / 10 = 40.5 for
    // the width and (85 − 5 − 14) / 2 = 33 for the height.
    const float keyWidth = (width - (kKeysPerRow - 1) * kKeyGap - 2 * kSideMargin) / kKeysPerRow;
    const float keyHeight = (height - kKeyGap - 2 * kTopMargin) / 2;
    core::Rect frame{kSideMargin, kTopMargin, keyWidth, keyHeight};
    for (const std::string& string : strings) {
        std::shared_ptr<AlgebraKeyboardKey> key = AlgebraKeyboardKey::create(frame);
        key->setKeyString(string);
        m_mainKeyboardContainer->addSubview(key);
        m_keys.push_back(key);
        if (key->isDeleteKey())
            m_deleteKey = key;
        else if (string == "=")
            m_equalsKey = key;
        // A new row starts only when the next slot would pass the right edge. On a phone the tenth
        // key's slot is at x = 15 + 9 × 45.5 = 424.5 with maxX 465, which fits. The eleventh
        // slot's maxX is 510, so it wraps to y = 7 + 33 + 5 = 45.
        frame = frame.offsetBy(keyWidth + kKeyGap, 0);
        if (frame.maxX() > width)
            frame = {kSideMargin, frame.maxY() + kKeyGap, keyWidth, keyHeight};
    }
    // "=" can be typed while the text holds none, on either pad.
    if (const std::shared_ptr<ui::TextView> text = textView(); text && m_equalsKey)
        m_equalsKey->setCanPress(!hasEquals(text->text()));
}

void ExprInputViewController::switchKeys() {
    resetKeysWithStrings(m_showingNumbers ? variableStrings() : numberStrings());
}

// The text and selection are copied into an EditableText, edited there and written back. Backspace
// at position 0 leaves the text unchanged, but textChanged still sends the same text again. The
// inserted string is the label's text, not the key string.
void ExprInputViewController::hitButton(AlgebraKeyboardKey& key) {
    const std::shared_ptr<ui::TextView> text = textView();
    if (!text)
        return;
    ui::EditableText edited;
    edited.setText(text->text());
    edited.setSelectedRange(text->selectedRange());
    if (key.isDeleteKey())
        edited.apply(ui::EditingKey::Backspace);
    else
        edited.insert(key.label()->text());
    text->setText(edited.text());
    text->setSelectedRange(edited.selectedRange());
    text->scrollRectToVisible(text->caretRect(), false);
    textChanged(text->text());
}

void ExprInputViewController::textViewDidChange(ui::TextView& textView) {
    if (!m_ended)
        textChanged(textView.text());
}

bool ExprInputViewController::textViewShouldInsertText(ui::TextView& textView, std::string_view text) {
    // A lone "\n" is the Return key: it tries to finish, and the break is never inserted, whether
    // or not finishing is refused.
    if (text == "\n") {
        hitFinished();
        return false;
    }
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return true;
    // For example, "1+2\r\n3\n" becomes "1+23". The stripped text holds no break, so if it comes
    // back through this check it passes. Returning false keeps the original text out.
    std::string oneLine;
    std::ranges::copy_if(text, std::back_inserter(oneLine), [](char c) { return c != '\r' && c != '\n'; });
    textView.insertText(oneLine);
    return false;
}

void ExprInputViewController::textChanged(const std::string& text) {
    if (m_equalsKey)
        m_equalsKey->setCanPress(!hasEquals(text));
    // The label is only looked at while refusesToFinish has it showing, and it hides once the text
    // holds no number past the limits.
    if (const std::shared_ptr<ui::Label> refusal = refusalLabel(); refusal && !refusal->isHidden()) {
        refusal->setHidden(!ExprTextReader::holdsNumberPastLimits(text));
        if (refusal->isHidden())
            screenBehindNeedsLayout();
    }
    const std::shared_ptr<ExprInputDelegate> delegate = inputDelegate();
    if (!delegate)
        return;
    // An empty text clears the input rather than being parsed.
    if (text.empty())
        delegate->clearExprInput();
    else {
        // Shown as typed: a number past 32 bits is no number at its limit, which the player did not type.
        bool failed = false;
        // failed is set when the text does not read as an expression, for example "2x+". The
        // expression is still sent, flagged as unreadable.
        ExprPtr expr = ExprTextReader::parseAsTyped(text, failed);
        delegate->updateInputWithExpr(expr, !failed);
    }
}

void ExprInputViewController::addHighlightToKey(AlgebraKeyboardKey& key) {
    // On a tablet the key under the finger is the only one marked touching, and no balloon is
    // made.
    if (ui::Device::current().isTablet()) {
        for (const std::shared_ptr<AlgebraKeyboardKey>& other : m_keys)
            other->setTouching(other.get() == &key);
        return;
    }
    // Only one balloon is shown at a time: the old one leaves before the new one stands on the
    // key's bottom centre.
    if (m_bigKey)
        m_bigKey->removeFromSuperview();
    m_bigKey = BigAlgebraKeyboardKey::create(key);
    // The balloon's foot covers the key; fingers go through it to the keys.
    m_bigKey->setUserInteractionEnabled(false);
    moveViewTo(*m_bigKey, viewPointAtPosition(key, AnchorBottomCenter), AnchorBottomCenter);
    if (m_mainKeyboardContainer)
        m_mainKeyboardContainer->addSubview(m_bigKey);
}

void ExprInputViewController::fingerDown(core::Point point) {
    // The delete key is lit only while a finger that went down on it stays there.
    if (m_deleteKey)
        m_deleteKey->setTouching(false);
    // Switching pads replaces the keys: go through the keys of the pad the finger landed on.
    for (const std::shared_ptr<AlgebraKeyboardKey>& key : std::vector(m_keys)) {
        // Grey keys, such as "=" while the text holds one, ignore the finger and give no click.
        if (!key->frame().contains(point) || !key->canPress())
            continue;
        if (key->isDeleteKey()) {
            key->setTouching(true);
            hitButton(*key);
        } else if (key->isSwitcherKey()) {
            switchKeys();
        } else {
            addHighlightToKey(*key);
        }
        // Every key that acts clicks, including character keys, which type only when the finger
        // lifts.
        playInputClick();
    }
}

void ExprInputViewController::fingerMoved(core::Point point) {
    for (const std::shared_ptr<AlgebraKeyboardKey>& key : std::vector(m_keys)) {
        // Sliding onto delete or the switcher neither highlights nor acts; those keys act only on
        // finger-down.
        if (!key->frame().contains(point) || !key->canPress() || key->isDeleteKey() || key->isSwitcherKey())
            continue;
        if (m_deleteKey)
            m_deleteKey->setTouching(false);
        addHighlightToKey(*key);
    }
}

// The balloon and all highlights always go; a key is typed only when typing is true and the finger
// lifts over a pressable character key.
void ExprInputViewController::fingerUp(core::Point point, bool typing) {
    if (m_bigKey)
        m_bigKey->removeFromSuperview();
    m_bigKey = nullptr;
    if (m_deleteKey)
        m_deleteKey->setTouching(false);
    const std::vector<std::shared_ptr<AlgebraKeyboardKey>> keys = m_keys;
    for (const std::shared_ptr<AlgebraKeyboardKey>& key : keys)
        key->setTouching(false);
    if (!typing)
        return;
    for (const std::shared_ptr<AlgebraKeyboardKey>& key : keys) {
        if (key->frame().contains(point) && key->canPress() && !key->isDeleteKey() && !key->isSwitcherKey())
            hitButton(*key);
    }
}

void ExprInputViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (m_ended)
        return;
    // Holds the controller alive while fingerDown may call the input delegate through hitButton.
    const std::shared_ptr<ExprInputViewController> keep = self();
    forFingersOnKeyboard(touches, m_keyboardContainer.get(), [&](core::Point point) { fingerDown(point); });
}

void ExprInputViewController::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (!m_ended)
        forFingersOnKeyboard(touches, m_keyboardContainer.get(),
                             [&](core::Point point) { fingerMoved(point); });
}

void ExprInputViewController::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    const std::shared_ptr<ExprInputViewController> keep = self();
    // After end() the balloon and highlights are still cleared, but nothing is typed.
    forFingersOnKeyboard(touches, m_keyboardContainer.get(),
                         [&](core::Point point) { fingerUp(point, !m_ended); });
}

// A cancelled finger never types.
void ExprInputViewController::touchesCancelled(const ui::TouchSet& touches, const ui::Event&) {
    forFingersOnKeyboard(touches, m_keyboardContainer.get(),
                         [&](core::Point point) { fingerUp(point, false); });
}

void ExprInputViewController::playInputClick() {
    ui::Application* application = ui::Application::current();
    if (!application)
        return;
    ui::SoundPlayer& sounds = application->soundPlayer();
    // An id of 0 means the sound is not loaded yet; it is loaded on the first click and reused
    // after that.
    if (m_clickSound == 0)
        m_clickSound = sounds.load(kInputClickSound);
    sounds.play(m_clickSound);
}

void ExprInputViewController::hitCancel() {
    end(false);
}

void ExprInputViewController::hitFinished() {
    // Once ended, refusal is not checked, and end() returns early.
    if (!m_ended && refusesToFinish()) {
        screenBehindNeedsLayout();
        return;
    }
    end(true);
}

void ExprInputViewController::screenBehindNeedsLayout() {
    if (ui::View* screen = view()->superview())
        screen->setNeedsLayout();
}

bool ExprInputViewController::refusesToFinish() {
    // The reading takes such a number at its limit: what the player finished would not be what they typed.
    const std::shared_ptr<ui::TextView> text = textView();
    // No text view, or a text with no number past the limits, lets finishing go ahead.
    if (!text || !ExprTextReader::holdsNumberPastLimits(text->text()))
        return false;
    if (const std::shared_ptr<ui::Label> refusal = refusalLabel()) {
        refusal->setText(core::localized(kNumberTooLarge));
        refusal->setHidden(false);
    }
    return true;
}

// m_ended is set first, so repeated calls, later touches and the delayed first-responder call do
// nothing. keep holds the controller while the container removes it. The delegate hears finish or
// cancel before the container takes the screen away.
void ExprInputViewController::end(bool finished) {
    if (m_ended)
        return;
    m_ended = true;
    const std::shared_ptr<ExprInputViewController> keep = self();
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
    if (const std::shared_ptr<ui::TextView> text = textView())
        text->resignFirstResponder();
    if (const std::shared_ptr<ExprInputDelegate> delegate = inputDelegate()) {
        if (finished)
            delegate->finishInput();
        else
            delegate->cancelInput();
    }
    if (const std::shared_ptr<PlaygroundContainerInputDelegate> container = containerDelegate())
        container->removeChildInputViewController(keep);
}

} // namespace zm
