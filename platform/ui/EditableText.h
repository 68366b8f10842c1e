#pragma once

#include "platform/ui/KeyInput.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A stretch of text counted in characters (Unicode code points): where it starts and how long it is.
// A selection of length 0 is a caret.
struct TextRange {
    size_t location = 0;
    size_t length = 0;

    size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Text being edited: UTF-8 text with a selection, and the edits that typing makes. The selection has an
// anchor, where it was started, and the caret at its other end, which the keys move.
class EditableText {
public:
    const std::string& text() const { return m_text; }
    // Replaces the text; the caret goes to its end.
    void setText(std::string text);
    // In characters.
    size_t length() const { return m_starts.size() - 1; }

    TextRange selectedRange() const;
    // Kept inside the text; anchored at its start, the caret at its end.
    void setSelectedRange(TextRange range);
    std::string selectedText() const;

    // Replaces the selection (at a caret: inserts there); the caret goes after the new text.
    void insert(std::string_view text);
    // Deletes the selection, else the character (word) before (Backspace) or after (Delete) the caret;
    // the arrows move the caret by characters (words), Home and End to the ends of its line (of the
    // text); with extendSelection the anchor stays where it is. SelectAll selects the whole text; Copy
    // and Cut put the selection on the general pasteboard. Paste is its owner's to do (it takes in only
    // what it can show), and Return too. Answers whether the text changed.
    bool apply(EditingKey key, EditingModifiers modifiers = {});

    // The byte offset where character `index` starts (the text's size for its end).
    size_t byteOffset(size_t index) const { return m_starts[std::min(index, length())]; }
    // The character that starts at or contains byte `offset` (the length for the end and past it).
    size_t indexOfByte(size_t offset) const;

private:
    void index();
    void replace(TextRange range, std::string_view text);
    void placeCaret(size_t index) { m_anchor = m_caret = index; }
    // Where a moving key takes the caret.
    size_t destination(EditingKey key, EditingModifiers modifiers) const;
    bool isWordCharacter(size_t index) const;
    size_t previousWordStart(size_t from) const;
    size_t nextWordEnd(size_t from) const;
    size_t lineStart(size_t from) const;
    size_t lineEnd(size_t from) const;

    std::string m_text;
    std::vector<size_t> m_starts{0}; // byte offset of each character, and the end
    size_t m_anchor = 0;
    size_t m_caret = 0;
};

} // namespace ui
