/*
 * Builds the lighten blend from a fragment shader.
 */
#include "framework/filters/blend/PixLightenBlendFilter.h"

namespace zm {

namespace {

// max works per component with no alpha weighting: base (0.2, 0.8, 0.5, 1.0) and overlay (0.6,
// 0.4, 0.5, 0.5) give (0.6, 0.8, 0.5, 1.0).
const char* const kFragmentShader = R"(
precision mediump float;

varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

void main()
{
    mediump vec4 base = texture2D(inputImageTexture, textureCoordinate);
    mediump vec4 overlay = texture2D(inputImageTexture2, textureCoordinate2);
    gl_FragColor = max(base, overlay);
}
)";

} // namespace

std::shared_ptr<PixLightenBlendFilter> PixLightenBlendFilter::create() {
    return std::shared_ptr<PixLightenBlendFilter>(new PixLightenBlendFilter);
}

PixLightenBlendFilter::PixLightenBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
