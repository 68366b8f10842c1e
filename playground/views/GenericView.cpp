/*
 * Provides default geometry and looks for generic views backed by a single platform view, along
 * with helpers that place views by anchor and measure what they draw. Placement reduces any anchor
 * step by step to top-left or centre before touching the frame. A GenericView's size, hitbox and
 * position come from its platform view's frame, and highlight reaches it through its generic
 * subviews. genericSelf and sharedPlatformView both require the platform view to be owned by a
 * shared_ptr.
 */
#include "playground/views/GenericView.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "playground/views/AnchorGeometry.h"

namespace zm {

// Each reduceAnchorOnce rewrites the point for a simpler anchor, given the size. Top-left sets the
// frame outright, and centre moves only the centre; if a step yields nothing, the view stays put.
void placeView(ui::View& view, core::Point point, Anchor anchor, core::Size size) {
    std::optional<AnchoredPoint> position = AnchoredPoint{point, anchor};
    while (position) {
        if (position->anchor == AnchorTopLeft) {
            view.setFrame({position->point, size});
            return;
        }
        if (position->anchor == AnchorCenter) {
            view.setCenter(position->point);
            return;
        }
        position = reduceAnchorOnce(*position, size);
    }
}

void moveViewTo(ui::View& view, core::Point point, Anchor anchor) {
    // The size is the frame's as it stands, so a transformed view is placed by its transformed
    // extent.
    placeView(view, point, anchor, view.frame().size);
}

core::Point viewPointAtPosition(const ui::View& view, Anchor anchor) {
    return pointAtAnchorInRect(view.frame(), anchor);
}

// Hidden views still count here as long as their alpha is above 0. With nothing visible, the
// extent stays null.
core::Rect drawnExtent(const IGenericView& view) {
    core::Rect extent = core::Rect::null();
    for (const std::shared_ptr<ui::View>& platformView : view.getViewList()) {
        if (platformView->alpha() > 0)
            extent = extent.united(platformView->frame());
    }
    return extent;
}

// Labels give their text ink in superview coordinates, and a label with no ink gives nothing.
// Other views give their frame, and hidden or transparent views are skipped.
std::vector<core::Rect> inkBoxes(const IGenericView& view) {
    std::vector<core::Rect> boxes;
    for (const std::shared_ptr<ui::View>& platformView : view.getViewList()) {
        if (platformView->alpha() <= 0 || platformView->isHidden())
            continue;
        const auto* label = dynamic_cast<const ui::Label*>(platformView.get());
        if (!label) {
            boxes.push_back(platformView->frame());
        } else if (const core::Rect ink = label->textInk(); !ink.isNull()) {
            boxes.push_back(platformView->layer().model().toSuperlayer().apply(ink));
        }
    }
    return boxes;
}

void moveBoxTo(IGenericView& view, core::Point point, Anchor anchor) {
    view.moveTo(point, anchor);
    // A placement moves the whole view alike: placed as far off again, the box's point lands on `point`.
    const core::Point landed = view.getPointAtPosition(anchor);
    // Example: aimed at x 100, the point lands at 104, so the view is placed again at 96 and the
    // point lands at 100.
    if (landed != point)
        view.moveTo({2 * point.x - landed.x, 2 * point.y - landed.y}, anchor);
}

void GenericView::moveTo(core::Point point, Anchor anchor) {
    // The size comes from getWidth and getHeight, so a subclass's own measure is the one placed.
    placeView(platformView(), point, anchor, {getWidth(), getHeight()});
}

void GenericView::moveToVertical(float y, Anchor anchor) {
    // The anchor's current x is kept, and only the height changes.
    moveTo({getPointAtPosition(anchor).x, y}, anchor);
}

core::Point GenericView::getPointAtPosition(Anchor anchor) const {
    return pointAtAnchorInRect(getHitbox(), anchor);
}

float GenericView::getWidth() const {
    return platformView().frame().width();
}

float GenericView::getHeight() const {
    return platformView().frame().height();
}

core::Rect GenericView::getHitbox() const {
    return platformView().frame();
}

core::Point GenericView::getTopLeft() const {
    const core::Rect frame = platformView().frame();
    return {frame.minX(), frame.minY()};
}

bool GenericView::containsPoint(core::Point point) const {
    return platformView().frame().contains(point);
}

void GenericView::clear() {
    for (const std::shared_ptr<ui::View>& view : getViewList())
        view->removeFromSuperview();
}

void GenericView::alterAlpha(float alpha) {
    platformView().setAlpha(alpha);
}

void GenericView::setAlgebraTransformSize(float scale) {
    platformView().setTransform(core::AffineTransform::makeScale(scale, scale));
}

void GenericView::highlight() {
    for (const std::shared_ptr<IGenericView>& subview : getGenericSubviews())
        subview->setColor(kHighlightColor);
}

void GenericView::matchHoverHighlight() {
    highlight();
}

std::shared_ptr<IGenericView> GenericView::genericSelf() const {
    // Aliasing: the pointer shares ownership with the platform view but points at this generic
    // view.
    return std::shared_ptr<IGenericView>(sharedPlatformView(), const_cast<GenericView*>(this));
}

std::shared_ptr<ui::View> GenericView::sharedPlatformView() const {
    return const_cast<ui::View&>(platformView()).shared_from_this();
}

} // namespace zm
