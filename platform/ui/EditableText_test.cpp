#include "platform/ui/EditableText.h"
#include "platform/ui/Pasteboard.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(EditableText, TypingReplacesTheSelectionAndMovesTheCaret) {
    EditableText text;
    text.setText("2x");
    EXPECT_EQ(text.selectedRange(), (TextRange{2, 0}));
    text.insert("+1");
    EXPECT_EQ(text.text(), "2x+1");
    text.setSelectedRange({1, 2});
    text.insert("y");
    EXPECT_EQ(text.text(), "2y1");
    EXPECT_EQ(text.selectedRange(), (TextRange{2, 0}));
    text.setSelectedRange({7, 3}); // kept inside the text
    EXPECT_EQ(text.selectedRange(), (TextRange{3, 0}));
}

TEST(EditableText, KeysDeleteAndMoveByCharactersNotBytes) {
    EditableText text;
    text.setText("a\u00f7b"); // a ÷ b: the ÷ is two bytes
    EXPECT_EQ(text.length(), 3u);
    const struct {
        EditingKey key;
        const char* text;
        TextRange caret;
        bool changed;
    } steps[] = {
        {EditingKey::Left, "a\u00f7b", {2, 0}, false},
        {EditingKey::Backspace, "ab", {1, 0}, true},
        {EditingKey::Home, "ab", {0, 0}, false},
        {EditingKey::Backspace, "ab", {0, 0}, false}, // nothing before the caret
        {EditingKey::Delete, "b", {0, 0}, true},
        {EditingKey::End, "b", {1, 0}, false},
        {EditingKey::Delete, "b", {1, 0}, false},
        {EditingKey::Right, "b", {1, 0}, false},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(text.apply(step.key), step.changed) << step.text;
        EXPECT_EQ(text.text(), step.text);
        EXPECT_EQ(text.selectedRange(), step.caret) << step.text;
    }
    text.setText("abcd");
    text.setSelectedRange({1, 2});
    EXPECT_TRUE(text.apply(EditingKey::Backspace));
    EXPECT_EQ(text.text(), "ad");
    EXPECT_EQ(text.byteOffset(1), 1u);
}

// The keys of a desktop, one after the other on "My Set 2" (a name being renamed), each with what it
// leaves: the text, the selection, and whether the text changed.
TEST(EditableText, DesktopKeysSelectMoveByWordsAndLinesAndUseTheClipboard) {
    Pasteboard::general().setString("");
    EditableText text;
    text.setText("My Set 2");
    const EditingModifiers shift{.extendSelection = true};
    const EditingModifiers word{.byWord = true};
    const EditingModifiers shiftWord{.extendSelection = true, .byWord = true};
    const struct {
        EditingKey key;
        EditingModifiers modifiers;
        const char* text;
        TextRange selection;
        bool changed;
    } steps[] = {
        {EditingKey::SelectAll, {}, "My Set 2", {0, 8}, false},
        {EditingKey::Left, {}, "My Set 2", {0, 0}, false}, // a plain arrow lets go at its end
        {EditingKey::Right, word, "My Set 2", {2, 0}, false},
        {EditingKey::Right, word, "My Set 2", {6, 0}, false}, // over the space to the word's end
        {EditingKey::Left, shiftWord, "My Set 2", {3, 3}, false},
        {EditingKey::Copy, {}, "My Set 2", {3, 3}, false},
        {EditingKey::Right, shift, "My Set 2", {4, 2}, false}, // the anchor stays: the caret comes back
        {EditingKey::End, shift, "My Set 2", {6, 2}, false},
        {EditingKey::Cut, {}, "My Set", {6, 0}, true},
        {EditingKey::Backspace, word, "My ", {3, 0}, true},
        {EditingKey::Home, shift, "My ", {0, 3}, false},
        {EditingKey::Delete, {}, "", {0, 0}, true},
        {EditingKey::Cut, {}, "", {0, 0}, false}, // nothing selected: the clipboard keeps its text
        {EditingKey::Paste, {}, "", {0, 0}, false}, // pasting is the owner's
    };
    for (const auto& step : steps) {
        EXPECT_EQ(text.apply(step.key, step.modifiers), step.changed) << step.text;
        EXPECT_EQ(text.text(), step.text);
        EXPECT_EQ(text.selectedRange(), step.selection) << step.text;
    }
    EXPECT_EQ(Pasteboard::general().string(), " 2");

    // Lines are those of the text's line feeds; Control goes to the ends of the text. Words go across
    // characters of other scripts as letters.
    text.setText("x\u00b2+1\nr\u00e9sum\u00e9 y");
    text.setSelectedRange({8, 0}); // in "résumé"
    text.apply(EditingKey::Home);
    EXPECT_EQ(text.selectedRange(), (TextRange{5, 0}));
    text.apply(EditingKey::Right, word);
    EXPECT_EQ(text.selectedRange(), (TextRange{11, 0}));
    text.apply(EditingKey::Left, shiftWord);
    EXPECT_EQ(text.selectedText(), "r\u00e9sum\u00e9");
    text.apply(EditingKey::End, {});
    EXPECT_EQ(text.selectedRange(), (TextRange{13, 0}));
    text.apply(EditingKey::Home, word);
    EXPECT_EQ(text.selectedRange(), (TextRange{0, 0}));
    text.apply(EditingKey::End, {});
    EXPECT_EQ(text.selectedRange(), (TextRange{4, 0}));
}

} // namespace
} // namespace ui
