/*
 * Builds the base image filter, which renders each incoming frame through a GL program into a
 * framebuffer it owns and hands the result on to its targets. Construction links the program on
 * the processing queue, taking it from the context's cache, and records where the program takes
 * its inputs. The uniform setters store one write per location in a table, and each draw replays
 * that table because other filters may share the program. Input sizes decide when the framebuffer
 * is rebuilt, and the framebuffer is made lazily on the first draw. A frame runs through
 * newFrameReadyAtTime, renderToTextureWithVertices and informTargetsAboutNewFrameAtTime, which
 * marks the output readable for newImageFromCurrentlyProcessedOutput.
 */
#include "framework/core/PixFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedText.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>

namespace zm {

// Needs the attributes "position" and "inputTextureCoordinate", which linkProgram adds before
// linking every filter program.
const char* const PixDefaultVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

varying vec2 textureCoordinate;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)";

// Uses the varying written by the default vertex shader, so it fits only a vertex shader that
// writes "textureCoordinate".
const char* const PixPassthroughFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

void main()
{
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
}
)";

namespace {

// A triangle strip over the whole clip space: (-1, -1), (1, -1), (-1, 1), (1, 1).
constexpr GLfloat kFullScreenQuadVertices[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

// For each rotation, the texture coordinates of the quad's corners in the same order. Texture row 0
// lands at the bottom of the framebuffer, and read-back returns the bottom row first, so an image
// uploaded top row first comes back top row first.
constexpr std::array<std::array<GLfloat, 8>, 8> kRotationTextureCoordinates = {{
    {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, // none
    {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, // rotate left
    {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f}, // rotate right
    {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f}, // flip vertical
    {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}, // flip horizontal
    {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f}, // rotate right, flip vertical
    {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, // rotate right, flip horizontal
    {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}, // rotate 180
}};

// The first line of a compiler's log, shortened: the rest, and a long line, mostly repeat the shader.
std::string firstLineOf(const std::string& log) {
    // When there is no newline, find returns npos and substr keeps the whole log. For example,
    // "ERROR: 0:3: x\nrest" becomes the quoted "ERROR: 0:3: x".
    const std::string_view line = std::string_view(log).substr(0, log.find('\n'));
    return line.empty() ? "no log" : core::quotedText(line);
}

// True only when both sides are zero, so a size such as 0x10 counts as set. The pixel checks
// elsewhere catch a size with one empty side.
bool isZero(core::Size size) {
    return size.width == 0 && size.height == 0;
}

// The largest size of the aspect ratio that fits inside the bounds; zero for a size without area.
core::Size aspectFit(core::Size aspectRatio, core::Size bounds) {
    if (aspectRatio.width <= 0 || aspectRatio.height <= 0)
        return {};
    // For example, a ratio of 1920x1080 inside bounds of 640x640 gives scale = min(0.333, 0.593) =
    // 0.333, which yields 640x360.
    const float scale = std::min(bounds.width / aspectRatio.width, bounds.height / aspectRatio.height);
    return {aspectRatio.width * scale, aspectRatio.height * scale};
}

} // namespace

// The cast truncates toward zero, so 99.7 becomes 99 and 0.5 becomes 0. Callers treat a result
// below 1 as having no pixels.
GLsizei PixPixelsWide(core::Size size) {
    return static_cast<GLsizei>(size.width);
}

GLsizei PixPixelsHigh(core::Size size) {
    return static_cast<GLsizei>(size.height);
}

std::shared_ptr<PixFilter> PixFilter::create() {
    return create(PixPassthroughFragmentShader);
}

std::shared_ptr<PixFilter> PixFilter::create(const std::string& fragmentShaderString) {
    return create(PixDefaultVertexShader, fragmentShaderString);
}

std::shared_ptr<PixFilter> PixFilter::create(const std::string& vertexShaderString,
                                             const std::string& fragmentShaderString) {
    // Uses plain new because the constructor is protected, and std::make_shared could not reach
    // it.
    return std::shared_ptr<PixFilter>(new PixFilter(vertexShaderString, fragmentShaderString));
}

core::Result<std::shared_ptr<PixFilter>>
PixFilter::createWithFragmentShaderFromFile(const std::string& fragmentShaderFilename) {
    // Both failure paths log through this one place, so each refusal names the file and says why.
    const auto refused = [&fragmentShaderFilename](const core::Error& error) {
        core::log(core::LogLevel::Error, "A filter of the shader " +
                                             core::quotedText(fragmentShaderFilename) +
                                             " cannot be made: " + error.description);
        return error;
    };
    // A file that cannot be read ends here with readShaderFile's error, and nothing is compiled.
    const auto fragmentShaderString = GLProgram::readShaderFile(fragmentShaderFilename, "fsh");
    if (!fragmentShaderString)
        return refused(fragmentShaderString.error());
    // A file's shader may be anything: one that does not compile is refused here, before a filter is
    // made of it.
    std::optional<core::Error> unlinkable;
    // The program comes from the context's cache, so the create call below gets it back already
    // linked, and linkProgram then returns at once.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        const auto program = PixContext::sharedImageProcessingContext().programForVertexShaderString(
            PixDefaultVertexShader, fragmentShaderString.value());
        if (!linkProgram(*program, {}))
            unlinkable = core::Error{"PixFilter",
                                     1,
                                     "the shader " + core::quotedText(fragmentShaderFilename) +
                                         " does not compile: " + firstLineOf(program->fragmentShaderLog()),
                                     {}};
    });
    // This can be read safely because the queue ran the block to its end before this line.
    if (unlinkable)
        return refused(*unlinkable);
    return create(fragmentShaderString.value());
}

PixFilter::PixFilter(const std::string& vertexShaderString, const std::string& fragmentShaderString,
                     const std::vector<std::string>& extraAttributes)
    : m_uniformStateRestorationBlocks(std::make_shared<UniformStateRestorationBlocks>()) {
    // The lambda captures by reference, and that is sound only because the call waits for the
    // block to finish.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        FilterProgram prepared = prepareProgram(vertexShaderString, fragmentShaderString, extraAttributes);
        m_filterProgram = std::move(prepared.program);
        m_filterPositionAttribute = prepared.positionAttribute;
        m_filterTextureCoordinateAttribute = prepared.textureCoordinateAttribute;
        m_filterInputTextureUniform = prepared.inputTextureUniform;
    });
}

PixFilter::~PixFilter() {
    // The qualified call runs this class's version. It returns at once when no framebuffer was
    // ever made.
    PixFilter::destroyFilterFBO();
}

bool PixFilter::linkProgram(GLProgram& program, const std::vector<std::string>& extraAttributes) {
    // A cached program that is already linked is not linked again. Its attributes stay as the
    // first caller set them, so extra attributes passed later are not added to it.
    if (program.initialized())
        return true;
    // The attributes are added in this order before the link, which places "position" and
    // "inputTextureCoordinate" first.
    program.addAttribute("position");
    program.addAttribute("inputTextureCoordinate");
    for (const std::string& attribute : extraAttributes)
        program.addAttribute(attribute);
    return program.link();
}

PixFilter::FilterProgram PixFilter::prepareProgram(const std::string& vertexShaderString,
                                                   const std::string& fragmentShaderString,
                                                   const std::vector<std::string>& extraAttributes) {
    FilterProgram prepared;
    prepared.program = PixContext::sharedImageProcessingContext().programForVertexShaderString(
        vertexShaderString, fragmentShaderString);
    GLProgram& program = *prepared.program;
    if (!linkProgram(program, extraAttributes)) {
        // The shaders are the framework's own text (a file's are checked before), so this is a
        // programming error. The unlinked program stays: drawing with it only raises GL errors.
        core::log(core::LogLevel::Error, "Program link log: " + program.programLog());
        core::log(core::LogLevel::Error, "Fragment shader compile log: " + program.fragmentShaderLog());
        core::log(core::LogLevel::Error, "Vertex shader compile log: " + program.vertexShaderLog());
        assert(!"Filter shader link failed");
    }
    // These lookups run whether or not the link succeeded.
    prepared.positionAttribute = program.attributeIndex("position");
    prepared.textureCoordinateAttribute = program.attributeIndex("inputTextureCoordinate");
    prepared.inputTextureUniform = program.uniformIndex("inputImageTexture");
    PixContext::setActiveShaderProgram(prepared.program);
    glEnableVertexAttribArray(prepared.positionAttribute);
    glEnableVertexAttribArray(prepared.textureCoordinateAttribute);
    // Each extra attribute's array is enabled as well, in the order the attributes were given.
    for (const std::string& attribute : extraAttributes)
        glEnableVertexAttribArray(program.attributeIndex(attribute));
    return prepared;
}

const std::array<GLfloat, 8>& PixFilter::textureCoordinatesForRotation(PixInputRotation rotationMode) {
    assert(rotationMode >= 0 && rotationMode < 8);
    // The mask keeps the index inside the table even when asserts are off. For example, 9 & 7 = 1
    // selects the rotate-left row.
    return kRotationTextureCoordinates[static_cast<std::size_t>(rotationMode) & 7u];
}

// Maps a point in the same way the rotation tables do. For example, rotate left turns (0.25, 0.1)
// into (0.9, 0.25), and rotate right turns it into (0.1, 0.75).
core::Point PixFilter::rotatedPoint(core::Point pointToRotate, PixInputRotation rotation) {
    const float x = pointToRotate.x;
    const float y = pointToRotate.y;
    switch (rotation) {
    case PixInputRotationNone:
        return {x, y};
    case PixInputRotationRotateLeft:
        return {1.0f - y, x};
    case PixInputRotationRotateRight:
        return {y, 1.0f - x};
    case PixInputRotationFlipVertical:
        return {x, 1.0f - y};
    case PixInputRotationFlipHorizontal:
        return {1.0f - x, y};
    case PixInputRotationRotateRightFlipVertical:
        return {y, x};
    case PixInputRotationRotateRightFlipHorizontal:
        return {1.0f - y, 1.0f - x};
    case PixInputRotationRotate180:
        return {1.0f - x, 1.0f - y};
    }
    // Reached only for a value outside the eight cases, which gets the point back unchanged.
    assert(!"unknown rotation");
    return pointToRotate;
}

const GLfloat* PixFilter::fullScreenQuadVertices() {
    return kFullScreenQuadVertices;
}

core::Size PixFilter::sizeOfFBO() const {
    // The base maximumOutputSize returns an empty size, so the base class always renders at the
    // input size.
    const core::Size outputSize = maximumOutputSize();
    // Only the width is compared. For example, a maximum of 640x480 with an input of 1280x720
    // gives 640x480, while an input of 320x240 stays 320x240.
    if (!isZero(outputSize) && outputSize.width <= m_inputTextureSize.width)
        return outputSize;
    return m_inputTextureSize;
}

void PixFilter::setBackgroundColorRed(GLfloat redComponent, GLfloat greenComponent, GLfloat blueComponent,
                                      GLfloat alphaComponent) {
    // Waits for the queue, so the colour is in place before any frame queued after this call is
    // drawn.
    runSynchronouslyOnContextQueue([&] {
        m_backgroundColor = {redComponent, greenComponent, blueComponent, alphaComponent};
    });
}

// Uniform setters

void PixFilter::setAndExecuteUniformStateCallbackAtIndex(GLint uniform,
                                                         const std::shared_ptr<GLProgram>& shaderProgram,
                                                         std::function<void()> uniformStateBlock) {
    // A null program drops the value without storing it.
    if (!shaderProgram)
        return;
    // The table is captured by shared pointer, so a write still queued can outlive the filter.
    auto blocks = uniformStateRestorationBlocksForProgram(*shaderProgram);
    runAsynchronouslyOnContextQueue([blocks, shaderProgram, uniform, block = std::move(uniformStateBlock)] {
        // The program is made current first because glUniform writes to the program in use.
        // Storing under the location means a later write to the same uniform replaces the earlier
        // one.
        PixContext::setActiveShaderProgram(shaderProgram);
        (*blocks)[uniform] = block;
        block();
    });
}

std::shared_ptr<PixFilter::UniformStateRestorationBlocks>
PixFilter::uniformStateRestorationBlocksForProgram(const GLProgram&) const {
    return m_uniformStateRestorationBlocks;
}

// Runs on the queue, where the writes are also stored, so the table does not change during the
// loop. The map replays in ascending location order.
void PixFilter::setUniformsForProgramAtIndex(unsigned) {
    for (const auto& [uniform, block] : *m_uniformStateRestorationBlocks)
        block();
}

void PixFilter::setFloat(GLfloat floatValue, GLint uniform, const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(uniform, shaderProgram,
                                             [uniform, floatValue] { glUniform1f(uniform, floatValue); });
}

void PixFilter::setInteger(GLint intValue, GLint uniform, const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(uniform, shaderProgram,
                                             [uniform, intValue] { glUniform1i(uniform, intValue); });
}

void PixFilter::setPoint(core::Point pointValue, GLint uniform,
                         const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(
        uniform, shaderProgram, [uniform, pointValue] { glUniform2f(uniform, pointValue.x, pointValue.y); });
}

void PixFilter::setSize(core::Size sizeValue, GLint uniform,
                        const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(uniform, shaderProgram, [uniform, sizeValue] {
        glUniform2f(uniform, sizeValue.width, sizeValue.height);
    });
}

void PixFilter::setVec3(GPUVector3 vectorValue, GLint uniform,
                        const std::shared_ptr<GLProgram>& shaderProgram) {
    // Passes the three floats beginning at the first member as one vec3.
    setAndExecuteUniformStateCallbackAtIndex(
        uniform, shaderProgram, [uniform, vectorValue] { glUniform3fv(uniform, 1, &vectorValue.one); });
}

void PixFilter::setVec4(GPUVector4 vectorValue, GLint uniform,
                        const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(
        uniform, shaderProgram, [uniform, vectorValue] { glUniform4fv(uniform, 1, &vectorValue.one); });
}

void PixFilter::setMatrix3f(const GPUMatrix3x3& matrix, GLint uniform,
                            const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(uniform, shaderProgram, [uniform, matrix] {
        // With transpose GL_FALSE, each member vector is taken as one column, in the order one,
        // two, three.
        glUniformMatrix3fv(uniform, 1, GL_FALSE, &matrix.one.one);
    });
}

void PixFilter::setMatrix4f(const GPUMatrix4x4& matrix, GLint uniform,
                            const std::shared_ptr<GLProgram>& shaderProgram) {
    setAndExecuteUniformStateCallbackAtIndex(uniform, shaderProgram, [uniform, matrix] {
        glUniformMatrix4fv(uniform, 1, GL_FALSE, &matrix.one.one);
    });
}

void PixFilter::setFloatArray(std::vector<GLfloat> arrayValue, GLint uniform,
                              const std::shared_ptr<GLProgram>& shaderProgram) {
    // The write keeps its own copy: it is replayed before every later draw, long after the caller's
    // array may be gone.
    setAndExecuteUniformStateCallbackAtIndex(
        uniform, shaderProgram, [uniform, values = std::move(arrayValue)] {
            // The count follows the vector's size, so an empty vector writes nothing.
            glUniform1fv(uniform, static_cast<GLsizei>(values.size()), values.data());
        });
}

GLint PixFilter::uniformLocation(const std::string& uniformName) const {
    GLint location = -1;
    // Waits on the queue so that the location is known before the caller queues the write.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        location = m_filterProgram->uniformIndex(uniformName);
    });
    return location;
}

void PixFilter::setFloat(GLfloat newFloat, const std::string& uniformName) {
    // Makes two trips to the queue: a lookup that waits, then a write that is queued.
    setFloat(newFloat, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setInteger(GLint newInteger, const std::string& uniformName) {
    setInteger(newInteger, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setPoint(core::Point newPoint, const std::string& uniformName) {
    setPoint(newPoint, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setSize(core::Size newSize, const std::string& uniformName) {
    setSize(newSize, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setFloatVec3(GPUVector3 newVec3, const std::string& uniformName) {
    setVec3(newVec3, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setFloatVec4(GPUVector4 newVec4, const std::string& uniformName) {
    setVec4(newVec4, uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setFloatArray(std::vector<GLfloat> arrayValue, const std::string& uniformName) {
    setFloatArray(std::move(arrayValue), uniformLocation(uniformName), m_filterProgram);
}

void PixFilter::setPreventRendering(bool newValue) {
    // Waits on the queue, so the flag changes between frames and never during a draw.
    runSynchronouslyOnContextQueue([&] { m_preventRendering = newValue; });
}

// Sizing

core::Size PixFilter::rotatedSize(core::Size sizeToRotate, int) const {
    // The texture index is ignored. For example, 1920x1080 with a rotation that swaps sides gives
    // 1080x1920.
    if (PixRotationSwapsWidthAndHeight(m_inputRotation))
        return {sizeToRotate.height, sizeToRotate.width};
    return sizeToRotate;
}

void PixFilter::setInputSize(core::Size newSize, int textureIndex) {
    // While rendering is prevented, size changes are dropped.
    if (m_preventRendering)
        return;
    // With a forced maximum, the incoming aspect ratio is fitted into it. For example, 1280x720
    // inside 400x400 gives 400x225. With a fixed forced size, the size stays as it is. Neither
    // branch touches the framebuffer here.
    if (m_overrideInputSize) {
        if (!isZero(m_forcedMaximumSize))
            m_inputTextureSize = aspectFit(newSize, m_forcedMaximumSize);
        return;
    }
    const core::Size rotated = rotatedSize(newSize, textureIndex);
    // A frame without a whole pixel each way has nothing to render into.
    if (PixPixelsWide(rotated) < 1 || PixPixelsHigh(rotated) < 1) {
        // A zero size makes newFrameReadyAtTime skip frames until a usable size arrives.
        m_inputTextureSize = {};
        return;
    }
    // When the size is unchanged, the existing framebuffer and texture are kept.
    if (rotated == m_inputTextureSize)
        return;
    m_inputTextureSize = rotated;
    // This does work only if a framebuffer exists. Otherwise the first draw makes one at the new
    // size.
    recreateFilterFBO();
}

void PixFilter::forceProcessingAtSize(core::Size frameSize) {
    runSynchronouslyOnContextQueue([&] {
        // A nonzero size becomes the fixed processing size and clears any forced maximum, so
        // setInputSize keeps it. Zero goes back to following the input size.
        if (!isZero(frameSize)) {
            m_overrideInputSize = true;
            m_inputTextureSize = frameSize;
            m_forcedMaximumSize = {};
        } else {
            m_overrideInputSize = false;
        }
        // This filter's framebuffer and its targets' framebuffers are dropped, so each is rebuilt
        // at the new size on the next draw.
        destroyFilterFBO();
        for (const auto& target : m_targets)
            target->destroyFilterFBO();
    });
}

void PixFilter::forceProcessingAtSizeRespectingAspectRatio(core::Size frameSize) {
    runSynchronouslyOnContextQueue([&] {
        // Only the bounds are stored here. The size itself comes at the next setInputSize, through
        // aspectFit.
        if (!isZero(frameSize)) {
            m_overrideInputSize = true;
            m_forcedMaximumSize = frameSize;
        } else {
            m_overrideInputSize = false;
            // Clearing the size makes the next setInputSize see a change, and frames are skipped
            // until then.
            m_inputTextureSize = {};
            m_forcedMaximumSize = {};
        }
        destroyFilterFBO();
        for (const auto& target : m_targets)
            target->destroyFilterFBO();
    });
}

// Framebuffers

void PixFilter::createFilterFBOofSize(core::Size currentFBOSize) {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // The output texture is bound on unit 1, away from unit 2, where draws bind the source
        // texture.
        glActiveTexture(GL_TEXTURE1);
        glGenFramebuffers(1, &m_filterFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_filterFramebuffer);
        initializeOutputTextureIfNeeded();
        allocateAndAttachOutputTexture(m_outputTexture, currentFBOSize);
    });
}

void PixFilter::allocateAndAttachOutputTexture(GLuint texture, core::Size size) {
    // New storage holds whatever the driver had, not a frame.
    m_outputHoldsFrame = false;
    const GPUTextureOptions& options = outputTextureOptions();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(options.internalFormat), PixPixelsWide(size),
                 PixPixelsHigh(size), 0, options.format, options.type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Targets learn the new texture name before the completeness check below runs.
    notifyTargetsAboutNewOutputTexture();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer is logged with its numeric status. Only debug builds stop on it.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        core::log(core::LogLevel::Error, "Incomplete filter FBO: " + std::to_string(status));
        assert(!"Incomplete filter FBO");
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PixFilter::destroyFilterFBO() {
    // With nothing to delete, this returns without waiting on the queue.
    if (!m_filterFramebuffer)
        return;
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // Only the framebuffer is deleted and the output texture stays. recreateFilterFBO and
        // cleanupOutputImage delete both.
        glDeleteFramebuffers(1, &m_filterFramebuffer);
        m_filterFramebuffer = 0;
    });
}

void PixFilter::setFilterFBO() {
    // setupFilterForSize runs only when the framebuffer is made here, not on every call.
    const core::Size size = sizeOfFBO();
    if (!m_filterFramebuffer) {
        createFilterFBOofSize(size);
        setupFilterForSize(size);
    }
    // Binds the framebuffer and sets the viewport on every call, because other filters bind their
    // own framebuffers between draws.
    glBindFramebuffer(GL_FRAMEBUFFER, m_filterFramebuffer);
    glViewport(0, 0, PixPixelsWide(size), PixPixelsHigh(size));
}

void PixFilter::recreateFilterFBO() {
    if (!m_filterFramebuffer)
        return;
    destroyFilterFBO();
    // Deleting the texture too means the next framebuffer gets storage of the new size rather than
    // the old one.
    deleteOutputTexture();
    setFilterFBO();
}

void PixFilter::cleanupOutputImage() {
    destroyFilterFBO();
    deleteOutputTexture();
}

// Frames

void PixFilter::renderToTextureWithVertices(const GLfloat* vertices, const GLfloat* textureCoordinates,
                                            GLuint sourceTexture) {
    // Returns without drawing anything.
    if (m_preventRendering)
        return;
    // The program is made current before the stored uniforms are replayed into it.
    PixContext::setActiveShaderProgram(m_filterProgram);
    setFilterFBO();
    setUniformsForProgramAtIndex(0);

    glClearColor(m_backgroundColor[0], m_backgroundColor[1], m_backgroundColor[2], m_backgroundColor[3]);
    glClear(GL_COLOR_BUFFER_BIT);

    // The source is bound to unit 2, and the sampler is told unit 2, to match.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(m_filterInputTextureUniform, 2);

    // These are client-side arrays: two floats per vertex, tightly packed. The pointers are read
    // at the draw below.
    glVertexAttribPointer(m_filterPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(m_filterTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, textureCoordinates);
    setAdditionalInputsForDraw();
    // Four vertices in a strip make the two triangles that cover the quad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PixFilter::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    // A frame before any size (or after a zero one) has nothing to render into.
    if (PixPixelsWide(sizeOfFBO()) < 1 || PixPixelsHigh(sizeOfFBO()) < 1)
        return;
    // Set to the number of targets at this moment, before the draw.
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    // With no rotation, the corners (-1,-1), (1,-1), (-1,1), (1,1) sample (0,0), (1,0), (0,1),
    // (1,1).
    renderToTextureWithVertices(kFullScreenQuadVertices,
                                textureCoordinatesForRotation(m_inputRotation).data(), m_filterSourceTexture);
    informTargetsAboutNewFrameAtTime(frameTime);
}

void PixFilter::informTargetsAboutNewFrameAtTime(PixFrameTime frameTime) {
    // Every way of drawing a frame ends here, once the output holds it.
    m_outputHoldsFrame = true;
    // The output is marked as holding a frame before anything below runs, so a target that reads
    // back during its frame gets this one.
    if (m_frameProcessingCompletionBlock)
        m_frameProcessingCompletionBlock(*this, frameTime);
    // The input is released after the completion block and before any target runs.
    releaseInputTexturesIfNeeded();

    // A target may change this filter's list while it handles its frame; serve the list as it was.
    const auto targets = m_targets;
    // These are copies, so a target removed during the loop still gets this frame, and one added
    // during it does not.
    const auto textureIndices = m_targetTextureIndices;
    for (std::size_t position = 0; position < targets.size(); ++position) {
        if (targets[position].get() == targetToIgnoreForUpdates())
            continue;
        // Each target gets the size before the frame, so it can resize its framebuffer before it
        // draws.
        targets[position]->setInputSize(outputFrameSize(), textureIndices[position]);
        targets[position]->newFrameReadyAtTime(frameTime, textureIndices[position]);
    }
}

void PixFilter::releaseInputTexturesIfNeeded() {
    // The request lasts one frame. The flag is cleared whether or not a delegate is set.
    if (!m_shouldConserveMemoryForNextFrame)
        return;
    if (m_firstTextureDelegate)
        m_firstTextureDelegate->textureNoLongerNeededForTarget(this);
    m_shouldConserveMemoryForNextFrame = false;
}

void PixFilter::conserveMemoryForNextFrame() {
    runSynchronouslyOnContextQueue([&] {
        // A filter forced to a size keeps its images.
        if (m_overrideInputSize)
            return;
        // Otherwise the request goes through the base output's handling.
        PixOutput::conserveMemoryForNextFrame();
    });
}

void PixFilter::endProcessing() {
    // Copied for the same reason as in informTargetsAboutNewFrameAtTime.
    const auto targets = m_targets;
    for (const auto& target : targets)
        target->endProcessing();
}

// Inputs

void PixFilter::setInputTexture(GLuint newInputTexture, int) {
    // Takes effect at the next draw. The index is ignored because this filter has one input.
    m_filterSourceTexture = newInputTexture;
}

void PixFilter::setTextureDelegate(PixTextureDelegate* newTextureDelegate, int) {
    m_firstTextureDelegate = newTextureDelegate;
}

void PixFilter::setInputRotation(PixInputRotation newInputRotation, int) {
    m_inputRotation = newInputRotation;
}

void PixFilter::setCurrentlyReceivingMonochromeInput(bool newValue) {
    m_currentlyReceivingMonochromeInput = newValue;
}

// Read-back

bool PixFilter::hasProcessedFrame() const {
    // Waits on the queue for the flag, which is written only there.
    bool holds = false;
    runSynchronouslyOnContextQueue([&] { holds = m_outputHoldsFrame; });
    return holds;
}

gl::RgbaImage PixFilter::newImageFromCurrentlyProcessedOutput() {
    const GPUTextureOptions& options = outputTextureOptions();
    // The formats are checked before any queue work. Without asserts, a wrong format returns an
    // empty image.
    if (options.internalFormat != GL_RGBA) {
        assert(!"For conversion to an image the output texture format for this filter must be GL_RGBA.");
        return {};
    }
    if (options.type != GL_UNSIGNED_BYTE) {
        assert(!"For conversion to an image the type of the output texture of this filter must be "
                "GL_UNSIGNED_BYTE.");
        return {};
    }
    gl::RgbaImage image;
    runSynchronouslyOnContextQueue([&] {
        // Storage that was never drawn into holds whatever the driver had.
        if (!hasProcessedFrame() || !PixContext::useImageProcessingContext())
            return;
        // A frame can be marked drawn while the size is zero, so the pixel size is checked again.
        const core::Size size = sizeOfFBO();
        if (PixPixelsWide(size) < 1 || PixPixelsHigh(size) < 1)
            return;
        // Binds the final output's framebuffer, which a subclass can point elsewhere.
        setOutputFBO();
        image = gl::RgbaImage::readFramebuffer(PixPixelsWide(size), PixPixelsHigh(size));
    });
    return image;
}

} // namespace zm
