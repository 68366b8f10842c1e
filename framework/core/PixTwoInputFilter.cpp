/*
 * Joins two sources into one draw of the base filter. Slot 0 uses the base class's texture, size
 * and delegate; slot 1 is kept in the fields added here and bound to texture unit 3 just before
 * each draw. Which slot a new source gets depends on m_hasSetFirstTexture: slot 0 receiving a
 * texture sets it, and slot 0 being given a zero size clears it. Each arriving frame sets its
 * slot's flag and time. Once the pair is complete, or a timed frame meets a still other slot, the
 * base class renders and passes the frame on at index 0, and both flags are cleared for the next
 * pair.
 */
#include "framework/core/PixTwoInputFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

// Passes both coordinate sets through unchanged, and only their xy parts reach the fragment
// shader.
const char* const PixTwoInputVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
attribute vec4 inputTextureCoordinate2;

varying vec2 textureCoordinate;
varying vec2 textureCoordinate2;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    textureCoordinate2 = inputTextureCoordinate2.xy;
}
)";

std::shared_ptr<PixTwoInputFilter> PixTwoInputFilter::create(const std::string& fragmentShaderString) {
    // The constructor's default extra attribute list names inputTextureCoordinate2, the second
    // coordinate set this shader reads.
    return std::shared_ptr<PixTwoInputFilter>(new PixTwoInputFilter(PixTwoInputVertexShader, fragmentShaderString));
}

PixTwoInputFilter::PixTwoInputFilter(const std::string& vertexShaderString, const std::string& fragmentShaderString,
                                     const std::vector<std::string>& extraAttributes)
    : PixFilter(vertexShaderString, fragmentShaderString, extraAttributes) {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Looked up on the processing queue with the context current, after the base constructor
        // has built m_filterProgram.
        m_filterSecondTextureCoordinateAttribute = m_filterProgram->attributeIndex("inputTextureCoordinate2");
        m_filterInputTextureUniform2 = m_filterProgram->uniformIndex("inputImageTexture2");
    });
}

void PixTwoInputFilter::disableFirstFrameCheck() {
    // Written on the processing queue, where newFrameReadyAtTime reads the flag.
    runSynchronouslyOnContextQueue([&] { m_firstFrameCheckDisabled = true; });
}

void PixTwoInputFilter::disableSecondFrameCheck() {
    runSynchronouslyOnContextQueue([&] { m_secondFrameCheckDisabled = true; });
}

void PixTwoInputFilter::setAdditionalInputsForDraw() {
    // Uses unit 3 with sampler value 3. Slot 1's coordinates come from its own rotation, so each
    // input can be turned on its own.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_filterSourceTexture2);
    glUniform1i(m_filterInputTextureUniform2, 3);
    glVertexAttribPointer(m_filterSecondTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          textureCoordinatesForRotation(m_inputRotation2).data());
}

void PixTwoInputFilter::releaseInputTexturesIfNeeded() {
    // Releases both inputs only after a frame was asked to conserve memory. The flag is then
    // cleared, so the next frame keeps its inputs.
    if (!m_shouldConserveMemoryForNextFrame)
        return;
    for (PixTextureDelegate* delegate : {m_firstTextureDelegate, m_secondTextureDelegate}) {
        if (delegate)
            delegate->textureNoLongerNeededForTarget(this);
    }
    m_shouldConserveMemoryForNextFrame = false;
}

int PixTwoInputFilter::nextAvailableTextureIndex() const {
    // Asked from the thread that adds a source; the slots are filled on the processing queue.
    int index = 0;
    // Answers 0 for every source until slot 0 has a texture, and 1 after that. So third and later
    // sources are all given slot 1.
    runSynchronouslyOnContextQueue([&] { index = m_hasSetFirstTexture ? 1 : 0; });
    return index;
}

void PixTwoInputFilter::setInputTexture(GLuint newInputTexture, int textureIndex) {
    if (textureIndex == 0) {
        m_filterSourceTexture = newInputTexture;
        // Only slot 0's texture marks it taken. Slot 1 is the fallback and needs no flag.
        m_hasSetFirstTexture = true;
    } else {
        m_filterSourceTexture2 = newInputTexture;
    }
}

void PixTwoInputFilter::setTextureDelegate(PixTextureDelegate* newTextureDelegate, int textureIndex) {
    if (textureIndex == 0)
        m_firstTextureDelegate = newTextureDelegate;
    else
        m_secondTextureDelegate = newTextureDelegate;
}

void PixTwoInputFilter::setInputSize(core::Size newSize, int textureIndex) {
    // Slot 1's size never reaches the base class, so the framebuffer takes slot 0's dimensions
    // only.
    if (textureIndex != 0)
        return;
    PixFilter::setInputSize(newSize, textureIndex);
    // A source detaching from slot 0 hands the slot to the next source added.
    if (newSize.width == 0 && newSize.height == 0)
        m_hasSetFirstTexture = false;
}

void PixTwoInputFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    if (textureIndex == 0)
        m_inputRotation = newInputRotation;
    else
        m_inputRotation2 = newInputRotation;
}

void PixTwoInputFilter::newFrameReadyAtTime(PixFrameTime frameTime, int textureIndex) {
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    if (m_hasReceivedFirstFrame && m_hasReceivedSecondFrame)
        return;

    PixFrameTime otherSlotsTime;
    // Each arrival records its slot's time. If the other slot's check is disabled, it marks that
    // slot as delivered too, so a lone source draws at each of its frames.
    if (textureIndex == 1) {
        m_hasReceivedSecondFrame = true;
        m_secondFrameTime = frameTime;
        if (m_firstFrameCheckDisabled)
            m_hasReceivedFirstFrame = true;
        otherSlotsTime = m_firstFrameTime;
    } else {
        m_hasReceivedFirstFrame = true;
        m_firstFrameTime = frameTime;
        if (m_secondFrameCheckDisabled)
            m_hasReceivedSecondFrame = true;
        otherSlotsTime = m_secondFrameTime;
    }

    // A moving picture over a still one goes on at its own pace: the still one never comes again.
    const bool movingFrameOverStillOne = !frameTime.isIndefinite() && otherSlotsTime.isIndefinite();
    // Example: slot 1 still, then slot 0 at 1 s. The pair completes, draws at 1 s and resets. A
    // slot-0 frame at 2 s then finds slot 1's time indefinite and draws alone, since slot 1 will
    // not arrive again.
    if (!(m_hasReceivedFirstFrame && m_hasReceivedSecondFrame) && !movingFrameOverStillOne)
        return;

    // A still first input goes with the second input's time, unless the second never came (its check
    // disabled): then the frame is still.
    const bool secondTimeLeads = m_firstFrameTime.isIndefinite() && m_secondFrameTime.isValid();
    // Example: slot 0 still, then slot 1 at 4 s. The draw carries 4 s. With both inputs still, the
    // output time is indefinite whichever branch is taken.
    PixFilter::newFrameReadyAtTime(secondTimeLeads ? m_secondFrameTime : m_firstFrameTime, 0);
    // Cleared only after the draw, so the next pair starts empty.
    m_hasReceivedFirstFrame = false;
    m_hasReceivedSecondFrame = false;
}

} // namespace zm
