/*
 * Builds the saturation blend from the shared non-separable shader. The base colour first takes
 * the overlay's saturation and then gets its own luminance back.
 */
#include "framework/filters/blend/PixSaturationBlendFilter.h"

#include "framework/filters/blend/PixNonSeparableBlendShader.h"

namespace zm {

std::shared_ptr<PixSaturationBlendFilter> PixSaturationBlendFilter::create() {
    return std::shared_ptr<PixSaturationBlendFilter>(new PixSaturationBlendFilter);
}

PixSaturationBlendFilter::PixSaturationBlendFilter()
    : PixTwoInputFilter(
          PixTwoInputVertexShader,
          nonSeparableBlendFragmentShader("setlum(setsat(base.rgb, sat(overlay.rgb)), lum(base.rgb))")) {}

} // namespace zm
