/*
 * Emboss filter that turns one intensity value into a 3x3 kernel, which the convolution base class
 * applies.
 */
#include "framework/filters/blur/PixEmbossFilter.h"

namespace zm {

std::shared_ptr<PixEmbossFilter> PixEmbossFilter::create() {
    return std::shared_ptr<PixEmbossFilter>(new PixEmbossFilter);
}

PixEmbossFilter::PixEmbossFilter() {
    setIntensity(1.0f);
}

void PixEmbossFilter::setIntensity(float newValue) {
    m_intensity = newValue;
    // The entries sum to 1 (the ±i and ±2i terms cancel), so flat areas keep their colour, and i =
    // 0 leaves only the centre 1.
    setConvolutionKernel({{-2 * newValue, -newValue, 0}, {-newValue, 1, newValue}, {0, newValue, 2 * newValue}});
}

} // namespace zm
