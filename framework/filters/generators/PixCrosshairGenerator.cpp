/*
 * Draws crosshair point sprites on demand. The caller passes coordinates and a time;
 * renderCrosshairsFromArray clears the framebuffer, draws one GL point per coordinate and tells
 * the targets a frame is ready. The vertex shader sizes each sprite from crosshairWidth and places
 * the cross's centre, and the fragment shader lights only two thin bands through that centre.
 * Width reads and writes go through the context queue, keeping the field and uniform in step with
 * drawing.
 */
#include "framework/filters/generators/PixCrosshairGenerator.h"

#include "framework/core/PixContext.h"

namespace zm {

namespace {

// Each point is a sprite of crosshairWidth + 1 pixels; the cross runs along its middle, a pixel in from
// its top and left edges.
const char* const kCrosshairVertexShader = R"(
attribute vec4 position;

uniform float crosshairWidth;

varying highp vec2 centerLocation;
varying highp float pointSpacing;

void main()
{
    gl_Position = vec4(((position.xy * 2.0) - 1.0), 0.0, 1.0);
    gl_PointSize = crosshairWidth + 1.0;
    pointSpacing = 1.0 / crosshairWidth;
    centerLocation = vec2(pointSpacing * ceil(crosshairWidth / 2.0), pointSpacing * ceil(crosshairWidth / 2.0));
}
)";

// At width 5 the sprite is 6 pixels, pointSpacing is 0.2 and the centre is at 0.2 × ceil(2.5) =
// 0.6. Each band lies within 0.09 of 0.6 and starts at gl_PointCoord 0.2. Alpha follows the test,
// so the rest of the sprite stays transparent.
const char* const kCrosshairFragmentShader = R"(
uniform lowp vec3 crosshairColor;

varying highp vec2 centerLocation;
varying highp float pointSpacing;

void main()
{
    highp vec2 distanceFromCenter = abs(centerLocation - gl_PointCoord.xy);
    lowp float axisTest = step(pointSpacing, gl_PointCoord.y) * step(distanceFromCenter.x, 0.09) +
                          step(pointSpacing, gl_PointCoord.x) * step(distanceFromCenter.y, 0.09);
    gl_FragColor = vec4(crosshairColor * axisTest, axisTest);
}
)";

} // namespace

std::shared_ptr<PixCrosshairGenerator> PixCrosshairGenerator::create() {
    return std::shared_ptr<PixCrosshairGenerator>(new PixCrosshairGenerator);
}

PixCrosshairGenerator::PixCrosshairGenerator()
    : PixFilter(kCrosshairVertexShader, kCrosshairFragmentShader) {
    // Both locations are needed before the setters below can write their first values.
    m_crosshairWidthUniform = uniformLocation("crosshairWidth");
    m_crosshairColorUniform = uniformLocation("crosshairColor");
    setCrosshairWidth(5.0f);
    setCrosshairColorRed(0, 1, 0);
}

float PixCrosshairGenerator::crosshairWidth() const {
    float value = 0;
    // The read runs on the queue, so it sees whatever the latest queued set wrote.
    runSynchronouslyOnContextQueue([&] { value = m_crosshairWidth; });
    return value;
}

void PixCrosshairGenerator::setCrosshairWidth(float newValue) {
    // The field and the uniform change together on the queue, so a draw never sees one updated
    // without the other.
    runSynchronouslyOnContextQueue([&] {
        m_crosshairWidth = newValue;
        setFloat(newValue, m_crosshairWidthUniform, m_filterProgram);
    });
}

void PixCrosshairGenerator::setCrosshairColorRed(GLfloat red, GLfloat green, GLfloat blue) {
    // No field keeps the colour; it lives only in the program's uniform, so the class offers no
    // getter for it.
    setVec3({red, green, blue}, m_crosshairColorUniform, m_filterProgram);
}

void PixCrosshairGenerator::renderCrosshairsFromArray(const GLfloat* crosshairCoordinates, unsigned count,
                                                      PixFrameTime frameTime) {
    // When rendering is prevented, the method returns before any queue work, and targets hear
    // nothing.
    if (m_preventRendering)
        return;
    runSynchronouslyOnContextQueue([&] {
        // With no forced size and no input yet, the framebuffer has no pixels, so nothing is drawn
        // and no target is told.
        if (PixPixelsWide(sizeOfFBO()) < 1 || PixPixelsHigh(sizeOfFBO()) < 1)
            return;
        PixContext::setActiveShaderProgram(m_filterProgram);
        setFilterFBO();
        setUniformsForProgramAtIndex(0);
        // Clearing to transparent black removes the previous frame's crosses and leaves the frame
        // see-through around the new ones.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The program has no texture coordinates: their array stays off while the points draw.
        glDisableVertexAttribArray(m_filterTextureCoordinateAttribute);
        // Positions come straight from the caller's array, two floats per point with no stride. It
        // must hold 2 × count floats, which it only needs to do until this synchronous call
        // returns.
        glVertexAttribPointer(m_filterPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, crosshairCoordinates);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
        // The enabled state belongs to the shared context, so it is turned back on for later
        // programs that draw with texture coordinates.
        glEnableVertexAttribArray(m_filterTextureCoordinateAttribute);
        // The output texture is retained once per target before they are told of the frame.
        m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
        informTargetsAboutNewFrameAtTime(frameTime);
    });
}

} // namespace zm
