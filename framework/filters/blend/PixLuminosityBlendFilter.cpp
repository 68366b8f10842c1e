/*
 * Builds the luminosity blend from the non-separable blend shader: setlum gives the base colour
 * the overlay's luminance.
 */
#include "framework/filters/blend/PixLuminosityBlendFilter.h"

#include "framework/filters/blend/PixNonSeparableBlendShader.h"

namespace zm {

std::shared_ptr<PixLuminosityBlendFilter> PixLuminosityBlendFilter::create() {
    return std::shared_ptr<PixLuminosityBlendFilter>(new PixLuminosityBlendFilter);
}

PixLuminosityBlendFilter::PixLuminosityBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader,
                        nonSeparableBlendFragmentShader("setlum(base.rgb, lum(overlay.rgb))")) {}

} // namespace zm
