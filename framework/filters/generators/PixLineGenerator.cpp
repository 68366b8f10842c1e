/*
 * Draws up to kMaximumLines straight lines, given as slope and intercept pairs in GL's −1 to 1
 * space, into the filter's framebuffer without reading any input texture. Each call turns the
 * pairs into endpoints in a vertex buffer made once at full size. It then clears the frame, draws
 * the lines with additive blending at this generator's own width, and tells the targets of the new
 * frame.
 */
#include "framework/filters/generators/PixLineGenerator.h"

#include "framework/core/PixContext.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace zm {

namespace {

const char* const kLineVertexShader = R"(
attribute vec4 position;

void main()
{
    gl_Position = position;
}
)";

const char* const kLineFragmentShader = R"(
uniform lowp vec3 lineColor;

void main()
{
    gl_FragColor = vec4(lineColor, 1.0);
}
)";

} // namespace

std::shared_ptr<PixLineGenerator> PixLineGenerator::create() {
    return std::shared_ptr<PixLineGenerator>(new PixLineGenerator);
}

PixLineGenerator::PixLineGenerator()
    : PixFilter(kLineVertexShader, kLineFragmentShader) {
    m_lineColorUniform = uniformLocation("lineColor");
    // Lines are green until a colour is set.
    setLineColorRed(0, 1, 0);
}

float PixLineGenerator::lineWidth() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_lineWidth; });
    return value;
}

void PixLineGenerator::setLineWidth(float newValue) {
    // The GL line width belongs to the whole context, and other filters draw lines too: it is set at
    // each draw of these lines.
    runSynchronouslyOnContextQueue([&] { m_lineWidth = newValue; });
}

void PixLineGenerator::setLineColorRed(GLfloat red, GLfloat green, GLfloat blue) {
    setVec3({red, green, blue}, m_lineColorUniform, m_filterProgram);
}

void PixLineGenerator::renderLinesFromArray(const GLfloat* lineSlopeAndIntercepts, unsigned count,
                                            PixFrameTime frameTime) {
    if (m_preventRendering)
        return;
    // Extra lines are dropped with an error: in the tests, 2000 asked for draws 1024 and logs 976
    // left out.
    if (count > kMaximumLines) {
        core::log(core::LogLevel::Error, "PixLineGenerator draws at most " + std::to_string(kMaximumLines) + " lines; " +
                                             std::to_string(count - kMaximumLines) + " left out");
        count = kMaximumLines;
    }
    runSynchronouslyOnContextQueue([&] {
        // A frame under one pixel either way has nothing to draw into, so the call does nothing.
        if (PixPixelsWide(sizeOfFBO()) < 1 || PixPixelsHigh(sizeOfFBO()) < 1)
            return;
        if (m_lineCoordinates.empty())
            m_lineCoordinates.assign(kMaximumLines * 4, 0.0f);
        for (unsigned line = 0; line < count; ++line) {
            const GLfloat slope = lineSlopeAndIntercepts[line * 2], intercept = lineSlopeAndIntercepts[line * 2 + 1];
            GLfloat* vertices = &m_lineCoordinates[line * 4];
            // Slopes past 9000 count as vertical and are drawn at x equal to the intercept, from
            // bottom to top.
            if (slope > 9000.0f) {
                const GLfloat vertical[4] = {intercept, -1.0f, intercept, 1.0f};
                std::copy(vertical, vertical + 4, vertices);
            } else {
                // Otherwise y = slope × x + intercept at x = −1 and 1: slope 0.5 and intercept 0.2
                // give (−1, −0.3) to (1, 0.7).
                const GLfloat across[4] = {-1.0f, intercept - slope, 1.0f, slope + intercept};
                std::copy(across, across + 4, vertices);
            }
        }

        PixContext::setActiveShaderProgram(m_filterProgram);
        setFilterFBO();
        setUniformsForProgramAtIndex(0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glLineWidth(m_lineWidth);
        glBlendEquation(GL_FUNC_ADD);
        // Adding source and destination makes crossing lines brighter where they meet.
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_BLEND);
        // The program has no texture coordinates: their array stays off while the lines draw.
        glDisableVertexAttribArray(m_filterTextureCoordinateAttribute);
        glVertexAttribPointer(m_filterPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, m_lineCoordinates.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count * 2));
        glEnableVertexAttribArray(m_filterTextureCoordinateAttribute);
        glDisable(GL_BLEND);
        // The output is retained once per target before the targets are told of the frame.
        m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
        informTargetsAboutNewFrameAtTime(frameTime);
    });
}

} // namespace zm
