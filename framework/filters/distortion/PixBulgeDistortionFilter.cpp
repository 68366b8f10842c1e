/*
 * Builds the bulge filter from its radial distortion base, a sampling snippet, radius 0.25 and
 * scale 0.5.
 */
#include "framework/filters/distortion/PixBulgeDistortionFilter.h"

namespace zm {

std::shared_ptr<PixBulgeDistortionFilter> PixBulgeDistortionFilter::create() {
    return std::shared_ptr<PixBulgeDistortionFilter>(new PixBulgeDistortionFilter);
}

// With scale 0.5, percent at the centre is 0.5, so offsets shrink by 0.25 there.
PixBulgeDistortionFilter::PixBulgeDistortionFilter()
    : PixRadialDistortionFilter(R"(
        highp float percent = 1.0 - ((radius - dist) / radius) * scale;
        sampled = center + (textureCoordinate - center) * percent * percent;
)",
                                0.25f, 0.5f) {}

} // namespace zm
