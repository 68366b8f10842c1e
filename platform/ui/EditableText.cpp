/*
 * Keeps UTF-8 text with a selection made of an anchor and a caret, both counted in characters, and
 * carries out the editing keys on it. index rebuilds the table of character start bytes after
 * every change to the text, and each character-to-byte conversion reads from that table, so
 * replace must run index before anything that measures the text. Word, line and arrow movements
 * work out a caret index, and apply then either moves the caret alone or collapses the anchor onto
 * it.
 */
#include "platform/ui/EditableText.h"

#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <cctype>

namespace ui {

void EditableText::index() {
    m_starts.clear();
    for (size_t byte = 0; byte < m_text.size(); ++byte) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(m_text[byte]) & 0xC0) != 0x80)
            m_starts.push_back(byte);
    }
    // This end entry keeps the table from being empty, so length() and byteOffset(length()) work
    // even for an empty text.
    m_starts.push_back(m_text.size());
}

void EditableText::setText(std::string text) {
    m_text = std::move(text);
    index();
    placeCaret(length());
}

TextRange EditableText::selectedRange() const {
    const size_t start = std::min(m_anchor, m_caret);
    return {start, std::max(m_anchor, m_caret) - start};
}

void EditableText::setSelectedRange(TextRange range) {
    m_anchor = std::min(range.location, length());
    // The length is cut to what is left after the anchor, so {7, 3} on a text of 3 characters
    // becomes the caret {3, 0}.
    m_caret = m_anchor + std::min(range.length, length() - m_anchor);
}

std::string EditableText::selectedText() const {
    const TextRange selection = selectedRange();
    return m_text.substr(byteOffset(selection.location), byteOffset(selection.end()) - byteOffset(selection.location));
}

void EditableText::replace(TextRange range, std::string_view text) {
    const size_t from = byteOffset(range.location);
    const size_t to = byteOffset(range.end());
    m_text.replace(from, to - from, text);
    // replace leaves the anchor and caret alone; each caller places them afterwards.
    index();
}

void EditableText::insert(std::string_view text) {
    const TextRange selection = selectedRange();
    const size_t before = length();
    replace(selection, text);
    // This is the location plus the number of characters inserted. All the additions come before
    // the subtraction, so the size_t value never drops below zero. For "2x+1" with {1, 2} replaced
    // by "y": 1 + 3 + 2 - 4 = 2.
    placeCaret(selection.location + length() + selection.length - before);
}

bool EditableText::apply(EditingKey key, EditingModifiers modifiers) {
    const TextRange selection = selectedRange();
    switch (key) {
    case EditingKey::Backspace:
    case EditingKey::Delete: {
        TextRange doomed = selection;
        if (doomed.length == 0) {
            const size_t to = key == EditingKey::Backspace
                                  ? (modifiers.byWord ? previousWordStart(m_caret) : (m_caret > 0 ? m_caret - 1 : 0))
                                  : (modifiers.byWord ? nextWordEnd(m_caret) : std::min(m_caret + 1, length()));
            doomed = {std::min(to, m_caret), std::max(to, m_caret) - std::min(to, m_caret)};
            // A Backspace at 0 or a Delete at the end gives an empty range, so nothing changes.
            if (doomed.length == 0)
                return false;
        }
        replace(doomed, {});
        placeCaret(doomed.location);
        return true;
    }
    case EditingKey::Left:
    case EditingKey::Right:
    case EditingKey::Home:
    case EditingKey::End: {
        const size_t to = destination(key, modifiers);
        // Only the caret moves here, and the anchor keeps the other end of the selection.
        if (modifiers.extendSelection)
            m_caret = to;
        else
            placeCaret(to);
        return false;
    }
    case EditingKey::SelectAll:
        m_anchor = 0;
        m_caret = length();
        return false;
    case EditingKey::Copy:
    case EditingKey::Cut:
        if (selection.length == 0)
            return false;
        // An empty selection has already returned above, so the pasteboard keeps its earlier
        // string.
        Pasteboard::general().setString(selectedText());
        if (key == EditingKey::Copy)
            return false;
        replace(selection, {});
        placeCaret(selection.location);
        return true;
    case EditingKey::Paste:
    case EditingKey::Return:
        return false;
    }
    // Reached only for a key value outside the listed cases.
    return false;
}

size_t EditableText::destination(EditingKey key, EditingModifiers modifiers) const {
    // A plain arrow lets go of a selection at the end it points to.
    const TextRange selection = selectedRange();
    // A word or extend modifier moves from the caret itself, even when a selection is active.
    const bool collapses = selection.length > 0 && !modifiers.extendSelection && !modifiers.byWord;
    switch (key) {
    case EditingKey::Left:
        if (collapses)
            return selection.location;
        return modifiers.byWord ? previousWordStart(m_caret) : (m_caret > 0 ? m_caret - 1 : 0);
    case EditingKey::Right:
        if (collapses)
            return selection.end();
        return modifiers.byWord ? nextWordEnd(m_caret) : std::min(m_caret + 1, length());
    case EditingKey::Home:
        return modifiers.byWord ? 0 : lineStart(m_caret);
    case EditingKey::End:
        return modifiers.byWord ? length() : lineEnd(m_caret);
    default:
        return m_caret;
    }
}

// Letters, digits and the underscore make words; so does every character beyond ASCII, as letters of
// other scripts are.
bool EditableText::isWordCharacter(size_t index) const {
    const auto first = static_cast<unsigned char>(m_text[m_starts[index]]);
    // Only the first byte of the character is tested, and every multi-byte character starts at
    // 0x80 or above.
    return first >= 0x80 || std::isalnum(first) || first == '_';
}

// Skips the non-word characters first, then the word: in "My Set 2", going back from 6 passes
// "Set" and stops at 3.
size_t EditableText::previousWordStart(size_t from) const {
    size_t at = std::min(from, length());
    while (at > 0 && !isWordCharacter(at - 1))
        --at;
    while (at > 0 && isWordCharacter(at - 1))
        --at;
    return at;
}

size_t EditableText::nextWordEnd(size_t from) const {
    size_t at = std::min(from, length());
    while (at < length() && !isWordCharacter(at))
        ++at;
    while (at < length() && isWordCharacter(at))
        ++at;
    return at;
}

size_t EditableText::lineStart(size_t from) const {
    const size_t byte = byteOffset(from);
    // Searching from byte - 1 finds a feed just before the caret. That makes a caret already at a
    // line's start stay there, and at byte 0 there is nothing to search.
    const size_t feed = byte == 0 ? std::string::npos : m_text.rfind('\n', byte - 1);
    return feed == std::string::npos ? 0 : indexOfByte(feed) + 1;
}

size_t EditableText::lineEnd(size_t from) const {
    const size_t byte = m_text.find('\n', byteOffset(from));
    return byte == std::string::npos ? length() : indexOfByte(byte);
}

size_t EditableText::indexOfByte(size_t offset) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return std::min(size_t(after - m_starts.begin()) - 1, length());
}

} // namespace ui
