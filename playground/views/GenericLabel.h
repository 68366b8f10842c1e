#pragma once

#include "platform/ui/Label.h"
#include "playground/views/GenericView.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The label every character of an expression is drawn with: white text on nothing, sized to its
// text, taking no touches. Its font size changes by scaling the label first and then setting the new
// font, so that the change can be animated smoothly.
//
// A text longer than kLongestShownText characters (a problem kept as typed may be a line of
// megabytes, which no screen can show and no text engine lays out within a frame) is shown shortened.
class GenericLabel : public ui::Label, public GenericView {
public:
    static constexpr size_t kLongestShownText = 40;

    static std::shared_ptr<GenericLabel> create(const std::string& text, const gfx::Font& font);

    // What a label shows of `text`: all of it, or, past kLongestShownText characters, its first
    // characters and an ellipsis, as many as that in all.
    static std::string shownText(std::string_view text);

    // Shown enlarged: the pure width is the width without the enlargement.
    bool enlarged() const { return m_enlarged; }
    void setEnlarged(bool enlarged) { m_enlarged = enlarged; }

    // How far the ink of its text reaches past its right edge, in its superview's coordinates: an
    // italic letter leans out of its box (the top of a z, the ascender of a b, the arm of an x).
    float inkOverhang() const;
    // The same without the enlargement.
    float pureInkOverhang() const;

    // The text colour.
    void setColor(const core::Color& color) override;
    // The label itself: colour and highlights reach it, and `clear` takes it off the screen.
    ViewList getViewList() const override;
    GenericViewList getGenericSubviews() const override;
    float getPureWidth() const override;
    // Drops the enlargement and the scale; the colour stays.
    void dehighlight() override;
    bool isHighlighted() const override;
    // The same face at `size`, the label sized to its text. Animated, the label first scales to the
    // new size over a quarter second and takes the new font only when that has run to its end; an
    // interrupted change leaves the old font and size. At once, it cancels a running change to another
    // size (and leaves one to the same size running).
    void setFontSize(float size, bool animated) override;

protected:
    struct Key {
        explicit Key() = default;
    };

public:
    GenericLabel(Key, const std::string& text, const gfx::Font& font);

protected:
    ui::View& platformView() override { return *this; }

private:
    void takeFont(const gfx::Font& font, core::Size size);
    // The size of the text in `font`.
    core::Size measuredSize(const gfx::Font& font) const;

    std::atomic<bool> m_enlarged = false;
    // The font an animated change is taking the label to, and how many changes were asked for: the
    // end of an animated one counts only when none came after it.
    std::optional<gfx::Font> m_pendingFont;
    unsigned m_fontChanges = 0;
};

} // namespace zm
