/*
 * Builds the 3 x 3 neighbourhood filters: a vertex shader that offsets each texture coordinate by
 * one step in eight directions, a block of fragment inputs matching its outputs, and a helper that
 * assembles fragment shaders reading the eight neighbours before a caller's body. The filter
 * compiles the pair through PixFilter and looks up the step uniforms on the processing queue when
 * it is built. It hands the frame size and input rotation to m_texelSampling when a size is set
 * up, and writes the steps after the base uniforms before each draw.
 */
#include "framework/core/Pix3x3TextureSamplingFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

// Top is minus the height step, so with texelWidth = texelHeight = 0.005 the top neighbour of
// (0.5, 0.5) is (0.5, 0.495) and bottom-left, xy minus (w, -h), is (0.495, 0.505).
const char* const Pix3x3SamplingVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform float texelWidth;
uniform float texelHeight;

varying vec2 textureCoordinate;
varying vec2 leftTextureCoordinate;
varying vec2 rightTextureCoordinate;

varying vec2 topTextureCoordinate;
varying vec2 topLeftTextureCoordinate;
varying vec2 topRightTextureCoordinate;

varying vec2 bottomTextureCoordinate;
varying vec2 bottomLeftTextureCoordinate;
varying vec2 bottomRightTextureCoordinate;

void main()
{
    gl_Position = position;

    vec2 widthStep = vec2(texelWidth, 0.0);
    vec2 heightStep = vec2(0.0, texelHeight);
    vec2 widthHeightStep = vec2(texelWidth, texelHeight);
    vec2 widthNegativeHeightStep = vec2(texelWidth, -texelHeight);

    textureCoordinate = inputTextureCoordinate.xy;
    leftTextureCoordinate = inputTextureCoordinate.xy - widthStep;
    rightTextureCoordinate = inputTextureCoordinate.xy + widthStep;

    topTextureCoordinate = inputTextureCoordinate.xy - heightStep;
    topLeftTextureCoordinate = inputTextureCoordinate.xy - widthHeightStep;
    topRightTextureCoordinate = inputTextureCoordinate.xy + widthNegativeHeightStep;

    bottomTextureCoordinate = inputTextureCoordinate.xy + heightStep;
    bottomLeftTextureCoordinate = inputTextureCoordinate.xy - widthNegativeHeightStep;
    bottomRightTextureCoordinate = inputTextureCoordinate.xy + widthHeightStep;
}
)";

// Each varying here must match a vertex shader varying by name and type, or the program will not
// link.
const char* const Pix3x3SamplingFragmentInputs = R"(
varying vec2 textureCoordinate;
varying vec2 leftTextureCoordinate;
varying vec2 rightTextureCoordinate;

varying vec2 topTextureCoordinate;
varying vec2 topLeftTextureCoordinate;
varying vec2 topRightTextureCoordinate;

varying vec2 bottomTextureCoordinate;
varying vec2 bottomLeftTextureCoordinate;
varying vec2 bottomRightTextureCoordinate;

uniform sampler2D inputImageTexture;
)";

// Only the closing brace of main is added after `body`, so `body` runs inside main, must not close
// main, and must set gl_FragColor itself.
std::string pix3x3NeighbourhoodShader(std::string_view declarations, std::string_view body) {
    std::string shader = "precision highp float;\n";
    shader += Pix3x3SamplingFragmentInputs;
    shader += declarations;
    shader += R"(
void main()
{
    float bottomLeftIntensity = texture2D(inputImageTexture, bottomLeftTextureCoordinate).r;
    float topRightIntensity = texture2D(inputImageTexture, topRightTextureCoordinate).r;
    float topLeftIntensity = texture2D(inputImageTexture, topLeftTextureCoordinate).r;
    float bottomRightIntensity = texture2D(inputImageTexture, bottomRightTextureCoordinate).r;
    float leftIntensity = texture2D(inputImageTexture, leftTextureCoordinate).r;
    float rightIntensity = texture2D(inputImageTexture, rightTextureCoordinate).r;
    float bottomIntensity = texture2D(inputImageTexture, bottomTextureCoordinate).r;
    float topIntensity = texture2D(inputImageTexture, topTextureCoordinate).r;
)";
    shader += body;
    shader += "}\n";
    return shader;
}

std::shared_ptr<Pix3x3TextureSamplingFilter>
Pix3x3TextureSamplingFilter::create(const std::string& fragmentShaderString) {
    // Built with new because the constructor is protected, out of reach of make_shared.
    return std::shared_ptr<Pix3x3TextureSamplingFilter>(
        new Pix3x3TextureSamplingFilter(Pix3x3SamplingVertexShader, fragmentShaderString));
}

Pix3x3TextureSamplingFilter::Pix3x3TextureSamplingFilter(const std::string& vertexShaderString,
                                                         const std::string& fragmentShaderString)
    : PixFilter(vertexShaderString, fragmentShaderString) {
    // Finding uniform locations needs the GL context current, so this waits on the processing
    // queue; capturing by reference holds because the call returns only once the block has run.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_texelSampling.locateUniforms(*m_filterProgram);
    });
}

void Pix3x3TextureSamplingFilter::setupFilterForSize(core::Size filterFrameSize) {
    // The rotation matters: a 480 x 640 input turned right gets a horizontal step of 1/480 and a
    // vertical one of 1/640, as the test draws.
    m_texelSampling.setupForSize(filterFrameSize, m_inputRotation);
}

void Pix3x3TextureSamplingFilter::setUniformsForProgramAtIndex(unsigned programIndex) {
    PixFilter::setUniformsForProgramAtIndex(programIndex);
    // Runs after the base's uniforms, on the program the base made current.
    m_texelSampling.writeUniforms();
}

} // namespace zm
