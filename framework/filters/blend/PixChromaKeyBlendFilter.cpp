/*
 * Builds the chroma-key blend by handing the keying base class the second input's declarations and
 * a body that mixes that input's colour in.
 */
#include "framework/filters/blend/PixChromaKeyBlendFilter.h"

namespace zm {

std::shared_ptr<PixChromaKeyBlendFilter> PixChromaKeyBlendFilter::create() {
    return std::shared_ptr<PixChromaKeyBlendFilter>(new PixChromaKeyBlendFilter);
}

// The body mixes by 1.0 - awayFromKey: awayFromKey 0 gives the second input's colour, 1 keeps
// textureColor, and 0.25 gives three quarters of the second.
PixChromaKeyBlendFilter::PixChromaKeyBlendFilter()
    : PixChromaKeying(PixTwoInputVertexShader, R"(
varying highp vec2 textureCoordinate2;
uniform sampler2D inputImageTexture2;
)",
                      R"(    vec4 textureColor2 = texture2D(inputImageTexture2, textureCoordinate2);
    gl_FragColor = mix(textureColor, textureColor2, 1.0 - awayFromKey);
)") {}

} // namespace zm
