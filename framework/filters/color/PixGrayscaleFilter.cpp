/*
 * Makes grey by writing the weighted luminance (0.2125, 0.7154, 0.0721) into all three colour
 * channels. When the input is flagged luminance-only, it skips drawing and passes the input
 * texture straight on. The flag m_currentlyReceivingMonochromeInput steers three overrides
 * together: the output texture becomes the input's, rendering is skipped, and frame notification
 * forwards the input's rotation with a size matched to it.
 */
#include "framework/filters/color/PixGrayscaleFilter.h"

namespace zm {

const char* const PixGrayscaleFragmentShader = R"(
precision highp float;

varying vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

const highp vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    float luminance = dot(textureColor.rgb, W);
    gl_FragColor = vec4(vec3(luminance), textureColor.a);
}
)";

std::shared_ptr<PixGrayscaleFilter> PixGrayscaleFilter::create() {
    return std::shared_ptr<PixGrayscaleFilter>(new PixGrayscaleFilter);
}

PixGrayscaleFilter::PixGrayscaleFilter()
    : PixFilter(PixDefaultVertexShader, PixGrayscaleFragmentShader) {}

GLuint PixGrayscaleFilter::textureForOutput() const {
    return m_currentlyReceivingMonochromeInput ? m_filterSourceTexture : m_outputTexture;
}

void PixGrayscaleFilter::setInputTexture(GLuint newInputTexture, int textureIndex) {
    PixFilter::setInputTexture(newInputTexture, textureIndex);
    // While passing through, the output texture is the input texture, so a new input means a new
    // output texture and the targets are told at once.
    if (m_currentlyReceivingMonochromeInput)
        notifyTargetsAboutNewOutputTexture();
}

void PixGrayscaleFilter::renderToTextureWithVertices(const GLfloat* vertices, const GLfloat* textureCoordinates,
                                                     GLuint sourceTexture) {
    // A luminance input is already grey.
    if (!m_currentlyReceivingMonochromeInput)
        PixFilter::renderToTextureWithVertices(vertices, textureCoordinates, sourceTexture);
}

void PixGrayscaleFilter::informTargetsAboutNewFrameAtTime(PixFrameTime frameTime) {
    if (!m_currentlyReceivingMonochromeInput) {
        PixFilter::informTargetsAboutNewFrameAtTime(frameTime);
        return;
    }
    // The input goes on unturned, so the targets turn it as the source asked this filter to.
    if (m_frameProcessingCompletionBlock)
        m_frameProcessingCompletionBlock(*this, frameTime);
    // The input textures are released before the targets are told of the frame.
    releaseInputTexturesIfNeeded();
    const core::Size size = outputFrameSize();
    // A rotation that swaps sides makes targets see the size after turning: a 1280 x 720 output
    // under such a rotation is reported as 720 x 1280.
    const core::Size turned =
        PixRotationSwapsWidthAndHeight(m_inputRotation) ? core::Size{size.height, size.width} : size;
    // Copies of the target lists are walked, so a target that changes the lists while being told
    // does not disturb the loop.
    const auto targets = m_targets;
    const auto textureIndices = m_targetTextureIndices;
    for (std::size_t position = 0; position < targets.size(); ++position) {
        // The target marked to be left out of updates gets nothing.
        if (targets[position].get() == targetToIgnoreForUpdates())
            continue;
        // The rotation, then the size, then the frame reach each target under its own texture
        // index.
        targets[position]->setInputRotation(m_inputRotation, textureIndices[position]);
        targets[position]->setInputSize(turned, textureIndices[position]);
        targets[position]->newFrameReadyAtTime(frameTime, textureIndices[position]);
    }
}

} // namespace zm
