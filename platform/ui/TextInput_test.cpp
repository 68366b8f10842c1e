/*
 * Exercises text input end to end: a window holding a text field is driven by scripted taps and by
 * the window's insertText and pressKey, and each test checks who becomes first responder, which
 * events and delegate calls editing sends, and what is drawn. The fixture logs EditingChanged,
 * EditingDidBegin and EditingDidEnd into `events`, and the delegate logs its calls into
 * `fieldLog->calls`, so most checks compare ordered logs. Later tests turn to TextView: an input
 * view docked at the window's bottom, line breaks, carets placed by taps, scrolling, selection
 * tints over several lines, read-only views, and fields and text views built from an interface
 * document.
 */
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchScript.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// Records each delegate call in order; shouldReturn also records the text at that moment. It
// answers shouldReturn with allowReturn, which starts false, so Return is refused until a test
// sets it.
class FieldLog : public TextFieldDelegate {
public:
    bool textFieldShouldReturn(TextField& field) override {
        calls.push_back("shouldReturn " + field.text());
        return allowReturn;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }

    std::vector<std::string> calls;
    bool allowReturn = false;
};

// How many pixels of `view`, drawn alone, are tinted blue as a selection is: translucent, where the caret
// is opaque and the text black.
int tintedPixels(View& view) {
    // Lays out first, so the caret and the selection tint have the frames that layout gives them
    // before the picture is taken.
    view.layoutIfNeeded();
    // Taken at scale 1, so each pixel is one point.
    const std::shared_ptr<const gfx::Image> picture = Renderer::snapshot(view.layer(), 1);
    const gfx::Bitmap& pixels = picture->bitmap();
    int tinted = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel pixel = pixels.pixel(x, y);
            // An alpha below 200 leaves out the opaque caret, and blue more than 30 above red
            // leaves out black text and its grey edges.
            tinted += pixel.alpha > 0 && pixel.alpha < 200 && pixel.blue > pixel.red + 30 ? 1 : 0;
        }
    }
    return tinted;
}

class TextInput : public testing::AnimationFixture {
protected:
    // The field holds its delegate weakly, so the fixture's shared_ptr is what keeps fieldLog
    // alive. Each target reads the text when its event fires, so the log shows the text after each
    // edit.
    void SetUp() override {
        field->setDelegate(fieldLog);
        field->addTarget(ControlEvent::EditingChanged,
                         [this](Control&) { events.push_back("changed " + field->text()); });
        field->addTarget(ControlEvent::EditingDidBegin, [this](Control&) { events.push_back("began"); });
        field->addTarget(ControlEvent::EditingDidEnd, [this](Control&) { events.push_back("ended"); });
        window->addSubview(field);
    }

    // The field spans x 20 to 220 and y 20 to 50 in the window, so taps at (210, 35) and (21, 35)
    // land just inside its right and left edges.
    std::shared_ptr<Window> window = Window::create({0, 0, 480, 320});
    std::shared_ptr<TextField> field = TextField::create({20, 20, 200, 30});
    std::shared_ptr<FieldLog> fieldLog = std::make_shared<FieldLog>();
    std::vector<std::string> events;
    testing::TouchScript fingers{*window};
};

TEST_F(TextInput, ATappedFieldTakesTheKeyboard) {
    // With no first responder in the window, the window turns typing down and answers false.
    EXPECT_FALSE(window->insertText("x")); // nobody takes typing yet
    field->setText("ProblemSet");
    fingers.tap({210, 35});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field.get());
    // The tap is to the right of the last letter, so the caret goes after all 10 characters of
    // "ProblemSet".
    EXPECT_EQ(field->selectedRange(), (TextRange{10, 0})); // the caret at the end, where the finger was
    // Backspace at index 10 removes the "t" and gives "changed ProblemSe"; "s 2" then goes in with
    // one call and so with one event.
    EXPECT_TRUE(window->pressKey(EditingKey::Backspace));
    EXPECT_TRUE(window->insertText("s 2"));
    EXPECT_EQ(field->text(), "ProblemSes 2");
    // A tap at the left edge puts the caret before the first character.
    fingers.tap({21, 35});
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
    window->insertText("My ");
    EXPECT_EQ(field->text(), "My ProblemSes 2");
    // The second tap finds the field already first responder, so "began" and "didBegin" are each
    // logged only once.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed ProblemSe", "changed ProblemSes 2",
                                                "changed My ProblemSes 2"}));
    EXPECT_EQ(fieldLog->calls, (std::vector<std::string>{"didBegin"}));
}

TEST_F(TextInput, ReturnAsksTheDelegateAndEndsEditingOnExit) {
    ASSERT_TRUE(field->becomeFirstResponder());
    window->insertText("Set");
    // Return never types into a field, so the text stays "Set" through all three presses below.
    window->pressKey(EditingKey::Return); // refused
    EXPECT_TRUE(field->isFirstResponder());
    fieldLog->allowReturn = true;
    // Allowed, but the field has no target for EditingDidEndOnExit yet, so it keeps the keyboard.
    window->pressKey(EditingKey::Return); // allowed, but nobody listens for the exit: it stays
    EXPECT_TRUE(field->isFirstResponder());
    int exits = 0;
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++exits; });
    window->pressKey(EditingKey::Return);
    EXPECT_EQ(exits, 1);
    // Once the field has resigned, the window has no first responder and turns down further
    // typing.
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(window->insertText("more"));
    // Each press asked the delegate once; only the third, allowed and with an exit target, ended
    // editing, which adds "didEnd".
    EXPECT_EQ(fieldLog->calls, (std::vector<std::string>{"didBegin", "shouldReturn Set", "shouldReturn Set",
                                                         "shouldReturn Set", "didEnd"}));
    EXPECT_EQ(events.back(), "ended");
}

TEST_F(TextInput, OneFirstResponderAtATime) {
    auto other = TextField::create({20, 80, 200, 30});
    window->addSubview(other);
    field->becomeFirstResponder();
    // `other` has no delegate, so only the first field's handoff appears in fieldLog: its "didEnd"
    // comes from losing the keyboard to `other`.
    other->becomeFirstResponder();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(fieldLog->calls, (std::vector<std::string>{"didBegin", "didEnd"}));
    window->insertText("b");
    EXPECT_EQ(other->text(), "b");
    EXPECT_EQ(field->text(), "");

    // Leaving the window ends the editing; a field out of any window cannot edit.
    other->removeFromSuperview();
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(other->becomeFirstResponder());
    // Nor can a disabled one.
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
}

TEST_F(TextInput, SecureFieldsShowDotsAndLinesStayOne) {
    field->setSecureTextEntry(true);
    field->becomeFirstResponder();
    // A newline typed into a field becomes a space, so the text stays on one line.
    window->insertText("ab\ncd");
    EXPECT_EQ(field->text(), "ab cd");
    const Label* shown = nullptr;
    // Finds the shown label among the field's subviews; the last Label found is the one checked.
    for (const std::shared_ptr<View>& subview : field->subviews()) {
        if (const auto* label = dynamic_cast<const Label*>(subview.get()))
            shown = label;
    }
    ASSERT_NE(shown, nullptr);
    // Five dots, one for each character of "ab cd", the space included.
    EXPECT_EQ(shown->text(), "\u2022\u2022\u2022\u2022\u2022");
}

// Renaming a set with the keys of a desktop: everything selected shows so and goes at the first letter
// typed; a word cut goes to the clipboard, and a paste comes in as one line; nothing leaves a secure field.
TEST_F(TextInput, TheDesktopsEditingKeysSelectCutAndPaste) {
    // Emptied so that the check after the cut can only pass if the cut wrote to the clipboard.
    Pasteboard::general().setString("");
    field->setText("My Set");
    ASSERT_TRUE(field->becomeFirstResponder());
    const int caretOnly = tintedPixels(*field); // its smoothed edges
    window->pressKey(EditingKey::SelectAll);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 6}));
    // A real selection band adds hundreds of tinted pixels, far more than the caret's edges.
    EXPECT_GT(tintedPixels(*field), caretOnly + 500);
    // Typing over a selection replaces all of it with one EditingChanged, "changed Powers".
    window->insertText("Powers");
    EXPECT_EQ(field->text(), "Powers");
    EXPECT_LE(tintedPixels(*field), caretOnly);
    // With the caret at 6, a word-wise extended Left selects {0, 6}; the cut then empties the
    // field, logged as "changed " with empty text.
    window->pressKey(EditingKey::Left, {.extendSelection = true, .byWord = true});
    window->pressKey(EditingKey::Cut);
    EXPECT_EQ(Pasteboard::general().string(), "Powers");
    Pasteboard::general().setString("x\ny");
    window->pressKey(EditingKey::Paste);
    EXPECT_EQ(field->text(), "x y");
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed Powers", "changed ", "changed x y"}));

    // In a secure field, select-all still works, but copy and cut leave the clipboard as it was
    // and cut removes nothing.
    field->setSecureTextEntry(true);
    window->pressKey(EditingKey::SelectAll);
    window->pressKey(EditingKey::Copy);
    window->pressKey(EditingKey::Cut);
    EXPECT_EQ(Pasteboard::general().string(), "x\ny");
    EXPECT_EQ(field->text(), "x y");
}

// A screen like the expression keyboard: a text view whose input view is a keyboard of the screen's
// own; the screen handles the keys' touches itself.
class KeyboardScreen : public ViewController {
public:
    static std::shared_ptr<KeyboardScreen> make() {
        return std::shared_ptr<KeyboardScreen>(new KeyboardScreen);
    }

    // The text view is 480 by 100; the keyboard is 480 by 120 with a single key at (15, 7) sized
    // 40 by 50. Setting it as the input view makes the window dock it while the text view is first
    // responder.
    void viewDidLoad() override {
        textView = TextView::create({0, 0, 480, 100});
        view()->addSubview(textView);
        keyboard = View::create({0, 0, 480, 120});
        key = View::create({15, 7, 40, 50});
        keyboard->addSubview(key);
        textView->setInputView(keyboard);
    }
    // The keyboard and its key have no touch handling of their own here, so their touches reach
    // the screen through the text view. The point is taken in keyboard coordinates, and only a
    // touch inside the key's frame types "7".
    void touchesBegan(const TouchSet& touches, const Event&) override {
        const core::Point at = touches.front()->locationInView(keyboard.get());
        keyTouches.push_back(at);
        if (key->frame().contains(at))
            textView->insertText("7");
    }

    std::shared_ptr<TextView> textView;
    std::shared_ptr<View> keyboard;
    std::shared_ptr<View> key;
    std::vector<core::Point> keyTouches;
};

TEST_F(TextInput, TheInputViewDocksAtTheBottomWhileTheTextViewIsFirstResponder) {
    auto screen = KeyboardScreen::make();
    window->setRootViewController(screen);
    window->layoutIfNeeded();
    // Becoming first responder puts the keyboard into a dock view that is a direct subview of the
    // window.
    ASSERT_TRUE(screen->textView->becomeFirstResponder());
    ASSERT_NE(screen->keyboard->superview(), nullptr);
    const std::weak_ptr<View> dock = screen->keyboard->superview()->shared_from_this();
    EXPECT_EQ(dock.lock()->superview(), window.get());
    // It slides up from below the window.
    EXPECT_EQ(dock.lock()->presentationFrame().minY(), 320);
    advance(0.5);
    // After the slide, the keyboard's top sits at 320 - 120 = 200 in the window.
    EXPECT_EQ(screen->keyboard->convertRectToView(screen->keyboard->bounds(), nullptr),
              (core::Rect{0, 200, 480, 120}));

    // The keys' touches climb from the keyboard to the text view and on to its screen.
    fingers.tap({30, 230});
    // The keyboard's top is at y 200, so window point (30, 230) is (30, 30) in the keyboard,
    // inside the key's x 15 to 55 and y 7 to 57, and "7" is typed.
    ASSERT_EQ(screen->keyTouches.size(), 1u);
    EXPECT_EQ(screen->keyTouches[0], (core::Point{30, 30}));
    EXPECT_EQ(screen->textView->text(), "7");

    screen->textView->resignFirstResponder();
    EXPECT_NE(screen->keyboard->superview(), nullptr); // sliding away
    advance(0.5);
    EXPECT_EQ(screen->keyboard->superview(), nullptr);
    // The test holds the dock only weakly, so it expires once the slide ends and the dock leaves
    // the window.
    EXPECT_TRUE(dock.expired()) << "the dock has left the window and nothing keeps it";
}

TEST_F(TextInput, ATextViewBreaksLinesAndPutsTheCaretWhereTapped) {
    auto text = TextView::create({0, 0, 200, 100});
    window->addSubview(text);
    window->layoutIfNeeded();
    fingers.tap({100, 50});
    ASSERT_TRUE(text->isFirstResponder());
    window->insertText("x+1");
    // In a text view, Return types a newline instead of asking anyone.
    window->pressKey(EditingKey::Return);
    window->insertText("=5");
    EXPECT_EQ(text->text(), "x+1\n=5");
    const core::Rect caret = text->caretRect();
    EXPECT_GT(caret.minY(), TextView::kTextInset); // on the second line
    // A tap at the start of the first line moves the caret there.
    fingers.tap({TextView::kTextInset + 1, TextView::kTextInset + 5});
    EXPECT_EQ(text->selectedRange(), (TextRange{0, 0}));
    EXPECT_LT(text->caretRect().minY(), caret.minY());
    // A tap at the end of the second line, past its last character.
    fingers.tap({190, caret.midY()});
    // x 190 is past the end of "=5", so the caret goes to index 6, the length of "x+1\n=5".
    EXPECT_EQ(text->selectedRange(), (TextRange{6, 0}));

    // Text longer than the view scrolls, and typing keeps the caret in sight.
    for (int line = 0; line < 10; ++line)
        window->pressKey(EditingKey::Return);
    // Each Return is typed, and typed edits scroll the caret into view, so the offset grows past 0
    // and the caret stays within the bounds.
    EXPECT_GT(text->contentSize().height, 100);
    EXPECT_GT(text->contentOffset().y, 0);
    EXPECT_TRUE(text->bounds().contains({text->caretRect().midX(), text->caretRect().midY()}));
}

TEST_F(TextInput, ASelectionOverLinesOfATextViewIsTintedOnEachLine) {
    auto text = TextView::create({0, 0, 200, 100});
    window->addSubview(text);
    text->setText("x+1\n=5\ny");
    ASSERT_TRUE(text->becomeFirstResponder());
    // In "x+1\n=5\ny" the range runs from index 2, the "1", to index 7, the start of the "y" line,
    // so the last line's tint has no width and stays hidden.
    text->setSelectedRange({2, 5}); // from "1" to the "y"'s line
    const float line = text->font().lineHeight();
    const std::shared_ptr<const gfx::Image> picture = Renderer::snapshot(text->layer(), 1);
    // The tint over the white view: light blue.
    auto tintedRow = [&](float y) {
        int tinted = 0;
        for (int x = 0; x < 200; ++x) {
            const gfx::Pixel pixel = picture->bitmap().pixel(x, int(y));
            tinted += pixel.red > 100 && pixel.blue > pixel.red + 30 ? 1 : 0;
        }
        return tinted;
    };
    const float top = TextView::kTextInset;
    EXPECT_GT(tintedRow(top + line / 2), 100);    // from the "1" to the right edge
    EXPECT_GT(tintedRow(top + line * 1.5f), 150); // the whole line between
    EXPECT_EQ(tintedRow(top + line * 2.5f), 0);   // the last line starts after the selection
}

TEST_F(TextInput, AReadOnlyTextViewTakesNoKeyboard) {
    auto text = TextView::create({0, 0, 200, 100});
    text->setEditable(false);
    text->setText("Licences");
    window->addSubview(text);
    fingers.tap({100, 50});
    // A text view that is not editable refuses to become first responder, so the tap gives it no
    // keyboard.
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_FALSE(window->insertText("x"));
}

// The screen is both the view controller and the field's delegate. Its outlets are weak, and
// "nameChanged:" is the only action name it answers itself; other names go to ViewController.
class RenameScreen : public ViewController, public TextFieldDelegate {
public:
    static std::shared_ptr<RenameScreen> make() { return std::shared_ptr<RenameScreen>(new RenameScreen); }
    void connectOutlets(Outlets& outlets) override {
        outlets.weak("textField", textField);
        outlets.weak("licence", licence);
        ViewController::connectOutlets(outlets);
    }
    std::function<void()> actionNamed(std::string_view name) override {
        if (name == "nameChanged:")
            return [this] { ++changes; };
        return ViewController::actionNamed(name);
    }
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }

    std::weak_ptr<TextField> textField;
    std::weak_ptr<TextView> licence;
    int changes = 0;
    int returns = 0;
};

TEST_F(TextInput, FilesMakeFieldsAndTextViews) {
    ClassRegistry registry;
    InterfaceLoader loader({{}, Idiom::Phone, nullptr}, registry);
    auto screen = RenameScreen::make();
    // The document sets the field's properties, connects its delegate outlet to the owner (this
    // screen), and binds editingChanged to the "nameChanged:" action, which
    // RenameScreen::actionNamed turns into the counter.
    const core::Status loaded = loader.loadDocumentInto(core::parseJson(R"({
        "view": {"frame": [0, 0, 480, 320], "subviews": [
            {"class": "TextField", "id": "name", "frame": [10, 10, 200, 30],
             "properties": {"text": "Set", "returnKeyType": "done", "textAlignment": "center",
                            "font": {"system": 20}, "placeholder": "Name"},
             "outlets": {"delegate": "owner"},
             "actions": [{"event": "editingChanged", "action": "nameChanged:"}]},
            {"class": "TextView", "id": "licence", "frame": [10, 50, 300, 200],
             "properties": {"editable": false, "text": "Licence text"}}]},
        "outlets": {"textField": "name", "licence": "licence"}})")
                                                            .value(),
                                                        *screen);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    const std::shared_ptr<TextField> name = screen->textField.lock();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Set");
    EXPECT_EQ(name->returnKeyType(), ReturnKeyType::Done);
    EXPECT_EQ(name->textAlignment(), gfx::TextAlignment::Center);
    ASSERT_TRUE(screen->licence.lock());
    EXPECT_FALSE(screen->licence.lock()->isEditable());
    // Puts the loaded view in the window, since a field outside any window cannot become first
    // responder.
    window->setRootViewController(screen);
    name->becomeFirstResponder();
    window->insertText("s");
    window->pressKey(EditingKey::Return);
    // The one typed "s" fires editingChanged once, and the one Return asks the delegate once.
    EXPECT_EQ(screen->changes, 1);
    EXPECT_EQ(screen->returns, 1);
}

} // namespace
} // namespace ui
