/*
 * Draws a histogram on the GPU. Each frame the input texture is read back into a byte buffer, and
 * that buffer is fed straight to GL as a vertex array of 4-byte points, one per sampled pixel. The
 * vertex shader places each point at its byte value's column of the 256 x 3 target, and additive
 * blending piles up 1/256 per point. vertexShaderForType picks the channel and colour; the RGB
 * type draws three passes over the same samples with red, green and blue programs.
 */
#include "framework/filters/analysis/PixHistogramFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/core/PixOnlyVertexArrayEnabled.h"

#include <algorithm>
#include <string>

namespace zm {

namespace {

// The point's column from one of the pixel's bytes (0 to 255): x = value / 128 - 1.
std::string samplingVertexShader(const char* value, const char* colorFactor) {
    // The attribute is unnormalised bytes, so value runs 0 to 255 and * 0.0078125 (1/128) maps it
    // to -1 to about 0.99. For example, 200 gives x = 0.5625, which is column 200 of 256. y = 0
    // lands on the middle row.
    return std::string(R"(
attribute vec4 position;

varying vec3 colorFactor;

const vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    colorFactor = )") + colorFactor + R"(;
    gl_Position = vec4(-1.0 + ()" + value + R"( * 0.0078125), 0.0, 0.0, 1.0);
    gl_PointSize = 1.0;
}
)";
}

// With blending as ONE, ONE, each point adds 1/256 to its colour's channels, so a bin saturates at
// 256 samples.
const char* const kHistogramAccumulationFragmentShader = R"(
const lowp float scalingFactor = 1.0 / 256.0;

varying lowp vec3 colorFactor;

void main()
{
    gl_FragColor = vec4(colorFactor * scalingFactor, 1.0);
}
)";

std::string vertexShaderForType(PixHistogramType type) {
    // Red and RGB both fall through to the red program; RGB's green and blue programs are built in
    // the constructor.
    switch (type) {
    case kPixHistogramGreen:
        return samplingVertexShader("position.y", "vec3(0.0, 1.0, 0.0)");
    case kPixHistogramBlue:
        return samplingVertexShader("position.z", "vec3(0.0, 0.0, 1.0)");
    case kPixHistogramLuminance:
        return samplingVertexShader("dot(position.xyz, W)", "vec3(1.0, 1.0, 1.0)");
    case kPixHistogramRed:
    case kPixHistogramRGB:
        break;
    }
    return samplingVertexShader("position.x", "vec3(1.0, 0.0, 0.0)");
}

} // namespace

std::shared_ptr<PixHistogramFilter> PixHistogramFilter::create(PixHistogramType histogramType) {
    return std::shared_ptr<PixHistogramFilter>(new PixHistogramFilter(histogramType));
}

PixHistogramFilter::PixHistogramFilter(PixHistogramType histogramType)
    : PixFilter(vertexShaderForType(histogramType), kHistogramAccumulationFragmentShader)
    , m_histogramType(histogramType) {
    if (histogramType != kPixHistogramRGB)
        return;
    // The extra programs are compiled on the context queue with the processing context current.
    // The synchronous call makes capturing by reference valid.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_secondFilterProgram = prepareProgram(vertexShaderForType(kPixHistogramGreen), kHistogramAccumulationFragmentShader);
        m_thirdFilterProgram = prepareProgram(vertexShaderForType(kPixHistogramBlue), kHistogramAccumulationFragmentShader);
    });
}

void PixHistogramFilter::destroyFilterFBO() {
    PixFilter::destroyFilterFBO();
    // The read-back state is released together with the framebuffer.
    m_inputReadback.release();
}

void PixHistogramFilter::drawSamples(GLuint positionAttribute, GLsizei sampleCount, GLsizei stride) {
    const PixOnlyVertexArrayEnabled onlyPosition(positionAttribute);
    // The pointer is the read-back buffer itself, and a stride of 4 * factor bytes steps over
    // factor - 1 pixels between samples.
    glVertexAttribPointer(positionAttribute, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, m_vertexSamplingCoordinates.data());
    glDrawArrays(GL_POINTS, 0, sampleCount);
}

void PixHistogramFilter::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    if (m_preventRendering)
        return;
    const GLsizei width = PixPixelsWide(m_inputTextureSize), height = PixPixelsHigh(m_inputTextureSize);
    // An empty input or a missing texture leaves the previous output untouched and informs no
    // target.
    if (width < 1 || height < 1 || !m_filterSourceTexture)
        return;
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    m_inputReadback.read(m_filterSourceTexture, width, height, m_vertexSamplingCoordinates);

    PixContext::setActiveShaderProgram(m_filterProgram);
    setFilterFBO();
    // Cleared to zero counts every frame; alpha 1 keeps the output opaque.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    // A factor of 0 is treated as 1, which avoids a division by zero.
    const unsigned factor = std::max(m_downsamplingFactor, 1u);
    // 256 x 192 at factor 16 gives 3072 samples; the last one starts at byte 3071 * 64 = 196544,
    // inside the 196608 bytes.
    const auto sampleCount = static_cast<GLsizei>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / factor);
    const auto stride = static_cast<GLsizei>(4 * factor);
    drawSamples(m_filterPositionAttribute, sampleCount, stride);
    if (m_histogramType == kPixHistogramRGB) {
        // Blending stays on, so each channel's pass adds into the same target.
        for (const FilterProgram* program : {&m_secondFilterProgram, &m_thirdFilterProgram}) {
            PixContext::setActiveShaderProgram(program->program);
            drawSamples(program->positionAttribute, sampleCount, stride);
        }
    }
    // Blending is switched off before the targets draw, so their passes are not additive.
    glDisable(GL_BLEND);
    informTargetsAboutNewFrameAtTime(frameTime);
}

} // namespace zm
