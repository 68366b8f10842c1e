/*
 * Exercises the operator views through a test stage's playground view. It checks that a sum's
 * operator gets a plus label in the host's number font, size and colour, and that the label
 * colours itself on highlight without counting as highlighted. It checks how makeOpView places a
 * view, from a Baggage record or at the origin, and that it returns a view handed over to a
 * successor operator instead of making a new one. It also checks that the fraction bar sets one
 * side at a time and takes a colour only through setColor.
 */
#include "model/ExprQuotient.h"
#include "model/testing/Trees.h"
#include "playground/testing/PlaygroundStage.h"
#include "playground/views/Baggage.h"
#include "playground/views/OpView.h"
#include "playground/views/OpViewDivide.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class OpViewTest : public ::testing::Test {
protected:
    PlaygroundStage stage;
};

TEST_F(OpViewTest, AnOperatorLabelShowsItsSymbolAndNeverCountsAsHighlighted) {
    auto plus = std::make_shared<OpPlus>(num(1), num(2));
    // makeOpView picks the view class from the operator; the cast is null, and the assert stops
    // the case, unless a sum's operator got an OpViewPlus.
    auto view = std::dynamic_pointer_cast<OpViewPlus>(makeOpView(*plus, *stage.playgroundView, nullptr));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text(), "+");
    EXPECT_EQ(view->font().name(), stage.playgroundView->numberFontName());
    EXPECT_FLOAT_EQ(view->font().pointSize(), stage.playgroundView->baseFontSize());
    EXPECT_EQ(view->textColor(), stage.playgroundView->expressionColor());
    EXPECT_EQ(view->getObj(), plus);
    // The label is its own base node, so the first entry is the label itself, compared as
    // IGenericView pointers.
    EXPECT_EQ(view->getBaseNodeGenericViews().front().get(), static_cast<IGenericView*>(view.get()));
    view->highlight();
    // Highlighting changes the text colour, yet isHighlighted stays false, and dehighlight returns
    // to white rather than to the expression colour.
    EXPECT_EQ(view->textColor(), kHighlightColor);
    EXPECT_FALSE(view->isHighlighted());
    view->dehighlight();
    EXPECT_EQ(view->textColor(), core::Color::white());

    // A font name is only kept: the symbol stays in the host's number font.
    EXPECT_EQ(view->fontName(), "");
    view->setFontName("Verdana");
    EXPECT_EQ(view->fontName(), "Verdana");
    EXPECT_EQ(view->font().name(), stage.playgroundView->numberFontName());
}

TEST_F(OpViewTest, ANewOperatorViewStartsWhereTheRecordSaysOrAtTheOrigin) {
    auto times = std::make_shared<OpTimes>(num(1), num(2));
    // Without baggage there is no recorded position, so the view starts with its top-left corner
    // at the origin.
    auto placed = makeOpView(*times, *stage.playgroundView, nullptr);
    EXPECT_EQ(placed->getTopLeft(), (core::Point{0, 0}));

    placed->moveTo({200, 100}, AnchorTopLeft);
    Baggage bag;
    // The record keeps the top-left corner (200, 100) for `times`; a view made from it is a
    // different object placed at that corner.
    bag.addPositionForObj(times, *placed, AnchorTopLeft);
    auto fresh = makeOpView(*times, *stage.playgroundView, &bag);
    EXPECT_NE(fresh, placed);
    EXPECT_EQ(fresh->getTopLeft(), (core::Point{200, 100}));
}

TEST_F(OpViewTest, ASurvivingOperatorKeepsItsViewUnmoved) {
    auto fraction = quot(num(6), num(3));
    ExprViewPtr old = stage.show(*fraction);
    // viewWithOp finds the view that stands for the fraction's own operator, here the bar.
    auto bar = old->viewWithOp(fraction->op().get());
    const core::Rect frame = asPlatformView(bar)->frame();
    auto successor = std::make_shared<OpDivide>(num(6), num(3));
    Baggage bag(old);
    // Registering the bar in the baggage lets makeOpView hand it back for the successor operator.
    bag.addOpView(bar);
    // Taken over by another operator object: the view is re-pointed, not remade.
    bar->setObj(successor);
    EXPECT_EQ(makeOpView(*successor, *stage.playgroundView, &bag), bar);
    EXPECT_EQ(bar->getObj(), successor);
    // The frame is compared with the one taken before the move, so a view that was remade or moved
    // fails here.
    EXPECT_EQ(asPlatformView(bar)->frame(), frame);
}

TEST_F(OpViewTest, TheFractionBarIsAFilledBarSizedOneSideAtATime) {
    auto divide = std::make_shared<OpDivide>(num(6), num(3));
    auto bar = OpViewDivide::create(divide, *stage.playgroundView);
    // A new bar is 50 by 5 at the origin, in the expression colour.
    EXPECT_EQ(bar->frame(), (core::Rect{0, 0, 50, 5}));
    EXPECT_EQ(bar->lineColor(), stage.playgroundView->expressionColor());
    EXPECT_FLOAT_EQ(bar->space(), stage.playgroundView->space());
    bar->setFrame({10, 20, 50, 5});
    // setWidth keeps the origin and the height, so (10, 20, 50, 5) becomes (10, 20, 120, 5);
    // setHeight likewise keeps the width.
    bar->setWidth(120);
    EXPECT_EQ(bar->frame(), (core::Rect{10, 20, 120, 5}));
    bar->setHeight(3);
    EXPECT_EQ(bar->frame(), (core::Rect{10, 20, 120, 3}));
    // No generic subviews: a highlight leaves the colour alone.
    bar->highlight();
    EXPECT_EQ(bar->lineColor(), stage.playgroundView->expressionColor());
    bar->setColor(kHighlightColor);
    EXPECT_EQ(bar->lineColor(), kHighlightColor);
}

} // namespace
} // namespace zm
