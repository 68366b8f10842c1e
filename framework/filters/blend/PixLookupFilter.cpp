/*
 * Builds the lookup filter from a fragment shader that scales blue to 0..63, finds the tiles of
 * its floor and ceiling in the 8 x 8 grid, and samples both at red and green, offset by half a
 * texel of a 512-wide table. Blue 0.5 gives 31.5: tile 31 (column 7, row 3) and tile 32 (column 0,
 * row 4), mixed by fract 0.5. Alpha comes from the first input.
 */
#include "framework/filters/blend/PixLookupFilter.h"

namespace zm {

namespace {

// Inside a tile the coordinates keep half a pixel away from its edges, so that interpolation never
// reaches the neighbouring tile.
const char* const kLookupFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

void main()
{
    highp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);

    highp float blueColor = textureColor.b * 63.0;

    highp vec2 quad1;
    quad1.y = floor(floor(blueColor) / 8.0);
    quad1.x = floor(blueColor) - (quad1.y * 8.0);

    highp vec2 quad2;
    quad2.y = floor(ceil(blueColor) / 8.0);
    quad2.x = ceil(blueColor) - (quad2.y * 8.0);

    highp vec2 texPos1;
    texPos1.x = (quad1.x * 0.125) + 0.5 / 512.0 + ((0.125 - 1.0 / 512.0) * textureColor.r);
    texPos1.y = (quad1.y * 0.125) + 0.5 / 512.0 + ((0.125 - 1.0 / 512.0) * textureColor.g);

    highp vec2 texPos2;
    texPos2.x = (quad2.x * 0.125) + 0.5 / 512.0 + ((0.125 - 1.0 / 512.0) * textureColor.r);
    texPos2.y = (quad2.y * 0.125) + 0.5 / 512.0 + ((0.125 - 1.0 / 512.0) * textureColor.g);

    lowp vec4 newColor1 = texture2D(inputImageTexture2, texPos1);
    lowp vec4 newColor2 = texture2D(inputImageTexture2, texPos2);

    lowp vec4 newColor = mix(newColor1, newColor2, fract(blueColor));
    gl_FragColor = vec4(newColor.rgb, textureColor.w);
}
)";

} // namespace

std::shared_ptr<PixLookupFilter> PixLookupFilter::create() {
    return std::shared_ptr<PixLookupFilter>(new PixLookupFilter);
}

// The shader's offsets assume a 512 x 512 table; a table of another size is still read at the
// offsets for that size.
PixLookupFilter::PixLookupFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kLookupFragmentShader) {}

} // namespace zm
