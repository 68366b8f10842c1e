/*
 * Gives a two-input filter a vertex shader that computes each pixel's four direct neighbours in
 * both inputs, one step apart. The step comes from a PixTexelSampling. Its uniforms are located on
 * the processing queue at construction, recomputed from the filter's frame size and rotation in
 * setupFilterForSize, and written after the base's uniforms in setUniformsForProgramAtIndex.
 */
#include "framework/core/PixTwoInputCrossTextureSamplingFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

// Both inputs share one pair of steps in texture coordinates: top is the coordinate minus the
// height step and bottom is the coordinate plus it.
const char* const PixTwoInputCrossSamplingVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
attribute vec4 inputTextureCoordinate2;

uniform float texelWidth;
uniform float texelHeight;

varying vec2 textureCoordinate;
varying vec2 leftTextureCoordinate;
varying vec2 rightTextureCoordinate;
varying vec2 topTextureCoordinate;
varying vec2 bottomTextureCoordinate;

varying vec2 textureCoordinate2;
varying vec2 leftTextureCoordinate2;
varying vec2 rightTextureCoordinate2;
varying vec2 topTextureCoordinate2;
varying vec2 bottomTextureCoordinate2;

void main()
{
    gl_Position = position;

    vec2 widthStep = vec2(texelWidth, 0.0);
    vec2 heightStep = vec2(0.0, texelHeight);

    textureCoordinate = inputTextureCoordinate.xy;
    leftTextureCoordinate = inputTextureCoordinate.xy - widthStep;
    rightTextureCoordinate = inputTextureCoordinate.xy + widthStep;
    topTextureCoordinate = inputTextureCoordinate.xy - heightStep;
    bottomTextureCoordinate = inputTextureCoordinate.xy + heightStep;

    textureCoordinate2 = inputTextureCoordinate2.xy;
    leftTextureCoordinate2 = inputTextureCoordinate2.xy - widthStep;
    rightTextureCoordinate2 = inputTextureCoordinate2.xy + widthStep;
    topTextureCoordinate2 = inputTextureCoordinate2.xy - heightStep;
    bottomTextureCoordinate2 = inputTextureCoordinate2.xy + heightStep;
}
)";

// Builds the base with the cross-sampling vertex shader; the fragment shader is the caller's.
std::shared_ptr<PixTwoInputCrossTextureSamplingFilter>
PixTwoInputCrossTextureSamplingFilter::create(const std::string& fragmentShaderString) {
    return std::shared_ptr<PixTwoInputCrossTextureSamplingFilter>(
        new PixTwoInputCrossTextureSamplingFilter(fragmentShaderString));
}

PixTwoInputCrossTextureSamplingFilter::PixTwoInputCrossTextureSamplingFilter(const std::string& fragmentShaderString)
    : PixTwoInputFilter(PixTwoInputCrossSamplingVertexShader, fragmentShaderString) {
    // The uniforms are located on the processing queue with the context current, after the base
    // has built the program.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_texelSampling.locateUniforms(*m_filterProgram);
    });
}

void PixTwoInputCrossTextureSamplingFilter::setupFilterForSize(core::Size filterFrameSize) {
    // Only m_inputRotation decides whether the two steps are exchanged.
    m_texelSampling.setupForSize(filterFrameSize, m_inputRotation);
}

void PixTwoInputCrossTextureSamplingFilter::setUniformsForProgramAtIndex(unsigned programIndex) {
    // The base's uniforms go first, then the steps, all into the program that is current for the
    // coming draw.
    PixTwoInputFilter::setUniformsForProgramAtIndex(programIndex);
    m_texelSampling.writeUniforms();
}

} // namespace zm
