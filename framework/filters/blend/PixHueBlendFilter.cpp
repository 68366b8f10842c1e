/*
 * Builds the hue blend from the non-separable blend shader: the overlay colour is given the base's
 * saturation first, then the base's luminance.
 */
#include "framework/filters/blend/PixHueBlendFilter.h"

#include "framework/filters/blend/PixNonSeparableBlendShader.h"

namespace zm {

std::shared_ptr<PixHueBlendFilter> PixHueBlendFilter::create() {
    return std::shared_ptr<PixHueBlendFilter>(new PixHueBlendFilter);
}

PixHueBlendFilter::PixHueBlendFilter()
    : PixTwoInputFilter(
          PixTwoInputVertexShader,
          nonSeparableBlendFragmentShader("setlum(setsat(overlay.rgb, sat(base.rgb)), lum(base.rgb))")) {}

} // namespace zm
