/*
 * Gives the base filter a second program, framebuffer and output texture. The base draw runs as
 * the first pass, then the second pass draws into its own framebuffer. The first framebuffer and
 * texture are the base fields m_filterFramebuffer and m_outputTexture; the second pair lives here,
 * and either pair is made lazily when a draw binds it. Uniform writes are kept in two stores: one
 * is picked by program identity when a write is recorded, and by pass index when writes are
 * replayed. Memory conservation drops only the first pair, which setFilterFBO rebuilds at the next
 * frame.
 */
#include "framework/core/PixTwoPassFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixTwoPassFilter>
PixTwoPassFilter::create(const std::string& firstStageFragmentShaderString,
                         const std::string& secondStageFragmentShaderString) {
    // Both passes get the default vertex shader, so only the fragment shaders differ.
    return std::shared_ptr<PixTwoPassFilter>(
        new PixTwoPassFilter(PixDefaultVertexShader, firstStageFragmentShaderString, PixDefaultVertexShader,
                             secondStageFragmentShaderString));
}

PixTwoPassFilter::PixTwoPassFilter(const std::string& firstStageVertexShaderString,
                                   const std::string& firstStageFragmentShaderString,
                                   const std::string& secondStageVertexShaderString,
                                   const std::string& secondStageFragmentShaderString)
    : PixFilter(firstStageVertexShaderString, firstStageFragmentShaderString)
    , m_secondProgramUniformStateRestorationBlocks(std::make_shared<UniformStateRestorationBlocks>()) {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Built in the same context as the first program. Its attribute and sampler locations are
        // kept for the second-pass draw.
        FilterProgram prepared =
            prepareProgram(secondStageVertexShaderString, secondStageFragmentShaderString);
        m_secondFilterProgram = std::move(prepared.program);
        m_secondFilterPositionAttribute = prepared.positionAttribute;
        m_secondFilterTextureCoordinateAttribute = prepared.textureCoordinateAttribute;
        m_secondFilterInputTextureUniform = prepared.inputTextureUniform;
    });
}

PixTwoPassFilter::~PixTwoPassFilter() {
    // The qualified calls run this class's versions, which remove both framebuffers and both
    // textures.
    PixTwoPassFilter::destroyFilterFBO();
    PixTwoPassFilter::deleteOutputTexture();
}

void PixTwoPassFilter::initializeSecondOutputTextureIfNeeded() {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Made once. Later framebuffer rebuilds reuse this texture until deleteOutputTexture
        // zeroes it.
        if (m_secondFilterOutputTexture)
            return;
        glGenTextures(1, &m_secondFilterOutputTexture);
        glBindTexture(GL_TEXTURE_2D, m_secondFilterOutputTexture);
        // Linear filtering and edge clamping, so sampling between texels blends neighbours and
        // never wraps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void PixTwoPassFilter::deleteOutputTexture() {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Each name is zeroed after deletion, so the lazy builders see it as missing and make a
        // new one.
        if (m_outputTexture) {
            glDeleteTextures(1, &m_outputTexture);
            m_outputTexture = 0;
        }
        if (m_secondFilterOutputTexture) {
            glDeleteTextures(1, &m_secondFilterOutputTexture);
            m_secondFilterOutputTexture = 0;
        }
    });
}

void PixTwoPassFilter::createFilterFBOofSize(core::Size currentFBOSize) {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Each framebuffer is built only when missing, so after memory conservation only the first
        // is remade. The second is sized by sizeOfFBO() rather than by the argument.
        if (!m_filterFramebuffer)
            PixFilter::createFilterFBOofSize(currentFBOSize);
        if (!m_secondFilterFramebuffer)
            createSecondFilterFBOofSize(sizeOfFBO());
    });
}

void PixTwoPassFilter::createSecondFilterFBOofSize(core::Size currentFBOSize) {
    // Bound first so that the attach call, which is given only a texture and a size, works on this
    // framebuffer.
    glGenFramebuffers(1, &m_secondFilterFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_secondFilterFramebuffer);
    initializeSecondOutputTextureIfNeeded();
    allocateAndAttachOutputTexture(m_secondFilterOutputTexture, currentFBOSize);
}

void PixTwoPassFilter::recreateFilterFBO() {
    // Both framebuffers are rebuilt at the next render.
    destroyFilterFBO();
    deleteOutputTexture();
}

void PixTwoPassFilter::destroyFilterFBO() {
    // With nothing to delete, returns without a trip to the processing queue.
    if (!m_filterFramebuffer && !m_secondFilterFramebuffer)
        return;
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        if (m_filterFramebuffer) {
            glDeleteFramebuffers(1, &m_filterFramebuffer);
            m_filterFramebuffer = 0;
        }
        if (m_secondFilterFramebuffer) {
            glDeleteFramebuffers(1, &m_secondFilterFramebuffer);
            m_secondFilterFramebuffer = 0;
        }
    });
}

void PixTwoPassFilter::setFilterFBO() {
    const core::Size size = sizeOfFBO();
    // Rebuilds only the first framebuffer, as after a conserving frame, and recomputes the
    // size-dependent state for it.
    if (!m_filterFramebuffer) {
        PixFilter::createFilterFBOofSize(size);
        setupFilterForSize(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_filterFramebuffer);
    glViewport(0, 0, PixPixelsWide(size), PixPixelsHigh(size));
}

void PixTwoPassFilter::setSecondFilterFBO() {
    const core::Size size = sizeOfFBO();
    // createFilterFBOofSize makes whichever of the two framebuffers is missing, so binding the
    // output first still leaves a first framebuffer in place.
    if (!m_secondFilterFramebuffer) {
        createFilterFBOofSize(size);
        setupFilterForSize(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_secondFilterFramebuffer);
    glViewport(0, 0, PixPixelsWide(size), PixPixelsHigh(size));
}

void PixTwoPassFilter::renderToTextureWithVertices(const GLfloat* vertices, const GLfloat* textureCoordinates,
                                                   GLuint sourceTexture) {
    if (m_preventRendering)
        return;

    // A luminance-only input is already what the first pass would make of it.
    if (!m_currentlyReceivingMonochromeInput)
        PixFilter::renderToTextureWithVertices(vertices, textureCoordinates, sourceTexture);

    // The first pass has finished here, and from this point the program, units and framebuffer
    // belong to the second pass.
    PixContext::setActiveShaderProgram(m_secondFilterProgram);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);

    setSecondFilterFBO();
    // Replays the second pass's stored uniform writes into its program, after the output
    // framebuffer is bound.
    setUniformsForProgramAtIndex(1);

    glActiveTexture(GL_TEXTURE3);
    const GLfloat* secondPassCoordinates = textureCoordinates;
    // With monochrome input the first pass never ran, so the second pass samples the source with
    // the caller's coordinates, rotation included. Otherwise it reads the first pass's output with
    // upright coordinates, because the rotation was already applied there.
    if (m_currentlyReceivingMonochromeInput) {
        glBindTexture(GL_TEXTURE_2D, sourceTexture);
    } else {
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        secondPassCoordinates = textureCoordinatesForRotation(PixInputRotationNone).data();
    }
    glVertexAttribPointer(m_secondFilterTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          secondPassCoordinates);
    // Sampler value 3 matches the unit bound above.
    glUniform1i(m_secondFilterInputTextureUniform, 3);
    glVertexAttribPointer(m_secondFilterPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices);

    // Opaque black behind the quad, which the four-vertex strip then draws over the viewport.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Drops the input, the first framebuffer and the intermediate texture after the second pass
    // has read them. The next frame's setFilterFBO builds them again. GL ignores deleting
    // framebuffer name zero, as happens after a monochrome frame.
    if (m_shouldConserveMemoryForNextFrame) {
        if (m_firstTextureDelegate)
            m_firstTextureDelegate->textureNoLongerNeededForTarget(this);
        glDeleteFramebuffers(1, &m_filterFramebuffer);
        m_filterFramebuffer = 0;
        if (m_outputTexture) {
            glDeleteTextures(1, &m_outputTexture);
            m_outputTexture = 0;
        }
        m_shouldConserveMemoryForNextFrame = false;
    }
}

std::shared_ptr<PixFilter::UniformStateRestorationBlocks>
PixTwoPassFilter::uniformStateRestorationBlocksForProgram(const GLProgram& shaderProgram) const {
    // One program serving both passes keeps its writes with the first pass.
    if (&shaderProgram == m_filterProgram.get())
        return m_uniformStateRestorationBlocks;
    // Any other program, including a distinct second-pass program, records into the second pass's
    // store.
    return m_secondProgramUniformStateRestorationBlocks;
}

void PixTwoPassFilter::setUniformsForProgramAtIndex(unsigned programIndex) {
    // Pass 0 replays the base store, and any other index replays the second pass's store.
    const auto& blocks =
        programIndex == 0 ? *m_uniformStateRestorationBlocks : *m_secondProgramUniformStateRestorationBlocks;
    for (const auto& [uniform, block] : blocks)
        block();
}

} // namespace zm
