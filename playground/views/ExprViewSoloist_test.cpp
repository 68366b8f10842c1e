#include "model/ExprProduct.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepReplace.h"
#include "model/testing/Evaluate.h"
#include "model/testing/Trees.h"
#include "playground/testing/PlaygroundStage.h"
#include "playground/views/Baggage.h"
#include "playground/views/ExprViewSoloist.h"
#include "playground/views/Fonts.h"
#include "playground/views/NumberLabel.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class ExprViewSoloistTest : public ::testing::Test {
protected:
    std::shared_ptr<ExprViewSoloist> termView(const std::shared_ptr<ExprSoloist>& solo) {
        auto view = ExprViewSoloist::create(solo, *stage.playgroundView);
        view->moveTo({100, 100}, AnchorTopLeft);
        return view;
    }

    // The texts of the labels a term puts on screen, in order.
    static std::vector<std::string> shownTexts(const ExprViewSoloist& view) {
        std::vector<std::string> texts;
        for (const auto& platformView : view.getViewList())
            texts.push_back(std::static_pointer_cast<GenericLabel>(platformView)->text());
        return texts;
    }

    PlaygroundStage stage{ui::Idiom::Tablet};
};

struct VisibilityCase {
    int32_t coef;
    const char* var;
    int32_t exponent;
    std::vector<std::string> shown;
};

TEST_F(ExprViewSoloistTest, ATermShowsOnlyWhatItNeeds) {
    const VisibilityCase cases[] = {
        {1, "x", 1, {"x"}},           {-1, "x", 1, {"-", "x"}},  {0, "x", 1, {"0", "x"}},
        {1, "num", 1, {"1"}},         {-7, "num", 1, {"-7"}},    {1, "x", 0, {"x", "0"}},
        {3, "x", 2, {"3", "x", "2"}}, {2, "num", 3, {"2", "3"}}, {5, "null", 1, {"5"}},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coef << " " << c.var << "^" << c.exponent);
        EXPECT_EQ(shownTexts(*termView(term(c.coef, c.var, c.exponent))), c.shown);
    }
}

TEST_F(ExprViewSoloistTest, ATermNamedNullBecomesANumber) {
    auto solo = term(5, "null");
    auto view = termView(solo);
    EXPECT_TRUE(solo->varIsNum());
    EXPECT_FALSE(view->isVarVisible());
}

TEST_F(ExprViewSoloistTest, TheExponentStandsRaisedAtHalfSize) {
    auto view = termView(term(3, "x", 2));
    const float size = view->baseFontSize();
    const auto& exponent = view->exponentLabel()->labels().front();
    EXPECT_FLOAT_EQ(exponent->font().pointSize(), size / 2);
    // At the middle of the italic x's right, past the arm that leans out of its box.
    const float lean = view->varLabel()->inkOverhang();
    EXPECT_GT(lean, 0);
    const core::Point corner = view->varLabel()->getPointAtPosition(AnchorMiddleRight);
    EXPECT_EQ(exponent->getPointAtPosition(AnchorBottomLeft), (core::Point{corner.x + lean, corner.y}));
    const float base = view->coefLabel()->getWidth() + view->varLabel()->getWidth() + lean;
    EXPECT_FLOAT_EQ(view->getWidth(), base + exponent->getWidth());
    EXPECT_FLOAT_EQ(view->getPureWidth(), base + exponent->getWidth());
    // A number's upright digits lean out of nothing: its exponent stands at its very box.
    auto power = termView(term(2, "num", 3));
    EXPECT_EQ(power->exponentLabel()->labels().front()->getPointAtPosition(AnchorBottomLeft),
              power->coefLabel()->getPointAtPosition(AnchorMiddleRight));
    EXPECT_FLOAT_EQ(view->getHeight(),
                    std::max(view->coefLabel()->getHeight(), view->varLabel()->getHeight()));
    // The exponent alone does not pick the term up, but a tap there still factorizes it.
    const core::Point onExponent = exponent->getPointAtPosition(AnchorBottomCenter);
    const core::Point beside{onExponent.x, onExponent.y + 2};
    EXPECT_EQ(view->getExprViewFromPoint(beside), nullptr);
    EXPECT_TRUE(view->containsPoint(beside));
    EXPECT_TRUE(view->stepFromTap(beside));
}

TEST_F(ExprViewSoloistTest, SixesAndEightsAreSetLowerInGeorgiaOnly) {
    const gfx::Font georgia = fontNamed(kGeorgia, 40);
    auto lowered = NumberLabel::create("68", georgia);
    lowered->setSpace(4);
    ASSERT_EQ(lowered->labels().size(), 1u);
    lowered->moveTo({10, 10}, AnchorTopLeft);
    EXPECT_EQ(lowered->labels()[0]->frame().minY(), 14);
    EXPECT_EQ(lowered->getHitbox().minY(), 10);

    auto mixed = NumberLabel::create("1686", georgia);
    ASSERT_EQ(mixed->labels().size(), 2u);
    EXPECT_EQ(mixed->labels()[0]->text(), "1");
    EXPECT_EQ(mixed->labels()[1]->text(), "686");

    auto other = NumberLabel::create("1686", fontNamed("Verdana", 40));
    EXPECT_EQ(other->labels().size(), 1u);
    // Runs handed over are laid out and measured as its own.
    other->setLabels(mixed->labels());
    EXPECT_EQ(other->labels(), mixed->labels());
    EXPECT_FLOAT_EQ(other->getWidth(), mixed->getWidth());

    // The exponent never gets the spacing unit: all its runs stand on one line.
    auto view = termView(term(2, "x", 16));
    const auto& runs = view->exponentLabel()->labels();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->frame().maxY(), runs[1]->frame().maxY());
}

TEST_F(ExprViewSoloistTest, OnlyATermViewIsAcceptable) {
    EXPECT_TRUE(acceptableView(termView(var("x")).get()));
    EXPECT_FALSE(acceptableView(stage.show(*sum({var("x"), num(1)})).get()));
    EXPECT_FALSE(acceptableView(NumberLabel::create("12", fontNamed(kGeorgia, 40)).get()));
    EXPECT_FALSE(acceptableView(nullptr));
}

TEST_F(ExprViewSoloistTest, ASurvivingTermTakesOverItsOldLabelsWhereTheyStand) {
    auto solo = term(3, "x");
    auto old = termView(solo);
    old->moveTo({300, 200}, AnchorCenter);
    Baggage bag(old);
    auto successor = ExprViewSoloist::create(solo, *stage.playgroundView, &bag);
    EXPECT_EQ(successor->coefLabel(), old->coefLabel());
    EXPECT_EQ(successor->varLabel(), old->varLabel());
    EXPECT_EQ(successor->getPointAtPosition(AnchorCenter), old->getPointAtPosition(AnchorCenter));

    // A new term starts where the record says.
    auto born = var("y");
    bag.addPositionForObj(born, solo, AnchorCenter);
    auto newcomer = ExprViewSoloist::create(born, *stage.playgroundView, &bag);
    EXPECT_NEAR(newcomer->getPointAtPosition(AnchorCenter).x, 300, 1e-3);
}

// What a tap on a term asks for: the replacement's text, a choice of pairs, or nothing.
struct TapCase {
    std::shared_ptr<ExprSoloist> solo;
    const char* expected; // "choices", "nil", "fail" or the replacement's text
};

TEST_F(ExprViewSoloistTest, ATapFactorizesTheTerm) {
    const TapCase cases[] = {
        {num(12), "choices"},
        {num(7), "1 * 7"},
        {term(2, "num", 3), "2 * 2 * 2"},
        {term(3, "x"), "3 * x"},
        {var("x"), "1 * x"},
        {var("x", 2), "1 * x^2"},
        {num(-6), "-1 * 6"},
        {num(0), "1 * -1"},
        {num(-1), "1 * -1"},
        {term(2, "num", 13), "fail"},
        // -3^2 is -(3^2): the sign is a factor of its own, whatever the exponent.
        {term(-3, "num", 2), "-1 * 3 * 3"},
        {term(-2, "num", 3), "-1 * 2 * 2 * 2"},
        {term(-1, "num", 2), "-1 * 1 * 1"},
        {term(INT32_MIN, "num", 2), "fail"},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.solo->description());
        auto view = termView(c.solo);
        std::shared_ptr<Step> step = view->stepFromTap(view->getPointAtPosition(AnchorCenter));
        const std::string expected = c.expected;
        if (expected == "choices") {
            EXPECT_TRUE(std::dynamic_pointer_cast<StepFactorizeChoices>(step));
        } else if (expected == "fail") {
            EXPECT_TRUE(std::dynamic_pointer_cast<StepFail>(step));
        } else {
            auto factorize = std::dynamic_pointer_cast<StepFactorize>(step);
            ASSERT_TRUE(factorize);
            EXPECT_EQ(factorize->original(), c.solo);
            EXPECT_EQ(factorize->replacement()->description(), expected);
            // A move that is carried out keeps the value (0 -> 1 * -1 is refused: the term shakes).
            if (!StepFactorize::exprReplacementWillFail(*factorize->replacement())) {
                const Point at{{"x", 3}};
                EXPECT_TRUE(nearlyEqual(evaluate(*factorize->replacement(), at), evaluate(*c.solo, at)));
            }
        }
        EXPECT_EQ(view->stepFromTap({2, 2}), nullptr);
    }
}

TEST_F(ExprViewSoloistTest, ACopyStandsWhereTheOriginalStands) {
    auto view = termView(term(4, "y"));
    auto copy = view->copyWithPlaygroundView(*stage.playgroundView);
    EXPECT_EQ(copy->solo(), view->solo());
    EXPECT_NE(copy->varLabel(), view->varLabel());
    EXPECT_NEAR(copy->getPointAtPosition(AnchorCenter).x, view->getPointAtPosition(AnchorCenter).x, 1e-3);
}

// Which pixels of `area` (in points) of a picture at scale 2 are ink, a row after another.
std::vector<bool> inkMask(const gfx::Image& picture, const core::Rect& area) {
    std::vector<bool> ink;
    for (int y = 2 * int(area.minY()); y < 2 * int(area.maxY()); ++y)
        for (int x = 2 * int(area.minX()); x < 2 * int(area.maxX()); ++x)
            ink.push_back(isInk(picture.bitmap().pixel(x, y)));
    return ink;
}

// An italic letter leans out of its box: the top of a z, the ascender of a b, the arm of an x, the
// hook of an f. Its exponent stands clear of it: pictured at scale 2 with only the letters and with
// only the exponent (each read back from its PNG file), no pixel of the exponent's ink lies on or
// beside a pixel of the letters' ink.
TEST(ExprViewSoloistPictures, AnExponentStandsClearOfItsItalicLetter) {
    const struct {
        int32_t coef;
        const char* var;
        int32_t exponent;
    } cases[] = {{18, "z", 3}, {1, "b", 2}, {1, "x", 4}, {1, "f", 10}, {7, "num", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coef << c.var << "^" << c.exponent);
        PlaygroundStage stage(ui::Idiom::Phone, 2);
        auto view = ExprViewSoloist::create(term(c.coef, c.var, c.exponent), *stage.playgroundView);
        view->setFontSize(150, false);
        view->moveTo(stage.center(), AnchorCenter);
        for (const std::shared_ptr<ui::View>& label : view->getViewList())
            stage.playgroundView->addSubview(label);
        const ViewList exponentRuns = view->exponentLabel()->getViewList();
        ViewList letters;
        std::ranges::remove_copy_if(view->getViewList(), std::back_inserter(letters), [&](const auto& label) {
            return std::ranges::find(exponentRuns, label) != exponentRuns.end();
        });
        const auto show = [](const ViewList& labels, bool shown) {
            for (const std::shared_ptr<ui::View>& label : labels)
                label->setHidden(!shown);
        };
        const std::string name = std::string("term-power-of-") + c.var;
        show(exponentRuns, false);
        const auto letterPicture = stage.render(name + "-letters");
        show(exponentRuns, true);
        show(letters, false);
        const auto exponentPicture = stage.render(name + "-exponent");
        // Around the term, with room for the ink an italic letter leans out with.
        const core::Rect area = view->getHitbox().united(view->exponentLabel()->getHitbox()).insetBy(-20, -20).integral();
        const std::vector<bool> letterInk = inkMask(*letterPicture, area), exponentInk = inkMask(*exponentPicture, area);
        const int width = 2 * int(area.width()), height = 2 * int(area.height());
        int touching = 0, exponentPixels = 0;
        for (int y = 1; y + 1 < height; ++y) {
            for (int x = 1; x + 1 < width; ++x) {
                if (!exponentInk[size_t(y * width + x)])
                    continue;
                ++exponentPixels;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        touching += letterInk[size_t((y + dy) * width + x + dx)];
            }
        }
        EXPECT_GT(exponentPixels, 100);
        EXPECT_EQ(touching, 0);
    }
}

} // namespace
} // namespace zm
