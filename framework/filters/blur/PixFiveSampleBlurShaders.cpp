/*
 * Generates GLSL source text for one pass of a five-sample separable blur. The vertex shader
 * computes a centre coordinate plus a near and a far pair along the pass axis, and the fragment
 * shader sums weighted reads of them. Both stages paste in the same varying declarations, so the
 * names they share match when the program links. Step counts and weights are spliced in as literal
 * text, so each must already be a valid GLSL float literal.
 */
#include "framework/filters/blur/PixFiveSampleBlurShaders.h"

namespace zm {

namespace {

// Pasted into both stages. Renaming a varying here changes both shaders, but the bodies below
// refer to these names directly.
const char* const kSampleCoordinates = R"(
varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepLeftTextureCoordinate;
varying highp vec2 twoStepsLeftTextureCoordinate;
varying highp vec2 oneStepRightTextureCoordinate;
varying highp vec2 twoStepsRightTextureCoordinate;
)";

} // namespace

// The offsets come from the texelWidthOffset and texelHeightOffset uniforms, which the pass sets.
// Passing "1.5" puts the near pair 1.5 steps either side of the centre.
std::string pixFiveSampleBlurVertexShader(std::string_view nearSteps, std::string_view farSteps) {
    std::string shader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform float texelWidthOffset;
uniform float texelHeightOffset;
)";
    shader += kSampleCoordinates;
    shader += "\nvoid main()\n{\n    gl_Position = position;\n\n";
    // The views are copied into std::string so they can be joined with operator+ below.
    const std::string near(nearSteps), far(farSteps);
    shader +=
        "    vec2 firstOffset = vec2(" + near + " * texelWidthOffset, " + near + " * texelHeightOffset);\n";
    shader +=
        "    vec2 secondOffset = vec2(" + far + " * texelWidthOffset, " + far + " * texelHeightOffset);\n";
    shader += R"(
    centerTextureCoordinate = inputTextureCoordinate.xy;
    oneStepLeftTextureCoordinate = inputTextureCoordinate.xy - firstOffset;
    twoStepsLeftTextureCoordinate = inputTextureCoordinate.xy - secondOffset;
    oneStepRightTextureCoordinate = inputTextureCoordinate.xy + firstOffset;
    twoStepsRightTextureCoordinate = inputTextureCoordinate.xy + secondOffset;
}
)";
    return shader;
}

std::string pixFiveSampleBlurFragmentShader(std::string_view centreWeight, std::string_view nearWeight,
                                            std::string_view farWeight, PixBlurredChannels channels) {
    // Red-only mode sums a float read from .r and writes it as opaque grey. Otherwise whole vec4s,
    // alpha included, are summed.
    const bool red = channels == PixBlurredChannels::RedAsLuminance;
    const std::string sum = red ? "lowp float fragmentColor = " : "lowp vec4 fragmentColor = ";
    const std::string read = red ? ").r * " : ") * ";
    const std::string centre(centreWeight), near(nearWeight), far(farWeight);
    std::string shader = "\nprecision highp float;\n\nuniform sampler2D inputImageTexture;\n";
    shader += kSampleCoordinates;
    shader += "\nvoid main()\n{\n";
    // The centre read starts the sum, so it declares fragmentColor; the loop only adds to it.
    shader += "    " + sum + "texture2D(inputImageTexture, centerTextureCoordinate" + read + centre + ";\n";
    // Both near samples use the near weight and both far samples the far weight; the list order
    // affects only the order of the additions.
    for (const auto& [coordinate, weight] : {std::pair{"oneStepLeft", near},
                                             {"oneStepRight", near},
                                             {"twoStepsLeft", far},
                                             {"twoStepsRight", far}})
        shader += "    fragmentColor += texture2D(inputImageTexture, " + std::string(coordinate) +
                  "TextureCoordinate" + read + weight + ";\n";
    shader += red ? "    gl_FragColor = vec4(vec3(fragmentColor), 1.0);\n}\n"
                  : "    gl_FragColor = fragmentColor;\n}\n";
    return shader;
}

} // namespace zm
