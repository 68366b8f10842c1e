/*
 * Builds the bloom filter from the default vertex shader and a single fragment shader. That shader
 * has no uniforms, so the filter has nothing to set after it is made.
 */
#include "framework/filters/stylisation/PixBloomFilter.h"

namespace zm {

namespace {

// Each pixel sums 48 samples, 0.004 apart (rows -4 to 3, columns -3 to 2), each weighted 0.25. It
// squares that sum and scales it by 0.012, 0.009 or 0.0075 as the centre's red is below 0.3, below
// 0.5 or higher, then adds the centre. For a white area: 48 x 0.25 = 12, 12² x 0.0075 = 1.08, plus
// 1.
const char* const kBloomFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

void main()
{
    highp vec4 sum = vec4(0.0);

    for (int i = -4; i < 4; i++) {
        for (int j = -3; j < 3; j++) {
            sum += texture2D(inputImageTexture, textureCoordinate + vec2(j, i) * 0.004) * 0.25;
        }
    }

    highp vec4 center = texture2D(inputImageTexture, textureCoordinate);
    if (center.r < 0.3) {
        gl_FragColor = sum * sum * 0.012 + center;
    } else if (center.r < 0.5) {
        gl_FragColor = sum * sum * 0.009 + center;
    } else {
        gl_FragColor = sum * sum * 0.0075 + center;
    }
}
)";

} // namespace

std::shared_ptr<PixBloomFilter> PixBloomFilter::create() {
    return std::shared_ptr<PixBloomFilter>(new PixBloomFilter);
}

PixBloomFilter::PixBloomFilter()
    : PixFilter(PixDefaultVertexShader, kBloomFragmentShader) {}

} // namespace zm
