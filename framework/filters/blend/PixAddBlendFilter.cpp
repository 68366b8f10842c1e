/*
 * A shader-only two-input filter that adds the base and overlay colours per channel. Where the sum
 * would pass what the two alphas allow, the channel is held at its composited ceiling instead.
 */
#include "framework/filters/blend/PixAddBlendFilter.h"

namespace zm {

namespace {

// Per channel, the sum of the colours weighted by each other's alpha is tested against the product
// of the alphas. For example, with both inputs opaque, base 0.8 and overlay 0.3 give 1.1, which is
// at least 1, so r becomes 1. Base 0.2 and overlay 0.3 give 0.5, which is below 1, so r is their
// sum, 0.5. The output alpha is the union of the two, so 0.5 and 0.5 give 0.75.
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
    mediump float r;
    if (overlay.r * base.a + base.r * overlay.a >= overlay.a * base.a)
        r = overlay.a * base.a + overlay.r * (1.0 - base.a) + base.r * (1.0 - overlay.a);
    else
        r = overlay.r + base.r;

    mediump float g;
    if (overlay.g * base.a + base.g * overlay.a >= overlay.a * base.a)
        g = overlay.a * base.a + overlay.g * (1.0 - base.a) + base.g * (1.0 - overlay.a);
    else
        g = overlay.g + base.g;

    mediump float b;
    if (overlay.b * base.a + base.b * overlay.a >= overlay.a * base.a)
        b = overlay.a * base.a + overlay.b * (1.0 - base.a) + base.b * (1.0 - overlay.a);
    else
        b = overlay.b + base.b;

    gl_FragColor = vec4(r, g, b, overlay.a + base.a - overlay.a * base.a);
}
)";

} // namespace

std::shared_ptr<PixAddBlendFilter> PixAddBlendFilter::create() {
    return std::shared_ptr<PixAddBlendFilter>(new PixAddBlendFilter);
}

// The two-input vertex shader supplies textureCoordinate2, which the fragment shader reads for the
// overlay.
PixAddBlendFilter::PixAddBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
