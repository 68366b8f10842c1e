/*
 * Builds the threshold sketch shader from the 3 × 3 neighbourhood template. Bottom minus top and
 * right minus left give a change whose length, scaled by edgeStrength, is black where it reaches
 * threshold and white elsewhere. The threshold edge base class is given this shader in place of
 * its own.
 */
#include "framework/filters/stylisation/PixThresholdSketchFilter.h"

#include "framework/core/Pix3x3TextureSamplingFilter.h"

namespace zm {

namespace {

const std::string kThresholdSketchFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float threshold;
uniform float edgeStrength;
)", R"(
    float h = bottomIntensity - topIntensity;
    float v = rightIntensity - leftIntensity;

    float mag = length(vec2(h, v)) * edgeStrength;
    mag = 1.0 - step(threshold, mag);

    gl_FragColor = vec4(vec3(mag), 1.0);
)");

} // namespace

std::shared_ptr<PixThresholdSketchFilter> PixThresholdSketchFilter::create() {
    return std::shared_ptr<PixThresholdSketchFilter>(new PixThresholdSketchFilter);
}

PixThresholdSketchFilter::PixThresholdSketchFilter()
    : PixThresholdEdgeDetectionFilter(kThresholdSketchFragmentShader) {}

} // namespace zm
