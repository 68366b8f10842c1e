/*
 * Pixellates in polar form about a centre: each point's distance and angle in -1..1 space are
 * snapped down to whole rings and sectors, then turned back into a sampling position. pixelSize.x
 * is the ring depth in those units, and pixelSize.y is the sector in radians; both start at 0.05.
 * The shader has no aspect correction, so the rings are stretched with the picture.
 */
#include "framework/filters/distortion/PixPolarPixellateFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

namespace {

// r gets a 0.03 nudge after snapping, so the innermost ring does not sample exactly at the centre.
// GLSL's mod floors, so negative angles snap towards -π.
const char* const kPolarPixellateFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp vec2 pixelSize;

void main()
{
    highp vec2 normCoord = 2.0 * textureCoordinate - 1.0;
    highp vec2 normCenter = 2.0 * center - 1.0;
    normCoord -= normCenter;
    highp float r = length(normCoord);
    highp float phi = atan(normCoord.y, normCoord.x);
    r = r - mod(r, pixelSize.x) + 0.03;
    phi = phi - mod(phi, pixelSize.y);
    normCoord = vec2(r * cos(phi), r * sin(phi)) + normCenter;
    gl_FragColor = texture2D(inputImageTexture, normCoord / 2.0 + 0.5);
}
)";

} // namespace

std::shared_ptr<PixPolarPixellateFilter> PixPolarPixellateFilter::create() {
    return std::shared_ptr<PixPolarPixellateFilter>(new PixPolarPixellateFilter);
}

PixPolarPixellateFilter::PixPolarPixellateFilter()
    : PixDistortionFilter(kPolarPixellateFragmentShader, {"center", std::nullopt}) {
    // The location is needed before setPixelSize, which writes through it.
    m_pixelSizeUniform = uniformLocation("pixelSize");
    setPixelSize({0.05f, 0.05f});
}

// Read through the context queue, where the setter writes the value.
core::Size PixPolarPixellateFilter::pixelSize() const {
    core::Size value;
    runSynchronouslyOnContextQueue([&] { value = m_pixelSize; });
    return value;
}

// Stores the size and writes it to the pixelSize uniform in the same queued step, so the getter
// and the shader stay in step.
void PixPolarPixellateFilter::setPixelSize(core::Size newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_pixelSize = newValue;
        setSize(newValue, m_pixelSizeUniform, m_filterProgram);
    });
}

} // namespace zm
