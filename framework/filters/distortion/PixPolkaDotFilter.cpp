/*
 * A polka-dot filter built on the pixellate base. The shader snaps each pixel to the centre of its
 * block and reads the input there. It then measures, with y corrected by aspectRatio, how far the
 * pixel is from that centre. Inside a circle of half the block width times dotScaling it keeps the
 * centre's colour; outside it gives black, keeping the input's alpha.
 */
#include "framework/filters/distortion/PixPolkaDotFilter.h"

namespace zm {

namespace {

// With fractionalWidthOfPixel 0.05, x = 0.123 gives mod 0.023 and samplePos.x = 0.1 + 0.025 =
// 0.125. The dot's radius at dotScaling 0.9 is 0.05 × 0.5 × 0.9 = 0.0225.
const char* const kPolkaDotFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp float fractionalWidthOfPixel;
uniform highp float aspectRatio;
uniform highp float dotScaling;

void main()
{
    highp vec2 sampleDivisor = vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / aspectRatio);
    highp vec2 samplePos = textureCoordinate - mod(textureCoordinate, sampleDivisor) + 0.5 * sampleDivisor;
    highp vec2 corrected = vec2(textureCoordinate.x, textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp vec2 correctedSamplePos = vec2(samplePos.x, samplePos.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp float distanceFromSamplePoint = distance(correctedSamplePos, corrected);
    lowp float checkForPresenceWithinDot = step(distanceFromSamplePoint, fractionalWidthOfPixel * 0.5 * dotScaling);
    lowp vec4 inputColor = texture2D(inputImageTexture, samplePos);
    gl_FragColor = vec4(inputColor.rgb * checkForPresenceWithinDot, inputColor.a);
}
)";

} // namespace

// The constructor is protected, so std::make_shared cannot reach it and the object is built with
// new.
std::shared_ptr<PixPolkaDotFilter> PixPolkaDotFilter::create() {
    return std::shared_ptr<PixPolkaDotFilter>(new PixPolkaDotFilter);
}

// The shader declares aspectRatio but no centre uniform, hence std::nullopt in the first place.
PixPolkaDotFilter::PixPolkaDotFilter()
    : PixPixellateFilter(kPolkaDotFragmentShader, {std::nullopt, "aspectRatio"}, 0.05f) {
    // The location is looked up before setDotScaling, which is handed it; the field's initializer
    // alone never reaches the program.
    m_dotScalingUniform = uniformLocation("dotScaling");
    setDotScaling(0.9f);
}

} // namespace zm
