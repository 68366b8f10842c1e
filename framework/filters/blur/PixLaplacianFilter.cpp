/*
 * Builds a Laplacian 3 x 3 convolution whose weights sum to zero (4 x 0.5 + 4 x 1 - 6), so flat
 * regions give only the shader's 0.5.
 */
#include "framework/filters/blur/PixLaplacianFilter.h"

namespace zm {

std::shared_ptr<PixLaplacianFilter> PixLaplacianFilter::create() {
    return std::shared_ptr<PixLaplacianFilter>(new PixLaplacianFilter);
}

PixLaplacianFilter::PixLaplacianFilter()
    : Pix3x3ConvolutionFilter(pix3x3ConvolutionShader(0.5f)) {
    setConvolutionKernel({{0.5f, 1.0f, 0.5f}, {1.0f, -6.0f, 1.0f}, {0.5f, 1.0f, 0.5f}});
}

} // namespace zm
