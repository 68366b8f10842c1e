/*
 * Builds the mask filter: the first input's colour with an alpha taken from the second input,
 * drawn with alpha blending.
 */
#include "framework/filters/blend/PixMaskFilter.h"

namespace zm {

namespace {

// The new alpha is the mean of the mask's red, green and blue times its alpha: (0.6, 0.3, 0.9,
// 0.5) gives 0.6 × 0.5 = 0.3.
const char* const kFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    lowp vec4 textureColor2 = texture2D(inputImageTexture2, textureCoordinate2);

    lowp float newAlpha = dot(textureColor2.rgb, vec3(0.33333334, 0.33333334, 0.33333334)) * textureColor2.a;
    gl_FragColor = vec4(textureColor.rgb, newAlpha);
}
)";

} // namespace

std::shared_ptr<PixMaskFilter> PixMaskFilter::create() {
    return std::shared_ptr<PixMaskFilter>(new PixMaskFilter);
}

PixMaskFilter::PixMaskFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

void PixMaskFilter::renderToTextureWithVertices(const GLfloat* vertices, const GLfloat* textureCoordinates,
                                                GLuint sourceTexture) {
    // Blended onto the cleared background, so the shader's alpha decides how much of the base lands.
    glEnable(GL_BLEND);
    // Source over destination: an alpha of 0.3 lands 0.3 of the base colour and keeps 0.7 of what
    // was there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PixTwoInputFilter::renderToTextureWithVertices(vertices, textureCoordinates, sourceTexture);
    // Blending is global GL state, so it is switched off again for the draws that follow.
    glDisable(GL_BLEND);
}

} // namespace zm
