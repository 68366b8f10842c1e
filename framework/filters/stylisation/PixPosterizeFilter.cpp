/*
 * Builds the posterize filter: one uniform holds the number of colour levels, and the setter
 * writes it to the program.
 */
#include "framework/filters/stylisation/PixPosterizeFilter.h"

#include <algorithm>

namespace zm {

// For 10 levels, 0.34 becomes floor(3.4 + 0.5) / 10 = 0.3, while 0.35 becomes 0.4. An alpha of 1
// stays 1.
const char* const PixPosterizeFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp float colorLevels;

void main()
{
    highp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);

    gl_FragColor = floor((textureColor * colorLevels) + vec4(0.5)) / colorLevels;
}
)";

std::shared_ptr<PixPosterizeFilter> PixPosterizeFilter::create() {
    return std::shared_ptr<PixPosterizeFilter>(new PixPosterizeFilter);
}

PixPosterizeFilter::PixPosterizeFilter()
    : PixFilter(PixDefaultVertexShader, PixPosterizeFragmentShader) {
    m_colorLevelsUniform = uniformLocation("colorLevels");
    setColorLevels(10);
}

void PixPosterizeFilter::setColorLevels(unsigned newValue) {
    // The stored value keeps a 0, so the getter returns 0 even though the shader receives 1. With
    // 1 level, each component rounds to 0 or 1.
    m_colorLevels = newValue;
    // No levels would divide by 0.
    setFloat(static_cast<GLfloat>(std::max(newValue, 1u)), m_colorLevelsUniform, m_filterProgram);
}

} // namespace zm
