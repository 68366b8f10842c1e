/*
 * Turns an edge image into a line-voting accumulator, one frame at a time. newFrameReadyAtTime
 * reads the source texture back into CPU bytes, generateLineCoordinates turns the marked pixels
 * into clip-space segment pairs, and renderLines draws them into the filter's framebuffer, where
 * overlapping segments add up. The order is fixed: the coordinates are built from
 * m_rawImagePixels, and the draw reads m_lineCoordinates. The fragment shader is chosen once, at
 * construction, from the device's framebuffer-read support, and renderLines sets the matching GL
 * state from the same flag.
 */
#include "framework/filters/analysis/PixParallelCoordinateLineTransformFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/core/PixOnlyVertexArrayEnabled.h"

#include <string>

namespace zm {

namespace {

// Positions pass straight through because generateLineCoordinates already writes them in clip
// space, -1 to 1; no texture coordinate is needed.
const char* const kLineTransformVertexShader = R"(
attribute vec4 position;

void main()
{
    gl_Position = position;
}
)";

// A counter of overlapping segments in three decimal digits: red the units, green the tens, blue the
// hundreds.
const char* const kAccumulatingFragmentShader = R"(
const lowp float scalingFactor = 0.1;

void main()
{
    mediump vec4 fragmentData = gl_LastFragData[0];

    fragmentData.r = fragmentData.r + scalingFactor;
    fragmentData.g = scalingFactor * floor(fragmentData.r) + fragmentData.g;
    fragmentData.b = scalingFactor * floor(fragmentData.g) + fragmentData.b;
    fragmentData = fract(fragmentData);

    gl_FragColor = vec4(fragmentData.rgb, 1.0);
}
)";

// Summed by additive blending.
const char* const kBlendingFragmentShader = R"(
const lowp float scalingFactor = 0.004;

void main()
{
    gl_FragColor = vec4(scalingFactor, scalingFactor, scalingFactor, 1.0);
}
)";

std::string lineTransformFragmentShader() {
    // The extension directive has to come before any declaration, so it is prepended to the shader
    // text here. As an example of the counting, after ten segments red reaches 1.0, floor carries
    // 0.1 into green, and fract returns red to 0.
    if (PixContext::deviceSupportsFramebufferReads())
        return std::string("#extension GL_EXT_shader_framebuffer_fetch : require\n\n") + kAccumulatingFragmentShader;
    // Each blended segment adds 0.004, so a channel saturates at 1.0 after 250 overlapping
    // segments.
    return kBlendingFragmentShader;
}

} // namespace

std::shared_ptr<PixParallelCoordinateLineTransformFilter> PixParallelCoordinateLineTransformFilter::create() {
    return std::shared_ptr<PixParallelCoordinateLineTransformFilter>(new PixParallelCoordinateLineTransformFilter);
}

// The shader is fixed here for the filter's lifetime.
PixParallelCoordinateLineTransformFilter::PixParallelCoordinateLineTransformFilter()
    : PixFilter(kLineTransformVertexShader, lineTransformFragmentShader()) {}

void PixParallelCoordinateLineTransformFilter::destroyFilterFBO() {
    PixFilter::destroyFilterFBO();
    // The readback is released together with the filter's framebuffer, so both are set up again
    // from the next frame's size.
    m_inputReadback.release();
}

void PixParallelCoordinateLineTransformFilter::generateLineCoordinates(GLsizei width, GLsizei height) {
    // The product is taken in double, so width times height cannot overflow int, and the cast
    // truncates. For example, 640 by 480 gives 76800 pairs, and 3 pixels give 0.75, which becomes
    // 0.
    m_maxLinePairsToRender = static_cast<unsigned>(static_cast<double>(width) * height * 0.25);
    // Eight floats per pair: four vertices of x and y. The assign zeroes the whole buffer every
    // frame.
    m_lineCoordinates.assign(static_cast<std::size_t>(m_maxLinePairsToRender) * 8, 0.0f);
    m_linePairsToRender = 0;
    // Under 4 pixels there is no room for a segment at all.
    if (m_maxLinePairsToRender == 0)
        return;
    // This is the offset of the final pair. Once slot reaches it, every later point overwrites
    // that same pair.
    const std::size_t lastSlot = (static_cast<std::size_t>(m_maxLinePairsToRender) - 1) * 8;
    std::size_t slot = 0;
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The step of 2 takes every second pixel in row-major order, so with an odd width the sampled
    // columns alternate between rows. For example, width 3 visits (0,0), (2,0), (1,1).
    for (std::size_t pixel = 0; pixel < pixelCount; pixel += 2) {
        // The red byte of a four-byte RGBA pixel is the only channel tested.
        if (m_rawImagePixels[pixel * 4] == 0)
            continue;
        const float column = static_cast<float>(pixel % static_cast<std::size_t>(width));
        const float row = static_cast<float>(pixel / static_cast<std::size_t>(width));
        // Column 0 maps to -1, and the last column maps to just under 1. For example, column 320
        // of 640 gives 0.
        const float x = 2.0f * column / static_cast<float>(width) - 1.0f;
        const float y = 2.0f * row / static_cast<float>(height) - 1.0f;
        // The four vertices are drawn as GL_LINES pairs, (-1,-y) to (0,x) and then (0,x) to (1,y).
        const GLfloat segments[8] = {-1.0f, -y, 0.0f, x, 0.0f, x, 1.0f, y};
        std::copy(std::begin(segments), std::end(segments), m_lineCoordinates.begin() + static_cast<std::ptrdiff_t>(slot));
        // The count stops at the cap while later points keep overwriting the last slot.
        if (m_linePairsToRender < m_maxLinePairsToRender)
            ++m_linePairsToRender;
        if (slot < lastSlot)
            slot += 8;
    }
}

void PixParallelCoordinateLineTransformFilter::renderLines() {
    setFilterFBO();
    PixContext::setActiveShaderProgram(m_filterProgram);
    glClearColor(0, 0, 0, 1);
    // Clearing to black starts every count at zero. The fetch path reads whatever is already in
    // the framebuffer, so stale data would otherwise be counted.
    glClear(GL_COLOR_BUFFER_BIT);
    // The same device flag as the shader choice decides the mode, so the shader and the blend
    // state always agree.
    const bool blending = !PixContext::deviceSupportsFramebufferReads();
    if (blending) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glLineWidth(1.0f);
    }
    if (m_linePairsToRender > 0) {
        const PixOnlyVertexArrayEnabled onlyPosition(m_filterPositionAttribute);
        // The client-side array points into m_lineCoordinates, which must not be resized before
        // the draw.
        glVertexAttribPointer(m_filterPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, m_lineCoordinates.data());
        // Four vertices per pair, so 100 pairs draw 400 vertices, forming 200 segments.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_linePairsToRender * 4));
    }
    if (blending)
        glDisable(GL_BLEND);
}

void PixParallelCoordinateLineTransformFilter::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    const GLsizei width = PixPixelsWide(m_inputTextureSize), height = PixPixelsHigh(m_inputTextureSize);
    // The texture index is ignored. Nothing is drawn or sent on while rendering is prevented, when
    // the size is empty, or when there is no source texture.
    if (m_preventRendering || width < 1 || height < 1 || !m_filterSourceTexture)
        return;
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    // Readback, coordinates, drawing and informing the targets must run in this order.
    m_inputReadback.read(m_filterSourceTexture, width, height, m_rawImagePixels);
    generateLineCoordinates(width, height);
    renderLines();
    informTargetsAboutNewFrameAtTime(frameTime);
}

} // namespace zm
