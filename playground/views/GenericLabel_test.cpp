/*
 * Tests how a label is built, how long texts are shortened, how highlighting works, and how font
 * sizes change, at once or animated. The fixture's advance() runs the clock, so a quarter-second
 * font change can be stepped through, interrupted or overtaken by another. Each case checks the
 * font, bounds and transform the label ends with.
 */
#include "platform/gfx/Text.h"
#include "platform/ui/UiTesting.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericLabel.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// The fixture supplies advance(), which moves animation time forward.
class GenericLabelTest : public ui::testing::AnimationFixture {};

TEST_F(GenericLabelTest, ANewLabelIsWhiteOnNothingSizedToItsText) {
    const gfx::Font font = fontNamed(kGeorgia, 50);
    auto label = GenericLabel::create("42", font);
    // The label starts at the origin, sized to its text as measured in its font.
    EXPECT_EQ(label->frame(), (core::Rect{{0, 0}, gfx::measureText("42", font)}));
    EXPECT_GT(label->frame().width(), 0);
    EXPECT_EQ(label->textColor(), core::Color::white());
    EXPECT_EQ(label->backgroundColor(), core::Color::clear());
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->getViewList().size(), 1u);
    EXPECT_EQ(label->getViewList().front().get(), label.get());
}

// A text past the longest shown, such as a problem line of megabytes kept as typed, shows its first
// characters and an ellipsis, as many characters in all, cut between characters, never inside one.
TEST_F(GenericLabelTest, AVeryLongTextIsShownShortened) {
    // most is 40 characters.
    const size_t most = GenericLabel::kLongestShownText;
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"as long as the longest", std::string(most, 'x'), std::string(most, 'x')},
        {"one longer", std::string(most + 1, 'x'), std::string(most - 1, 'x') + ellipsis},
        {"megabytes of NULs and hashes", std::string(1 << 20, '\0') + std::string(1 << 20, '#'),
         std::string(most - 1, '\0') + ellipsis},
        {"two-byte characters", [&] {
             std::string text;
             for (size_t k = 0; k <= most; ++k)
                 text += "\u00e9";
             return text;
         }(),
         [&] {
             std::string text;
             for (size_t k = 1; k < most; ++k)
                 text += "\u00e9";
             return text + ellipsis;
         }()},
    };
    const gfx::Font font = fontNamed(kGeorgia, 50);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(GenericLabel::shownText(test.text), test.shown);
        const auto label = GenericLabel::create(test.text, font);
        EXPECT_EQ(label->text(), test.shown);
        // The frame fits the shown text, not the text as typed.
        EXPECT_EQ(label->frame().size, gfx::measureText(test.shown, font));
    }
}

TEST_F(GenericLabelTest, HighlightTurnsTheTextBlueAndDehighlightOnlyDropsTheEnlargement) {
    auto label = GenericLabel::create("x", fontNamed(kGeorgiaItalic, 50));
    label->highlight();
    EXPECT_TRUE(label->isHighlighted());
    label->setEnlarged(true);
    // A scale of 1.3 matches the enlargement factor, so the pure width comes out as the width
    // divided by 1.3.
    label->setAlgebraTransformSize(1.3f);
    EXPECT_FLOAT_EQ(label->getPureWidth(), label->getWidth() / 1.3f);
    label->dehighlight();
    // Dehighlighting drops the scale and the enlargement but keeps the highlight colour; only
    // setColor takes that away.
    EXPECT_TRUE(label->isHighlighted());
    EXPECT_FALSE(label->enlarged());
    EXPECT_TRUE(label->transform().isIdentity());
    label->setColor(core::Color::white());
    EXPECT_FALSE(label->isHighlighted());
}

TEST_F(GenericLabelTest, AFontChangeAtOnceResizesToTheText) {
    auto label = GenericLabel::create("123", fontNamed(kGeorgia, 50));
    // The label is moved first, so only its size, not its place, comes from the new font.
    label->setFrame({{10, 20}, label->frame().size});
    label->setFontSize(25, false);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 25);
    EXPECT_EQ(label->bounds().size, gfx::measureText("123", fontNamed(kGeorgia, 25)));
    EXPECT_EQ(label->font().name(), kGeorgia);
}

TEST_F(GenericLabelTest, AnAnimatedFontChangeScalesFirstAndTakesTheFontAtTheEnd) {
    auto label = GenericLabel::create("123", fontNamed(kGeorgia, 50));
    const core::Size oldSize = label->bounds().size;
    label->setFontSize(100, true);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 50);
    // While it animates, the old font stays, and the scale is the new text width over the old one.
    EXPECT_NEAR(label->transform().xScale(),
                gfx::measureText("123", fontNamed(kGeorgia, 100)).width / oldSize.width, 1e-4);
    // 0.3 seconds is past the quarter-second change, which has therefore finished.
    advance(0.3);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 100);
    EXPECT_TRUE(label->transform().isIdentity());
    EXPECT_EQ(label->bounds().size, gfx::measureText("123", fontNamed(kGeorgia, 100)));
}

TEST_F(GenericLabelTest, AnInterruptedFontChangeKeepsTheOldFontAndBounds) {
    auto label = GenericLabel::create("123", fontNamed(kGeorgia, 50));
    const core::Rect oldBounds = label->bounds();
    label->setFontSize(100, true);
    advance(0.1);
    // Resetting the transform interrupts the scaling, so it ends unfinished and the font is never
    // taken.
    label->dehighlight(); // the scale is reset while it runs
    advance(0.5);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 50);
    EXPECT_EQ(label->bounds(), oldBounds);
}

TEST_F(GenericLabelTest, AChangeAtOnceToTheSameSizeLetsARunningChangeArriveAndToAnotherCancelsIt) {
    auto label = GenericLabel::create("123", fontNamed(kGeorgia, 50));
    label->setFontSize(100, true);
    advance(0.1);
    // This asks at once for the font already pending, so the call returns early and leaves the
    // animation running.
    label->setFontSize(100, false);
    EXPECT_FALSE(label->transform().isIdentity()) << "still scaling";
    advance(0.3);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 100);
    EXPECT_TRUE(label->transform().isIdentity());

    label->setFontSize(40, true);
    advance(0.1);
    // A change at once to another size takes its font and counts as the newest change, so the
    // earlier animation's end is ignored.
    label->setFontSize(70, false);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 70);
    advance(0.5);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 70) << "the older change does not come back";
    EXPECT_EQ(label->bounds().size, gfx::measureText("123", fontNamed(kGeorgia, 70)));
}

// Mend: a change to the size the label had, asked for just before a change to another size, ended after
// it as finished (it had nothing to animate) and took the old font back, cancelling the later change.
TEST_F(GenericLabelTest, AnimatedFontChangesInARowEndAtTheLastAskedFor) {
    struct Case {
        float first, second;
    };
    // Each pair is two animated changes 0.1 s apart; in the first, the change asks for the size
    // the label already has.
    for (const Case& c : {Case{50, 80}, Case{100, 100}, Case{100, 40}}) {
        auto label = GenericLabel::create("123", fontNamed(kGeorgia, 50));
        label->setFontSize(c.first, true);
        advance(0.1);
        label->setFontSize(c.second, true);
        advance(0.5);
        EXPECT_FLOAT_EQ(label->font().pointSize(), c.second) << c.first << " then " << c.second;
        EXPECT_TRUE(label->transform().isIdentity()) << c.first << " then " << c.second;
    }
}

TEST_F(GenericLabelTest, ALabelWithoutWidthTakesAnAnimatedFontChangeAtOnce) {
    // An empty text measures 0 wide, which leaves nothing to scale from.
    auto label = GenericLabel::create("", fontNamed(kGeorgia, 50));
    ASSERT_EQ(label->bounds().width(), 0);
    label->setFontSize(80, true);
    EXPECT_FLOAT_EQ(label->font().pointSize(), 80);
    EXPECT_TRUE(label->transform().isIdentity());
}

} // namespace
} // namespace zm
