/*
 * Defines the vignette shader and its filter. Each pixel's colour is mixed towards a tint by how
 * far its texture coordinate lies from a centre. The constructor looks up all four uniform
 * locations and then applies the defaults through the setters, which store a value for its getter
 * and write it to the program.
 */
#include "framework/filters/stylisation/PixVignetteFilter.h"

namespace zm {

namespace {

// Distances are measured in texture coordinates, which run from 0 to 1 on both axes. On an oblong
// picture the tinted edge is therefore an oval in pixels. smoothstep gives 0 below vignetteStart
// and 1 beyond vignetteEnd, and GLSL defines it only when the start is less than the end.
const char* const kVignetteFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

uniform highp vec2 vignetteCenter;
uniform highp vec3 vignetteColor;
uniform highp float vignetteStart;
uniform highp float vignetteEnd;

void main()
{
    highp vec4 sourceImageColor = texture2D(inputImageTexture, textureCoordinate);
    highp float d = distance(textureCoordinate, vignetteCenter);
    highp float percent = smoothstep(vignetteStart, vignetteEnd, d);
    gl_FragColor = vec4(mix(sourceImageColor.rgb, vignetteColor, percent), sourceImageColor.a);
}
)";

} // namespace

std::shared_ptr<PixVignetteFilter> PixVignetteFilter::create() {
    return std::shared_ptr<PixVignetteFilter>(new PixVignetteFilter);
}

PixVignetteFilter::PixVignetteFilter()
    : PixFilter(PixDefaultVertexShader, kVignetteFragmentShader) {
    // Every location is looked up before the defaults below are written through them.
    m_vignetteCenterUniform = uniformLocation("vignetteCenter");
    m_vignetteColorUniform = uniformLocation("vignetteColor");
    m_vignetteStartUniform = uniformLocation("vignetteStart");
    m_vignetteEndUniform = uniformLocation("vignetteEnd");
    // The middle of the input in texture coordinates.
    setVignetteCenter({0.5f, 0.5f});
    setVignetteColor({0.0f, 0.0f, 0.0f});
    setVignetteStart(0.3f);
    // With a centre of 0.5, a corner lies about 0.707 away, so corners take the whole tint and the
    // middle of each edge, at 0.5, takes part of it.
    setVignetteEnd(0.75f);
}

void PixVignetteFilter::setVignetteCenter(core::Point newValue) {
    m_vignetteCenter = newValue;
    setPoint(newValue, m_vignetteCenterUniform, m_filterProgram);
}

void PixVignetteFilter::setVignetteColor(GPUVector3 newValue) {
    m_vignetteColor = newValue;
    setVec3(newValue, m_vignetteColorUniform, m_filterProgram);
}

void PixVignetteFilter::setVignetteStart(float newValue) {
    m_vignetteStart = newValue;
    setFloat(newValue, m_vignetteStartUniform, m_filterProgram);
}

void PixVignetteFilter::setVignetteEnd(float newValue) {
    m_vignetteEnd = newValue;
    setFloat(newValue, m_vignetteEndUniform, m_filterProgram);
}

} // namespace zm
