/*
 * Builds a two-input blend whose fragment shader ends in a colour expression given by a subclass.
 * It also keeps a mix proportion both on the object and in the program's mixturePercent uniform.
 */
#include "framework/filters/blend/PixMixBlendFilter.h"

#include <string>

namespace zm {

namespace {

// Splices `blended` in as the right-hand side of gl_FragColor, and the text after it closes the
// statement and main. It must therefore be one vec4 expression with no semicolon of its own.
std::string mixBlendShader(std::string_view blended) {
    std::string shader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform lowp float mixturePercent;

void main()
{
    lowp vec4 base = texture2D(inputImageTexture, textureCoordinate);
    lowp vec4 overlay = texture2D(inputImageTexture2, textureCoordinate2);
    gl_FragColor = )";
    shader += blended;
    shader += ";\n}\n";
    return shader;
}

} // namespace

PixMixBlendFilter::PixMixBlendFilter(std::string_view blended)
    : PixTwoInputFilter(PixTwoInputVertexShader, mixBlendShader(blended)) {
    // The location is found before setMix, because setMix writes through it.
    m_mixUniform = uniformLocation("mixturePercent");
    setMix(0.5f);
}

void PixMixBlendFilter::setMix(float newValue) {
    m_mix = newValue;
    setFloat(newValue, m_mixUniform, m_filterProgram);
}

} // namespace zm
