/*
 * Holds the shared full-screen quads and the swizzling shader, and draws one texture through a
 * program prepared once at construction.
 */
#include "framework/core/PixTextureCopy.h"

#include "framework/core/PixContext.h"

namespace zm {

// Swapping red and blue as it samples, this shader turns BGRA data into RGBA and the other way
// round.
const char* const PixColorSwizzlingFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;

void main()
{
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate).bgra;
}
)";

// Corners in triangle-strip order: bottom left, bottom right, top left, top right.
const PixTextureCopy::Quad PixTextureCopy::kFullScreenVertices = {-1.0f, -1.0f, 1.0f, -1.0f,
                                                                  -1.0f, 1.0f,  1.0f, 1.0f};
// Each vertex gets the matching corner of the texture, with (0, 0) at bottom left.
const PixTextureCopy::Quad PixTextureCopy::kUnrotatedTextureCoordinates = {0.0f, 0.0f, 1.0f, 0.0f,
                                                                           0.0f, 1.0f, 1.0f, 1.0f};

PixTextureCopy::PixTextureCopy(const std::string& fragmentShaderString)
    : m_program(PixFilter::prepareProgram(PixDefaultVertexShader, fragmentShaderString)) {}

void PixTextureCopy::draw(GLuint texture, const Quad& vertices, const Quad& textureCoordinates,
                          const std::array<GLfloat, 4>& clearColour) const {
    // The program is made current first, because glUniform1i below acts on the current program.
    PixContext::setActiveShaderProgram(m_program.program);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClear(GL_COLOR_BUFFER_BIT);

    // The texture goes on unit 4, and the sampler uniform is set to 4; the two numbers must agree.
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_program.inputTextureUniform, 4);

    glVertexAttribPointer(m_program.positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glVertexAttribPointer(m_program.textureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          textureCoordinates.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace zm
