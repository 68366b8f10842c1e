/*
 * The base behaviour of every expression view. The base has no labels of its own, so placing,
 * measuring and lookups answer nothing, while colour, opacity, scale, highlights and font size
 * pass on to whatever generic subviews a subclass reports. Font fitting measures the node's
 * approximate text in Georgia at two sizes and interpolates to the size at which it takes set
 * shares of a rectangle. The wholly-inside fit then lays out a twin of a fraction or power and
 * shrinks it until its drawn extent stays in the rectangle. The free functions build views through
 * each node's own factory call and reuse operator views from a move's record.
 */
#include "playground/views/ExprView.h"

#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/steps/Step.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/views/AnchorGeometry.h"
#include "playground/views/Baggage.h"
#include "playground/views/ExprViewFactory.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <limits>

namespace zm {

namespace {

// How much of the rectangle's height one line of the expression may take (its reciprocal), and the
// largest font size, per device. An expression with a fraction stands three lines high.
struct FitLimits {
    // The rectangle's height divided by this is the height one line may take: 1.75 on a phone lets
    // a line of a 350-point rectangle stand 200 high.
    float heightMultiplier;
    float maximumSize;
};

// Tablets use 3 for every node; elsewhere a node with a fraction bar gets 3.5, room for its stack,
// and any other node 1.75.
FitLimits fitLimits(bool eligibleForEliminate) {
    if (ui::Device::current().isTablet())
        return {3.0f, 150};
    return {eligibleForEliminate ? 3.5f : 1.75f, 100};
}

// Share of the rectangle's width the text may take: at most 70% of it.
constexpr float kWidthMultiplier = 0.7f;
// The second measurement of the approximate text is this much larger.
constexpr float kMeasureStep = 10;

// Whether the expression draws more than the text it is sized by: a fraction's stack, an exponent.
bool drawnBeyondItsText(const Expr& expr) {
    // A '/' or '^' anywhere in the description counts, so one power deep inside a sum sends the
    // whole view through the twin measurement.
    return expr.description().find_first_of("/^") != std::string::npos;
}

} // namespace

// Keeps the x that the anchor point has now and changes only y; the base moveTo does nothing, so
// only subclasses actually move.
void ExprView::moveToVertical(float y, Anchor anchor) {
    moveTo({getPointAtPosition(anchor).x, y}, anchor);
}

core::Point ExprView::getPointAtPosition(Anchor anchor) const {
    return pointAtAnchorInRect(getHitbox(), anchor);
}

bool ExprView::containsPoint(core::Point point) const {
    return getHitbox().contains(point);
}

// Searches depth first through the generic subviews, comparing identity; a view without subviews
// contains nothing.
bool ExprView::containsView(const IGenericView* view) const {
    const GenericViewList subviews = getGenericSubviews();
    return std::ranges::any_of(subviews, [view](const std::shared_ptr<IGenericView>& subview) {
        return subview.get() == view || subview->containsView(view);
    });
}

void ExprView::clear() {
    for (const std::shared_ptr<ui::View>& view : getViewList())
        view->removeFromSuperview();
}

void ExprView::alterAlpha(float alpha) {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->alterAlpha(alpha);
}

void ExprView::setAlgebraTransformSize(float scale) {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->setAlgebraTransformSize(scale);
}

void ExprView::setColor(const core::Color& color) {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->setColor(color);
}

void ExprView::highlight() {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->highlight();
}

void ExprView::matchHoverHighlight() {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->matchHoverHighlight();
}

// Goes through setColor, so a subclass's own colouring rule applies to white as well.
void ExprView::dehighlight() {
    setColor(core::Color::white());
}

bool ExprView::isHighlighted() const {
    const GenericViewList subviews = getGenericSubviews();
    return !subviews.empty() && subviews.front()->isHighlighted();
}

void ExprView::movingHighlight() {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->movingHighlight();
}

// The base size is set first, so the spacing unit already matches when the subviews take the new
// size.
void ExprView::setFontSize(float size, bool animated) {
    setBaseFontSize(size);
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->setFontSize(size, animated);
}

std::shared_ptr<ExprView> ExprView::viewWithExpr(const Expr*) const {
    return nullptr;
}

std::shared_ptr<IGenericView> ExprView::viewWithOp(const Operator*) const {
    return nullptr;
}

// An operator without a view falls back to the Expr cast, which yields null for anything that is
// no Expr; the base then answers null.
std::shared_ptr<IGenericView> ExprView::viewWithObj(const ModelObject* obj) const {
    if (const auto* op = dynamic_cast<const Operator*>(obj)) {
        if (std::shared_ptr<IGenericView> view = viewWithOp(op))
            return view;
    }
    return viewWithExpr(dynamic_cast<const Expr*>(obj));
}

std::shared_ptr<ExprView> ExprView::getOverlappingExactMatchExprView(const ExprView&) const {
    return nullptr;
}

std::shared_ptr<IGenericView> ExprView::getOpViewFromPoint(core::Point) const {
    return nullptr;
}

std::shared_ptr<ExprView> ExprView::getExprViewFromPoint(core::Point) const {
    return nullptr;
}

std::vector<std::shared_ptr<GenericLabel>> ExprView::getVarLabelsForVar(const std::string&) const {
    return {};
}

std::shared_ptr<Step> ExprView::stepFromTap(core::Point) const {
    return nullptr;
}

// setSpace is virtual, so a composite view hands the new spacing unit down to its children.
void ExprView::setBaseFontSize(float size) {
    if (size == m_baseFontSize)
        return;
    m_baseFontSize = size;
    setSpace(halfSpaceWidth(kGeorgia, size));
}

void ExprView::fitIntoRect(const core::Rect& rect, bool animated) {
    const float size = fittedSize(rect);
    if (size != m_baseFontSize)
        setFontSize(size, animated);
}

void ExprView::fitWhollyIntoRect(const core::Rect& rect, PlaygroundView& playgroundView, bool animated) {
    if (const float size = sizeFittingWhollyInto(rect, playgroundView); size != m_baseFontSize)
        setFontSize(size, animated);
}

// The twin is made without animation and without a record, so it neither animates nor takes over
// labels from the views on screen. Each trial sets its font and recentres it on the rectangle, and
// the answer is never above the plain fitted size.
float ExprView::sizeFittingWhollyInto(const core::Rect& rect, PlaygroundView& playgroundView) const {
    const ExprPtr expr = getExpr();
    // Only a fraction and a power are drawn otherwise than the one line of text the fit measures: a
    // fraction stacks lines, and an exponent is not in the text. Every other view is that line.
    if (!expr || rect.isEmpty() || !drawnBeyondItsText(*expr))
        return fittedSize(rect);
    ExprViewPtr twin;
    ui::performWithoutAnimation([&] { twin = makeExprView(*expr, playgroundView, nullptr); });
    const core::Point center{rect.midX(), rect.midY()};
    return sizeToStayInside(fittedSize(rect), center, rect, [&](float trial) {
        ui::performWithoutAnimation([&] {
            twin->setFontSize(trial, false);
            twin->moveTo(center, AnchorCenter);
        });
        return twin->getDrawnExtent();
    });
}

// Example on a phone, no fraction: a rectangle 400 wide and 300 tall may fit 70, but the cap of
// 100 would lower only a larger result.
float ExprView::fittedSize(const core::Rect& rect) const {
    const FitLimits limits = fitLimits(eligibleForEliminate());
    return std::min(calcFontSizeWithMultiplier(limits.heightMultiplier, rect), limits.maximumSize);
}

core::Rect ExprView::getDrawnExtent() const {
    return drawnExtent(*this);
}

float ExprView::calcFontSizeWithMultiplier(float heightMultiplier, const core::Rect& rect) const {
    return calcFontSizeWithHeightMultiplier(heightMultiplier, kWidthMultiplier, rect);
}

// Assumes the text grows about linearly with the font size. Example: base 20, text 100 wide at 20
// and 150 at 30; a 500-wide rectangle allows 350, so byWidth = (350 - 100) * 10 / 50 = 50 and the
// width alone asks for 70. A text already too large gives a negative growth and a smaller size.
float ExprView::calcFontSizeWithHeightMultiplier(float heightMultiplier, float widthMultiplier,
                                                 const core::Rect& rect) const {
    const ExprPtr expr = getExpr();
    // Without a node the text is empty, measures the same at both sizes, and the base size is
    // kept.
    std::string text = expr ? expr->getSizeApproxString() : std::string();
    // One term is measured as its label shows it: a problem kept as typed may be megabytes long.
    if (isExactly<ExprSoloist>(expr))
        text = GenericLabel::shownText(text);
    const core::Size small = gfx::measureText(text, fontNamed(kGeorgia, m_baseFontSize));
    const core::Size large = gfx::measureText(text, fontNamed(kGeorgia, m_baseFontSize + kMeasureStep));
    // Text that measures the same at both sizes (none at all) sets no limit in that direction.
    constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    const float byWidth = large.width != small.width ? (rect.width() * widthMultiplier - small.width) *
                                                           kMeasureStep / (large.width - small.width)
                                                     : kNoLimit;
    const float byHeight = large.height != small.height ? (rect.height() / heightMultiplier - small.height) *
                                                              kMeasureStep / (large.height - small.height)
                                                        : kNoLimit;
    // Only when neither direction sets a limit does the size stay as it is.
    const float growth = std::min(byWidth, byHeight);
    return growth == kNoLimit ? m_baseFontSize : m_baseFontSize + growth;
}

// Skips the device cap and the same-size check, and uses 3 or 1 for the height share instead of
// the device limits.
void ExprView::sizeIntoRectWithMinimalSpacing(const core::Rect& rect) {
    const float heightMultiplier = eligibleForEliminate() ? 3.0f : 1.0f;
    setFontSize(calcFontSizeWithHeightMultiplier(heightMultiplier, kWidthMultiplier, rect), false);
}

// Any '/' in the description counts, at any depth of the tree.
bool ExprView::eligibleForEliminate() const {
    const ExprPtr expr = getExpr();
    return expr && expr->description().find('/') != std::string::npos;
}

core::Rect ExprView::getHitboxWithTransform() const {
    const core::Rect hitbox = getHitbox();
    const ViewList views = getViewList();
    if (views.empty() || views.back()->transform().isIdentity())
        return hitbox;
    float scale = views.back()->transform().xScale();
    if (scale > 1)
        scale -= 1;
    return hitbox.insetBy(-scale * getWidth() / 2, -scale * getHeight() / 2);
}

std::string ExprView::description() const {
    const ExprPtr expr = getExpr();
    return expr ? expr->description() : std::string();
}

// Each node class chooses its own view class through the factory.
ExprViewPtr makeExprView(Expr& expr, PlaygroundView& playgroundView, Baggage* bag) {
    ExprViewFactory factory(playgroundView);
    return expr.makeExprViewFromPlaygroundView(factory, bag);
}

// Re-pointing uses shared_from_this, so the operator must already be held by a shared pointer.
std::shared_ptr<IGenericView> makeOpView(Operator& op, PlaygroundView& playgroundView, Baggage* bag) {
    if (bag) {
        if (std::shared_ptr<IGenericView> old = bag->getExistingViewForObj(&op)) {
            old->setObj(op.shared_from_this());
            return old;
        }
    }
    ExprViewFactory factory(playgroundView);
    std::shared_ptr<IGenericView> view = op.makeOpViewFromPlaygroundView(factory);
    if (!view)
        return nullptr;
    // Without a record entry the new view starts at the host's origin.
    const ZMPosPtr start = bag ? bag->getPositionForObj(&op) : nullptr;
    if (start)
        view->moveTo(start->point(), start->anchor());
    else
        view->moveTo({0, 0}, AnchorTopLeft);
    return view;
}

// Null for an object that is no platform view, such as a composite expression view.
std::shared_ptr<ui::View> asPlatformView(const std::shared_ptr<IGenericView>& view) {
    return std::dynamic_pointer_cast<ui::View>(view);
}

} // namespace zm
