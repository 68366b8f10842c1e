/*
 * Soft-lights the overlay onto the base in one fragment shader over all four channels, using base
 * / base.a as the base's unpremultiplied colour. With both inputs opaque, this reduces to b * (b +
 * 2o(1 - b)). A mid-grey overlay of 0.5 then gives b * (b + 1 - b) = b, leaving the base as it
 * was.
 */
#include "framework/filters/blend/PixSoftLightBlendFilter.h"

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
    gl_FragColor = base * (overlay.a * (base / base.a) + (2.0 * overlay * (1.0 - (base / base.a)))) +
                   overlay * (1.0 - base.a) + base * (1.0 - overlay.a);
}
)";

} // namespace

std::shared_ptr<PixSoftLightBlendFilter> PixSoftLightBlendFilter::create() {
    return std::shared_ptr<PixSoftLightBlendFilter>(new PixSoftLightBlendFilter);
}

PixSoftLightBlendFilter::PixSoftLightBlendFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kFragmentShader) {}

} // namespace zm
