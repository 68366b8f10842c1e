/*
 * Finds straight lines by chaining three stages: thresholded edge detection, a parallel-coordinate
 * line transform that accumulates votes, and a thresholded non-maximum suppression of that
 * accumulator. After the suppression draws, its completion block reads the peaks back and turns
 * each lit accumulator pixel into a slope and intercept in -1 to 1 picture coordinates. The
 * results go to the user's block through a ReadBack shared with the completion lambda, so the
 * lambda never holds the detector itself.
 */
#include "framework/filters/analysis/PixHoughTransformLineDetector.h"

#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixHoughTransformLineDetector> PixHoughTransformLineDetector::create() {
    return std::shared_ptr<PixHoughTransformLineDetector>(new PixHoughTransformLineDetector);
}

PixHoughTransformLineDetector::PixHoughTransformLineDetector()
    : m_thresholdEdgeDetectionFilter(PixThresholdEdgeDetectionFilter::create())
    , m_parallelCoordinateLineTransformFilter(PixParallelCoordinateLineTransformFilter::create())
    // Counted in decimal digits over three channels where the device reads its framebuffer.
    , m_nonMaximumSuppressionFilter(PixThresholdedNonMaximumSuppressionFilter::create(PixContext::deviceSupportsFramebufferReads()))
    , m_readBack(std::make_shared<ReadBack>()) {
    // The edge stage's own settings are fixed here; only the line detection threshold is set
    // through the detector, last, after the chain exists.
    m_thresholdEdgeDetectionFilter->setThreshold(0.4f);
    m_thresholdEdgeDetectionFilter->setEdgeStrength(1.0f);
    addFilter(m_thresholdEdgeDetectionFilter);
    addFilter(m_parallelCoordinateLineTransformFilter);
    addFilter(m_nonMaximumSuppressionFilter);
    m_thresholdEdgeDetectionFilter->addTarget(m_parallelCoordinateLineTransformFilter);
    m_parallelCoordinateLineTransformFilter->addTarget(m_nonMaximumSuppressionFilter);
    // The lambda copies the shared pointer, so the read-back state survives apart from the
    // detector.
    m_nonMaximumSuppressionFilter->setFrameProcessingCompletionBlock(
        [readBack = m_readBack](PixOutput& suppression, PixFrameTime frameTime) {
            extractLineParameters(*readBack, suppression, frameTime);
        });
    setInitialFilters({m_thresholdEdgeDetectionFilter});
    setTerminalFilter(m_nonMaximumSuppressionFilter);
    setLineDetectionThreshold(0.8f);
}

void PixHoughTransformLineDetector::setLinesDetectedBlock(LinesDetectedBlock block) {
    // The call waits for the lambda, which is why block can be captured by reference.
    runSynchronouslyOnContextQueue([&] { m_readBack->linesDetectedBlock = std::move(block); });
}

std::vector<float> PixHoughTransformLineDetector::linesInPixels(const std::uint8_t* pixels, int width, int height,
                                                                unsigned maximum) {
    std::vector<float> lines;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // The limit is checked before each pixel, so at most maximum pairs are returned.
            if (lines.size() / 2 == maximum)
                return lines;
            if (pixels[(static_cast<std::size_t>(row) * width + column) * 4] == 0)
                continue;
            const float x = 2.0f * static_cast<float>(column) / static_cast<float>(width) - 1.0f;
            const float y = 2.0f * static_cast<float>(row) / static_cast<float>(height) - 1.0f;
            // The accumulator's middle band, |x'| < 0.05, stands for vertical lines: the marker
            // slope 100000 with y' as the line's x'. On 256 columns that band is columns 122 to
            // 134.
            if (x > -0.05f && x < 0.05f) {
                lines.push_back(100000.0f);
                lines.push_back(y);
            } else if (x >= 0.05f) {
                // The right half gives slope 1 - 1 / x' and intercept y' / x'. For example, x' =
                // 0.25, y' = -0.5 gives slope -3 and intercept -2.
                lines.push_back(1.0f - 1.0f / x);
                lines.push_back(y / x);
            } else {
                // The left half gives slope -1 / x' - 1. For example, x' = -0.25 gives slope 3.
                lines.push_back(-1.0f / x - 1.0f);
                lines.push_back(y / x);
            }
        }
    }
    return lines;
}

// Right after the suppression has drawn, its framebuffer still bound.
void PixHoughTransformLineDetector::extractLineParameters(ReadBack& readBack, PixOutput& suppression,
                                                          PixFrameTime frameTime) {
    const auto [width, height] =
        static_cast<PixThresholdedNonMaximumSuppressionFilter&>(suppression).readDrawnPeaks(readBack.rawImagePixels);
    // The lines are kept in the shared state, so the pointer handed to the block stays valid until
    // the next frame.
    readBack.lines = linesInPixels(readBack.rawImagePixels.data(), width, height, kMaximumLines);
    if (readBack.linesDetectedBlock)
        readBack.linesDetectedBlock(readBack.lines.data(), static_cast<unsigned>(readBack.lines.size() / 2), frameTime);
}

} // namespace zm
