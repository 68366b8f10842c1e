/*
 * Builds a box blur from the shared five-sample shaders, with samples at 1.5 and 3.5 steps along
 * each pass.
 */
#include "framework/filters/blur/PixBoxBlurFilter.h"

#include "framework/filters/blur/PixFiveSampleBlurShaders.h"

namespace zm {

std::shared_ptr<PixBoxBlurFilter> PixBoxBlurFilter::create() {
    return std::shared_ptr<PixBoxBlurFilter>(new PixBoxBlurFilter);
}

// Five weights of 0.2 sum to 1, so a flat area keeps its colour.
PixBoxBlurFilter::PixBoxBlurFilter()
    : PixSeparableBlurFilter(pixFiveSampleBlurVertexShader("1.5", "3.5"),
                             pixFiveSampleBlurFragmentShader("0.2", "0.2", "0.2")) {}

} // namespace zm
