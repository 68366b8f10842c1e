/*
 * Builds a corner detector as a filter group chaining four stages: x/y derivatives, a blur, a
 * cornerness shader and a thresholded non-maximum suppression. After the suppression draws, its
 * completion block reads the drawn peaks back, scans them in reading order into 0-to-1 positions
 * and hands them to the user's block. That state lives in a ReadBack shared between the detector
 * and the completion lambda, so the lambda never holds the detector itself. Subclasses pass their
 * own cornerness shader through the protected constructor.
 */
#include "framework/filters/analysis/PixHarrisCornerDetectionFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

namespace {

// The blue channel holds the derivative product remapped into 0 to 1; * 2 - 1 brings it back to -1
// to 1, so 0.5 stands for a product of 0.
const char* const kHarrisCornerDetectionFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform lowp float sensitivity;

const mediump float harrisConstant = 0.04;

void main()
{
    mediump vec3 derivativeElements = texture2D(inputImageTexture, textureCoordinate).rgb;

    mediump float derivativeSum = derivativeElements.x + derivativeElements.y;
    mediump float zElement = (derivativeElements.z * 2.0) - 1.0;

    // R = Ix^2 * Iy^2 - Ixy * Ixy - k * (Ix^2 + Iy^2)^2
    mediump float cornerness = derivativeElements.x * derivativeElements.y - (zElement * zElement) - harrisConstant * derivativeSum * derivativeSum;

    gl_FragColor = vec4(vec3(cornerness * sensitivity), 1.0);
}
)";

} // namespace

std::shared_ptr<PixHarrisCornerDetectionFilter> PixHarrisCornerDetectionFilter::create() {
    return std::shared_ptr<PixHarrisCornerDetectionFilter>(
        new PixHarrisCornerDetectionFilter(kHarrisCornerDetectionFragmentShader));
}

PixHarrisCornerDetectionFilter::PixHarrisCornerDetectionFilter(const std::string& cornerDetectionFragmentShaderString)
    : m_derivativeFilter(PixXYDerivativeFilter::create())
    , m_blurFilter(PixFastBlurFilter::create())
    , m_harrisCornerDetectionFilter(PixFilter::create(cornerDetectionFragmentShaderString))
    , m_nonMaximumSuppressionFilter(PixThresholdedNonMaximumSuppressionFilter::create())
    , m_readBack(std::make_shared<ReadBack>()) {
    // Each stage targets the next; without these links frames would stop at the first stage.
    const std::shared_ptr<PixFilterNode> stages[] = {m_derivativeFilter, m_blurFilter, m_harrisCornerDetectionFilter,
                                                     m_nonMaximumSuppressionFilter};
    for (std::size_t index = 0; index < std::size(stages); ++index) {
        addFilter(stages[index]);
        if (index > 0)
            stages[index - 1]->addTarget(stages[index]);
    }
    m_nonMaximumSuppressionFilter->setFrameProcessingCompletionBlock(
        [readBack = m_readBack](PixOutput& suppression, PixFrameTime frameTime) {
            extractCornerLocations(*readBack, suppression, frameTime);
        });
    setInitialFilters({m_derivativeFilter});
    setTerminalFilter(m_nonMaximumSuppressionFilter);
    // These setters run after the stages exist because they write into them; setSensitivity also
    // sets the shader's uniform.
    setBlurSize(1.0f);
    setSensitivity(5.0f);
    setThreshold(0.2f);
}

void PixHarrisCornerDetectionFilter::setSensitivity(float newValue) {
    m_sensitivity = newValue;
    m_harrisCornerDetectionFilter->setFloat(newValue, "sensitivity");
}

void PixHarrisCornerDetectionFilter::setCornersDetectedBlock(CornersDetectedBlock block) {
    // The call waits for the lambda to finish, which is why capturing block by reference is valid.
    runSynchronouslyOnContextQueue([&] { m_readBack->cornersDetectedBlock = std::move(block); });
}

std::vector<float> PixHarrisCornerDetectionFilter::cornersInPixels(const std::uint8_t* pixels, int width, int height,
                                                                   unsigned maximum) {
    std::vector<float> corners;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // The limit is checked before each pixel, so at most maximum pairs are returned, and
            // maximum 0 returns an empty vector at once.
            if (corners.size() / 2 == maximum)
                return corners;
            if (pixels[(static_cast<std::size_t>(row) * width + column) * 4] == 0)
                continue;
            // This is column / width, not the pixel's centre: on 640 x 480, pixel (320, 240) gives
            // 0.5, 0.5, and values stay below 1.
            corners.push_back(static_cast<float>(column) / static_cast<float>(width));
            corners.push_back(static_cast<float>(row) / static_cast<float>(height));
        }
    }
    return corners;
}

// Right after the suppression has drawn, its framebuffer still bound.
void PixHarrisCornerDetectionFilter::extractCornerLocations(ReadBack& readBack, PixOutput& suppression,
                                                            PixFrameTime frameTime) {
    const auto [width, height] =
        static_cast<PixThresholdedNonMaximumSuppressionFilter&>(suppression).readDrawnPeaks(readBack.rawImagePixels);
    // The corners are kept in the shared state, so the pointer handed to the block stays valid
    // until the next frame.
    readBack.corners = cornersInPixels(readBack.rawImagePixels.data(), width, height, kMaximumCorners);
    if (readBack.cornersDetectedBlock)
        readBack.cornersDetectedBlock(readBack.corners.data(), static_cast<unsigned>(readBack.corners.size() / 2), frameTime);
}

} // namespace zm
