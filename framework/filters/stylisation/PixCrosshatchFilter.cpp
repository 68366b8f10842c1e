/*
 * Builds the cross-hatch filter and keeps its two settings, the line spacing and the line width.
 * Each setting is stored on the filter and also written to its uniform in the shader program. The
 * spacing is raised to at least one pixel of the input's width, which the setter reads from the
 * processing queue.
 */
#include "framework/filters/stylisation/PixCrosshatchFilter.h"

#include "framework/core/PixContext.h"

#include <algorithm>

namespace zm {

namespace {

// A pixel turns black when its distance along a diagonal, taken modulo the spacing, is at most the
// line width. Darker pixels test more line sets. At spacing 0.03 and width 0.003, a point with x +
// y = 0.061 gives a remainder of 0.001, so it is black whenever its luminance is below 1.
const char* const kCrosshatchFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

uniform highp float crossHatchSpacing;
uniform highp float lineWidth;

const highp vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    highp float luminance = dot(texture2D(inputImageTexture, textureCoordinate).rgb, W);

    lowp vec4 colorToDisplay = vec4(1.0, 1.0, 1.0, 1.0);
    if (luminance < 1.00) {
        if (mod(textureCoordinate.x + textureCoordinate.y, crossHatchSpacing) <= lineWidth) {
            colorToDisplay = vec4(0.0, 0.0, 0.0, 1.0);
        }
    }
    if (luminance < 0.75) {
        if (mod(textureCoordinate.x - textureCoordinate.y, crossHatchSpacing) <= lineWidth) {
            colorToDisplay = vec4(0.0, 0.0, 0.0, 1.0);
        }
    }
    if (luminance < 0.50) {
        if (mod(textureCoordinate.x + textureCoordinate.y - (crossHatchSpacing / 2.0), crossHatchSpacing) <= lineWidth) {
            colorToDisplay = vec4(0.0, 0.0, 0.0, 1.0);
        }
    }
    if (luminance < 0.3) {
        if (mod(textureCoordinate.x - textureCoordinate.y - (crossHatchSpacing / 2.0), crossHatchSpacing) <= lineWidth) {
            colorToDisplay = vec4(0.0, 0.0, 0.0, 1.0);
        }
    }

    gl_FragColor = colorToDisplay;
}
)";

} // namespace

std::shared_ptr<PixCrosshatchFilter> PixCrosshatchFilter::create() {
    return std::shared_ptr<PixCrosshatchFilter>(new PixCrosshatchFilter);
}

PixCrosshatchFilter::PixCrosshatchFilter()
    : PixFilter(PixDefaultVertexShader, kCrosshatchFragmentShader) {
    // The uniform locations are looked up before the setters below run, because each setter writes
    // to its location.
    m_crossHatchSpacingUniform = uniformLocation("crossHatchSpacing");
    m_lineWidthUniform = uniformLocation("lineWidth");
    setCrossHatchSpacing(0.03f);
    setLineWidth(0.003f);
}

// The input size is read synchronously on the context queue, which is where it is kept. The floor
// comes from the width at the moment of this call, so a later input of another width leaves the
// stored spacing as it is. For example, a width of 1024 gives a floor of 1/1024 ≈ 0.00098.
void PixCrosshatchFilter::setCrossHatchSpacing(float newValue) {
    float inputWidth = 0;
    runSynchronouslyOnContextQueue([&] { inputWidth = m_inputTextureSize.width; });
    const float onePixel = inputWidth > 0 ? 1.0f / inputWidth : 1.0f / 2048.0f;
    // The floor keeps the shader's modulo divisor above zero.
    m_crossHatchSpacing = std::max(newValue, onePixel);
    setFloat(m_crossHatchSpacing, m_crossHatchSpacingUniform, m_filterProgram);
}

// The line width is not limited. A width at or above the spacing makes every remainder pass the
// test, so every pixel darker than white turns black.
void PixCrosshatchFilter::setLineWidth(float newValue) {
    m_lineWidth = newValue;
    setFloat(newValue, m_lineWidthUniform, m_filterProgram);
}

} // namespace zm
