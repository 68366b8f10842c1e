/*
 * Builds the playground slider, 300 points wide on a tablet and 200 on a phone, and widens where
 * it catches touches by kCatchMargin above and below.
 */
#include "playground/views/OpSlider.h"

#include "platform/ui/Device.h"

namespace zm {

namespace {

constexpr float kCatchMargin = 10;

} // namespace

std::shared_ptr<OpSlider> OpSlider::create() {
    return std::shared_ptr<OpSlider>(new OpSlider);
}

OpSlider::OpSlider()
    : ui::Slider({0, 0, ui::Device::current().isTablet() ? 300.0f : 200.0f, kHeight}) {}

bool OpSlider::pointInside(core::Point point, const ui::Event*) const {
    // A negative inset grows the bounds: with height h, points from y = -10 to y = h + 10 count as
    // inside.
    return bounds().insetBy(0, -kCatchMargin).contains(point);
}

core::Rect OpSlider::touchArea() const {
    return frame().insetBy(0, -kCatchMargin);
}

} // namespace zm
