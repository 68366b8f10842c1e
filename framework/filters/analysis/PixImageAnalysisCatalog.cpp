/*
 * Fills a filter registry with the image-analysis filters, each under its class name, along with
 * the setters a configuration may call by selector-style name. Setters are chained onto the
 * registry's add call. The histogram also gets an initialiser that builds it from a number. The
 * measuring filters and the frame buffer are marked with the reason they give no picture.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/analysis/PixAdaptiveThresholdFilter.h"
#include "framework/filters/analysis/PixAverageColor.h"
#include "framework/filters/analysis/PixAverageLuminanceThresholdFilter.h"
#include "framework/filters/analysis/PixBuffer.h"
#include "framework/filters/analysis/PixColorPackingFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"
#include "framework/filters/analysis/PixHarrisCornerDetectionFilter.h"
#include "framework/filters/analysis/PixHistogramFilter.h"
#include "framework/filters/analysis/PixHistogramGenerator.h"
#include "framework/filters/analysis/PixHighPassFilter.h"
#include "framework/filters/analysis/PixHoughTransformLineDetector.h"
#include "framework/filters/analysis/PixLocalBinaryPatternFilter.h"
#include "framework/filters/analysis/PixLowPassFilter.h"
#include "framework/filters/analysis/PixLuminosity.h"
#include "framework/filters/analysis/PixMotionDetector.h"
#include "framework/filters/analysis/PixNobleCornerDetectionFilter.h"
#include "framework/filters/analysis/PixParallelCoordinateLineTransformFilter.h"
#include "framework/filters/analysis/PixShiTomasiFeatureDetectionFilter.h"

namespace zm {

namespace {

// Binds the same three selectors for every detector type, so a type passed here must offer
// setBlurSize, setSensitivity and setThreshold, each taking one value.
template <class Detector> void addCornerDetector(PixFilterRegistry& registry, const std::string& name) {
    registry.add<Detector>(name)
        .set("setBlurSize:", &Detector::setBlurSize)
        .set("setSensitivity:", &Detector::setSensitivity)
        .set("setThreshold:", &Detector::setThreshold);
}

} // namespace

// The detectors report through blocks a configuration cannot give; in a pipeline they pass their
// pictures on (the histogram its 256 x 3 counts). The measuring filters and the frame buffer hand on no
// picture of their own.
void registerImageAnalysisFilters(PixFilterRegistry& registry) {
    // Registered through the helper so all three corner detectors share the same selector names.
    addCornerDetector<PixHarrisCornerDetectionFilter>(registry, "PixHarrisCornerDetectionFilter");
    addCornerDetector<PixNobleCornerDetectionFilter>(registry, "PixNobleCornerDetectionFilter");
    addCornerDetector<PixShiTomasiFeatureDetectionFilter>(registry, "PixShiTomasiFeatureDetectionFilter");
    // setLineDetectionThreshold: goes straight to the suppression filter, whose threshold decides
    // which accumulator peaks count as lines.
    registry.add<PixHoughTransformLineDetector>("PixHoughTransformLineDetector")
        .set("setEdgeThreshold:", &PixHoughTransformLineDetector::setEdgeThreshold)
        .set("setLineDetectionThreshold:", &PixHoughTransformLineDetector::setLineDetectionThreshold);
    registry.add<PixParallelCoordinateLineTransformFilter>("PixParallelCoordinateLineTransformFilter");
    registry.add<PixLocalBinaryPatternFilter>("PixLocalBinaryPatternFilter")
        .set("setTexelWidth:", &PixLocalBinaryPatternFilter::setTexelWidth)
        .set("setTexelHeight:", &PixLocalBinaryPatternFilter::setTexelHeight);
    registry.add<PixColorPackingFilter>("PixColorPackingFilter");
    // The unsigned is cast directly to PixHistogramType, so the 0 to 4 range given beside it keeps
    // the value among the five types the description lists. The downsampling factor sets how
    // sparsely pixels are sampled; in the tests, every 16th.
    registry.add<PixHistogramFilter>("PixHistogramFilter")
        .initialiser<unsigned>(
            "initWithHistogramType:",
            [](unsigned type) { return PixHistogramFilter::create(static_cast<PixHistogramType>(type)); },
            {"0 red, 1 green, 2 blue, 3 all three, 4 luminance (3 when not given)", PixFilterRegistry::Range{0, 4}})
        .set("setDownsamplingFactor:", &PixHistogramFilter::setDownsamplingFactor);
    registry.add<PixHistogramGenerator>("PixHistogramGenerator");
    // Both reduce the frame in stages, a quarter each way per stage, so their last stage is no
    // picture of the input.
    registry.add<PixAverageColor>("PixAverageColor")
        .givesNoPicture("it measures the average colour for code to read, and draws no picture");
    registry.add<PixLuminosity>("PixLuminosity")
        .givesNoPicture("it measures the average luminance for code to read, and draws no picture");
    registry.add<PixAverageLuminanceThresholdFilter>("PixAverageLuminanceThresholdFilter")
        .set("setThresholdMultiplier:", &PixAverageLuminanceThresholdFilter::setThresholdMultiplier);
    registry.add<PixAdaptiveThresholdFilter>("PixAdaptiveThresholdFilter")
        .set("setBlurSize:", &PixAdaptiveThresholdFilter::setBlurSize);
    // Each frame kept is a texture of the picture's size.
    registry.add<PixBuffer>("PixBuffer")
        .set("setBufferSize:", &PixBuffer::setBufferSize,
             {"how many frames late each frame is handed on", PixFilterRegistry::Range{0, 16}})
        .givesNoPicture("it hands each frame on only after later ones, and one picture is a single frame");
    // The strength is the share of the previous output kept in each new one, so 0 passes frames
    // through unchanged and values near 1 smooth slowly.
    registry.add<PixLowPassFilter>("PixLowPassFilter").set("setFilterStrength:", &PixLowPassFilter::setFilterStrength);
    registry.add<PixHighPassFilter>("PixHighPassFilter").set("setFilterStrength:", &PixHighPassFilter::setFilterStrength);
    // This strength goes to the detector's inner low-pass filter, the running average each frame
    // is compared against.
    registry.add<PixMotionDetector>("PixMotionDetector")
        .set("setLowPassFilterStrength:", &PixMotionDetector::setLowPassFilterStrength);
}

} // namespace zm
