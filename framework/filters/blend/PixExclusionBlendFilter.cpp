/*
 * Builds the exclusion blend from a fragment shader that keeps the base's alpha.
 */
#include "framework/filters/blend/PixExclusionBlendFilter.h"

namespace zm {

namespace {

// Opaque colours give base + overlay - 2*base*overlay: 0.5 and 0.5 give 0.5, 1.0 and 0.3 give 0.7,
// and equal extremes give 0. The remaining terms add back the parts that one colour's alpha leaves
// uncovered.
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
    gl_FragColor = vec4((overlay.rgb * base.a + base.rgb * overlay.a - 2.0 * overlay.rgb * base.rgb) +
                            overlay.rgb * (1.0 - base.a) + base.rgb * (1.0 - overlay.a),
                        base.a);
}
)";

} // namespace

std::shared_ptr<PixExclusionBlendFilter> PixExclusionBlendFilter::create() {
    return std::shared_ptr<PixExclusionBlendFilter>(new PixExclusionBlendFilter);
}

PixExclusionBlendFilter::PixExclusionBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
