/*
 * Extends the two-input filter with a third input on slot 2, sampled from unit 4 through its own
 * coordinate attribute. Slots 0 and 1 are passed on to the two-input base, while slot 2's texture,
 * rotation and delegate are kept here. nextAvailableTextureIndex tracks which slots hold sources,
 * and newFrameReadyAtTime collects one frame per slot before the base filter draws.
 */
#include "framework/core/PixThreeInputFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

const char* const PixThreeInputVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
attribute vec4 inputTextureCoordinate2;
attribute vec4 inputTextureCoordinate3;

varying vec2 textureCoordinate;
varying vec2 textureCoordinate2;
varying vec2 textureCoordinate3;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    textureCoordinate2 = inputTextureCoordinate2.xy;
    textureCoordinate3 = inputTextureCoordinate3.xy;
}
)";

// The vertex shader is always the three-input one; a subclass can give its own through the
// protected constructor.
std::shared_ptr<PixThreeInputFilter> PixThreeInputFilter::create(const std::string& fragmentShaderString) {
    return std::shared_ptr<PixThreeInputFilter>(
        new PixThreeInputFilter(PixThreeInputVertexShader, fragmentShaderString));
}

PixThreeInputFilter::PixThreeInputFilter(const std::string& vertexShaderString,
                                         const std::string& fragmentShaderString)
    : PixTwoInputFilter(vertexShaderString, fragmentShaderString,
                        {"inputTextureCoordinate2", "inputTextureCoordinate3"}) {
    // The third slot's attribute and sampler are looked up on the processing queue with the
    // context current, once the base has built the program.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_filterThirdTextureCoordinateAttribute = m_filterProgram->attributeIndex("inputTextureCoordinate3");
        m_filterInputTextureUniform3 = m_filterProgram->uniformIndex("inputImageTexture3");
    });
}

void PixThreeInputFilter::disableThirdFrameCheck() {
    runSynchronouslyOnContextQueue([&] { m_thirdFrameCheckDisabled = true; });
}

void PixThreeInputFilter::setAdditionalInputsForDraw() {
    // The base sets up slots 0 and 1 first; slot 2 then goes on unit 4, with coordinates turned by
    // its own rotation.
    PixTwoInputFilter::setAdditionalInputsForDraw();
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, m_filterSourceTexture3);
    glUniform1i(m_filterInputTextureUniform3, 4);
    glVertexAttribPointer(m_filterThirdTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          textureCoordinatesForRotation(m_inputRotation3).data());
}

void PixThreeInputFilter::releaseInputTexturesIfNeeded() {
    // The third source is told only when memory is being conserved, and before the base handles
    // slots 0 and 1.
    if (m_shouldConserveMemoryForNextFrame && m_thirdTextureDelegate)
        m_thirdTextureDelegate->textureNoLongerNeededForTarget(this);
    PixTwoInputFilter::releaseInputTexturesIfNeeded();
}

int PixThreeInputFilter::nextAvailableTextureIndex() const {
    int index = 0;
    // The lowest free slot: a source leaving slot 0 hands it to the next one added, even while slot 1
    // is taken.
    runSynchronouslyOnContextQueue([&] { index = !m_hasSetFirstTexture ? 0 : !m_hasSetSecondTexture ? 1 : 2; });
    return index;
}

void PixThreeInputFilter::setInputTexture(GLuint newInputTexture, int textureIndex) {
    // Slots 0 and 1 go to the base; slot 1 is also marked as taken here.
    if (textureIndex == 0 || textureIndex == 1)
        PixTwoInputFilter::setInputTexture(newInputTexture, textureIndex);
    // Any index other than 0 and 1 sets the third texture.
    if (textureIndex == 1)
        m_hasSetSecondTexture = true;
    else if (textureIndex != 0)
        m_filterSourceTexture3 = newInputTexture;
}

void PixThreeInputFilter::setTextureDelegate(PixTextureDelegate* newTextureDelegate, int textureIndex) {
    if (textureIndex == 0 || textureIndex == 1)
        PixTwoInputFilter::setTextureDelegate(newTextureDelegate, textureIndex);
    else
        m_thirdTextureDelegate = newTextureDelegate;
}

void PixThreeInputFilter::setInputSize(core::Size newSize, int textureIndex) {
    // A zero size on both sides means that a source has detached.
    const bool detached = newSize.width == 0 && newSize.height == 0;
    // Only slot 0's size reaches the base, so the output size follows the first input; slot 1 only
    // frees its place on a zero size, and slot 2's size is ignored.
    if (textureIndex == 0)
        PixTwoInputFilter::setInputSize(newSize, textureIndex);
    else if (textureIndex == 1 && detached)
        m_hasSetSecondTexture = false;
}

void PixThreeInputFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    if (textureIndex == 0 || textureIndex == 1)
        PixTwoInputFilter::setInputRotation(newInputRotation, textureIndex);
    else
        m_inputRotation3 = newInputRotation;
}

void PixThreeInputFilter::newFrameReadyAtTime(PixFrameTime frameTime, int textureIndex) {
    // Reset to the number of targets on every call, whether or not this call draws.
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    // When all three flags are already set, the frame is dropped.
    if (m_hasReceivedFirstFrame && m_hasReceivedSecondFrame && m_hasReceivedThirdFrame)
        return;

    // The frame marks its own slot, and every slot whose check is disabled.
    PixFrameTime otherSlotsTime = m_firstFrameTime;
    if (textureIndex == 0) {
        m_hasReceivedFirstFrame = true;
        m_firstFrameTime = frameTime;
        otherSlotsTime = m_secondFrameTime;
    } else if (textureIndex == 1) {
        m_hasReceivedSecondFrame = true;
        m_secondFrameTime = frameTime;
    } else {
        m_hasReceivedThirdFrame = true;
        m_thirdFrameTime = frameTime;
    }
    // A slot whose check is disabled counts as received on every frame.
    m_hasReceivedFirstFrame = m_hasReceivedFirstFrame || m_firstFrameCheckDisabled;
    m_hasReceivedSecondFrame = m_hasReceivedSecondFrame || m_secondFrameCheckDisabled;
    m_hasReceivedThirdFrame = m_hasReceivedThirdFrame || m_thirdFrameCheckDisabled;

    // Example: a frame with a definite time on slot 1, while slot 0's last time is indefinite,
    // draws at once without waiting for slot 2.
    const bool movingFrameOverStillOne = !frameTime.isIndefinite() && otherSlotsTime.isIndefinite();
    if (!(m_hasReceivedFirstFrame && m_hasReceivedSecondFrame && m_hasReceivedThirdFrame) &&
        !movingFrameOverStillOne)
        return;

    // Draws with the time of the frame that completed the set, always reported to the base as slot
    // 0.
    PixFilter::newFrameReadyAtTime(frameTime, 0);
    // The flags clear after drawing, so the next set starts empty; disabled slots are marked again
    // by the next frame.
    m_hasReceivedFirstFrame = false;
    m_hasReceivedSecondFrame = false;
    m_hasReceivedThirdFrame = false;
}

} // namespace zm
