/*
 * Builds the colour blend from the shared non-separable blend shader, whose result expression
 * moves the overlay colour to the base's luminance with setlum and lum.
 */
#include "framework/filters/blend/PixColorBlendFilter.h"

#include "framework/filters/blend/PixNonSeparableBlendShader.h"

namespace zm {

std::shared_ptr<PixColorBlendFilter> PixColorBlendFilter::create() {
    return std::shared_ptr<PixColorBlendFilter>(new PixColorBlendFilter);
}

PixColorBlendFilter::PixColorBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader,
                        nonSeparableBlendFragmentShader("setlum(overlay.rgb, lum(base.rgb))")) {}

} // namespace zm
