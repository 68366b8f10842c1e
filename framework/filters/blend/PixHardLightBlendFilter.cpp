/*
 * Builds the hard-light blend from the shader builder shared with the overlay blend, declared in
 * PixOverlayBlendFilter.h and called with the string "overlay".
 */
#include "framework/filters/blend/PixHardLightBlendFilter.h"

#include "framework/filters/blend/PixOverlayBlendFilter.h"

namespace zm {

std::shared_ptr<PixHardLightBlendFilter> PixHardLightBlendFilter::create() {
    return std::shared_ptr<PixHardLightBlendFilter>(new PixHardLightBlendFilter);
}

PixHardLightBlendFilter::PixHardLightBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, pixOverlayFamilyShader("overlay")) {}

} // namespace zm
