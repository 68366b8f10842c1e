/*
 * Collects drawing paths and strokes them all as a single shape layer in the view's colour,
 * optionally animating the stroke end from 0 to 1. The choice between cubic and quadratic curves
 * is made on each call from the device kind. clear removes the layer and paths and hides the view;
 * rendering shows it again.
 */
#include "playground/DistributionDrawingView.h"

#include "platform/ui/Device.h"
#include "platform/ui/ShapeLayer.h"

namespace zm {

namespace {

constexpr float kArrowWidth = 2;
constexpr double kDrawDuration = 1.5;
constexpr const char* kStrokeEndKey = "strokeEnd";

} // namespace

std::shared_ptr<DistributionDrawingView> DistributionDrawingView::create(const core::Rect& frame) {
    return std::shared_ptr<DistributionDrawingView>(new DistributionDrawingView(frame));
}

DistributionDrawingView::DistributionDrawingView(const core::Rect& frame)
    : DrawingView(frame) {}

void DistributionDrawingView::addDrawingPath(const DrawingPath& path) {
    m_paths.push_back(path);
}

bool DistributionDrawingView::isDisplayed() const {
    return !m_paths.empty();
}

gfx::Path DistributionDrawingView::arrows() const {
    // Curves as the copies travel them: cubic on a tablet, quadratic on a phone.
    const bool cubic = ui::Device::current().isTablet();
    gfx::Path arrows;
    for (const DrawingPath& path : m_paths) {
        arrows.moveTo(path.firstPoint());
        if (cubic)
            arrows.curveTo(path.firstControl(), path.secondControl(), path.lastPoint());
        else
            arrows.quadTo(path.control(), path.lastPoint());
    }
    return arrows;
}

core::Rect DistributionDrawingView::arrowsExtent() const {
    if (m_paths.empty())
        return core::Rect::null();
    const core::Point origin = frame().origin;
    // Widened by half the line width on each side so the stroke is covered, then moved into
    // superview coordinates. Example: curve bounds (10,10,100,50) with frame origin (5,5) give
    // (14,14,102,52).
    return arrows().bounds().insetBy(-kArrowWidth / 2, -kArrowWidth / 2).offsetBy(origin.x, origin.y);
}

void DistributionDrawingView::renderWithAnimation(bool animated) {
    // The old shape is removed so that only one rendering's layer remains. The fill is off so the
    // curves are stroked, not filled.
    if (m_shapeLayer)
        m_shapeLayer->removeFromSuperlayer();
    m_shapeLayer = ui::ShapeLayer::create();
    m_shapeLayer->setFrame(bounds());
    m_shapeLayer->setStrokeColor(color());
    m_shapeLayer->setLineWidth(kArrowWidth);
    m_shapeLayer->setFillColor(std::nullopt);
    m_shapeLayer->setPath(arrows());
    layer().addSublayer(m_shapeLayer);
    // Undoes the hiding done by clear.
    setHidden(false);
    if (animated) {
        m_shapeLayer->addAnimation(
            ui::Animation::basic(ui::LayerProperty::StrokeEnd, 0.0f, 1.0f).setDuration(kDrawDuration),
            kStrokeEndKey);
    }
}

void DistributionDrawingView::clear() {
    if (m_shapeLayer)
        m_shapeLayer->removeFromSuperlayer();
    m_shapeLayer = nullptr;
    m_paths.clear();
    setHidden(true);
}

} // namespace zm
