/*
 * Screens the overlay onto the base in one fragment shader. Each of the four channels is one minus
 * the product of the two inverses, so 0.5 and 0.5 give 0.75. Alpha is screened too, so an opaque
 * input on either side gives an opaque output.
 */
#include "framework/filters/blend/PixScreenBlendFilter.h"

namespace zm {

namespace {

const char* const kFragmentShader = R"(
precision mediump float;

varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

void main()
{
    mediump vec4 base = texture2D(inputImageTexture, textureCoordinate);
    mediump vec4 overlay = texture2D(inputImageTexture2, textureCoordinate2);
    gl_FragColor = vec4(1.0) - ((vec4(1.0) - overlay) * (vec4(1.0) - base));
}
)";

} // namespace

std::shared_ptr<PixScreenBlendFilter> PixScreenBlendFilter::create() {
    return std::shared_ptr<PixScreenBlendFilter>(new PixScreenBlendFilter);
}

PixScreenBlendFilter::PixScreenBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
