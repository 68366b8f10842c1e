/*
 * Builds the darken blend from a fragment shader with an opaque result.
 */
#include "framework/filters/blend/PixDarkenBlendFilter.h"

namespace zm {

namespace {

// Each channel takes the smaller of the alpha-weighted colours, then adds the parts of each colour
// that the other's alpha leaves uncovered. Opaque base 0.3, overlay 0.7: 0.3 + 0 + 0 = 0.3.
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
    gl_FragColor = vec4(min(overlay.rgb * base.a, base.rgb * overlay.a) + overlay.rgb * (1.0 - base.a) +
                            base.rgb * (1.0 - overlay.a),
                        1.0);
}
)";

} // namespace

std::shared_ptr<PixDarkenBlendFilter> PixDarkenBlendFilter::create() {
    return std::shared_ptr<PixDarkenBlendFilter>(new PixDarkenBlendFilter);
}

PixDarkenBlendFilter::PixDarkenBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
