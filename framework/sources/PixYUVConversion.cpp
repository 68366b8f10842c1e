/*
 * Turns camera pictures into an RGBA texture on the GPU. uploadPlanes chooses a conversion matrix
 * and luma offset from the picture's range and YCbCr matrix, then loads the luma plane onto
 * texture unit 4 and the interleaved chroma plane onto unit 5; uploadBGRA instead loads a packed
 * BGRA picture into a given texture. setOutputTexture wraps the output texture in a framebuffer,
 * and convertYUVToRGBOutput draws one full-screen quad through the shader into it, using the
 * matrix from the latest uploadPlanes. convertYUVToRGBOutput does nothing until setOutputTexture
 * has made a framebuffer.
 */
#include "framework/sources/PixYUVConversion.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/core/PixTextureCopy.h"
#include "platform/core/Log.h"
#include "platform/media/PixelBuffer.h"

#include <cstring>
#include <vector>

namespace zm {

// Video range: luma 16-235 and chroma 16-240 of 255, so the luma weight carries 255/219.
const PixColorConversionMatrix colorConversionMatrixBT601 = {1.164f, 1.164f, 1.164f, 0.0f,  -0.392f,
                                                             2.017f, 1.596f, -0.813f, 0.0f};
// Matrices are stored column by column and sent untransposed, so the columns multiply Y, Cb and
// Cr: for BT.709 video range R = 1.164Y + 1.793Cr, G = 1.164Y − 0.213Cb − 0.533Cr, B = 1.164Y +
// 2.112Cb.
const PixColorConversionMatrix colorConversionMatrixBT709 = {1.164f, 1.164f, 1.164f, 0.0f,  -0.213f,
                                                             2.112f, 1.793f, -0.533f, 0.0f};
// Full range: luma and chroma over the whole 0-255.
const PixColorConversionMatrix colorConversionMatrixBT601FullRange = {1.0f,   1.0f,      1.0f,      0.0f, -0.344136f,
                                                                      1.772f, 1.402f, -0.714136f, 0.0f};
// Full-range white, Y = 1 and Cb = Cr = 0.5, becomes (1, 0, 0) after the shader's offsets and maps
// to (1, 1, 1).
const PixColorConversionMatrix colorConversionMatrixBT709FullRange = {1.0f,    1.0f,       1.0f,      0.0f, -0.187324f,
                                                                      1.8556f, 1.5748f, -0.468124f, 0.0f};

// The chroma texture holds two bytes per texel as luminance and alpha, so .r reads Cb and .a reads
// Cr; subtracting 0.5 centres both on zero.
const char* const PixYUVConversionFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D luminanceTexture;
uniform sampler2D chrominanceTexture;
uniform mediump mat3 colorConversionMatrix;
uniform mediump float luminanceOffset;

void main()
{
    mediump vec3 yuv;
    yuv.x = texture2D(luminanceTexture, textureCoordinate).r - luminanceOffset;
    yuv.yz = texture2D(chrominanceTexture, textureCoordinate).ra - vec2(0.5, 0.5);
    lowp vec3 rgb = colorConversionMatrix * yuv;
    gl_FragColor = vec4(rgb, 1);
}
)";

namespace {

// Black of video-range luma.
constexpr GLfloat kVideoRangeLuminanceOffset = 16.0f / 255.0f;

void makeTexture(GLuint& texture) {
    if (texture)
        return;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Uploads rows of `bytesPerPixel` × width bytes that lie `bytesPerRow` apart. OpenGL ES 2.0 reads rows
// packed, so padded rows are packed first.
void uploadPlane(GLenum format, int bytesPerPixel, int width, int height, std::size_t bytesPerRow,
                 const std::uint8_t* bytes, bool newSize) {
    // A 64-pixel luma row stored 128 bytes apart is copied row by row into a 64-byte-stride
    // buffer; rows already packed are uploaded directly.
    const std::size_t packedRow = static_cast<std::size_t>(width) * bytesPerPixel;
    std::vector<std::uint8_t> packed;
    if (bytesPerRow != packedRow) {
        packed.resize(packedRow * height);
        for (int row = 0; row < height; ++row)
            std::memcpy(packed.data() + row * packedRow, bytes + row * bytesPerRow, packedRow);
        bytes = packed.data();
    }
    // Alignment 1 reads rows of any length without padding; afterwards it goes back to 4, OpenGL's
    // default, for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs fresh storage from glTexImage2D; otherwise glTexSubImage2D overwrites the
    // existing storage.
    if (newSize)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, bytes);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, bytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace

// Needs the image-processing context current so the program and its uniform locations belong to
// it.
PixYUVConversion::PixYUVConversion() {
    PixContext::useImageProcessingContext();
    const PixFilter::FilterProgram prepared =
        PixFilter::prepareProgram(PixDefaultVertexShader, PixYUVConversionFragmentShader);
    m_program = prepared.program;
    m_positionAttribute = prepared.positionAttribute;
    m_textureCoordinateAttribute = prepared.textureCoordinateAttribute;
    m_luminanceTextureUniform = m_program->uniformIndex("luminanceTexture");
    m_chrominanceTextureUniform = m_program->uniformIndex("chrominanceTexture");
    m_matrixUniform = m_program->uniformIndex("colorConversionMatrix");
    m_luminanceOffsetUniform = m_program->uniformIndex("luminanceOffset");
}

// Skips GL deletion when names cannot be deleted; otherwise drops the framebuffer and both plane
// textures, and glDeleteTextures ignores zero names.
PixYUVConversion::~PixYUVConversion() {
    if (!PixContext::canDeleteNames())
        return;
    PixContext::useImageProcessingContext();
    destroyYUVConversionFBO();
    const GLuint textures[] = {m_luminanceTexture, m_chrominanceTexture};
    glDeleteTextures(2, textures);
}

// Video-range pictures get a luma offset of 16/255, so luma 235 gives 219/255 × 1.164 ≈ 1.0, full
// white.
void PixYUVConversion::uploadPlanes(const media::PixelBuffer& picture) {
    const bool fullRange = picture.format() == media::PixelFormat::BiPlanar420FullRange;
    const bool bt601 = picture.ycbcrMatrix() == media::YCbCrMatrix::ITU_R_601;
    if (fullRange)
        m_preferredConversion = bt601 ? &colorConversionMatrixBT601FullRange : &colorConversionMatrixBT709FullRange;
    else
        m_preferredConversion = bt601 ? &colorConversionMatrixBT601 : &colorConversionMatrixBT709;
    m_luminanceOffset = fullRange ? 0.0f : kVideoRangeLuminanceOffset;

    // Compared before the stored size is updated; true on the first call, when no luma texture
    // exists yet.
    const bool newSize = picture.width() != m_planeWidth || picture.height() != m_planeHeight || !m_luminanceTexture;
    m_planeWidth = picture.width();
    m_planeHeight = picture.height();
    // Units 4 and 5 are the ones convertYUVToRGBOutput binds and points the sampler uniforms at.
    glActiveTexture(GL_TEXTURE4);
    makeTexture(m_luminanceTexture);
    glBindTexture(GL_TEXTURE_2D, m_luminanceTexture);
    uploadPlane(GL_LUMINANCE, 1, picture.widthOfPlane(0), picture.heightOfPlane(0), picture.bytesPerRowOfPlane(0),
                picture.baseAddressOfPlane(0), newSize);
    glActiveTexture(GL_TEXTURE5);
    makeTexture(m_chrominanceTexture);
    glBindTexture(GL_TEXTURE_2D, m_chrominanceTexture);
    uploadPlane(GL_LUMINANCE_ALPHA, 2, picture.widthOfPlane(1), picture.heightOfPlane(1), picture.bytesPerRowOfPlane(1),
                picture.baseAddressOfPlane(1), newSize);
}

// Uses unit 4, the luma unit, and leaves the given texture bound there.
void PixYUVConversion::uploadBGRA(const media::PixelBuffer& picture, GLuint texture) {
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Storage is made anew for every picture: a BGRA source's pictures may change size at any frame.
    uploadPlane(GL_BGRA_EXT, 4, picture.width(), picture.height(), picture.bytesPerRow(), picture.baseAddress(), true);
}

// Replaces any earlier framebuffer, then gives the output texture RGBA storage of the requested
// size with no initial data.
void PixYUVConversion::setOutputTexture(GLuint outputTexture, int width, int height) {
    destroyYUVConversionFBO();
    m_outputWidth = width;
    m_outputHeight = height;
    glActiveTexture(GL_TEXTURE1);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindTexture(GL_TEXTURE_2D, outputTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer is only logged: it is kept, and later conversions still draw into
    // it.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        core::log(core::LogLevel::Error, "Incomplete filter FBO: " + std::to_string(status));
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Clears to opaque black, binds both planes, sets the matrix and offset, and draws a four-vertex
// strip covering the output.
void PixYUVConversion::convertYUVToRGBOutput() {
    if (!m_framebuffer)
        return;
    PixContext::setActiveShaderProgram(m_program);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_outputWidth, m_outputHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, m_luminanceTexture);
    glUniform1i(m_luminanceTextureUniform, 4);
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, m_chrominanceTexture);
    glUniform1i(m_chrominanceTextureUniform, 5);
    // Reads the matrix chosen by the latest uploadPlanes call, so planes must be uploaded before
    // the first conversion.
    glUniformMatrix3fv(m_matrixUniform, 1, GL_FALSE, m_preferredConversion->data());
    glUniform1f(m_luminanceOffsetUniform, m_luminanceOffset);
    glVertexAttribPointer(m_positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, PixTextureCopy::kFullScreenVertices.data());
    glVertexAttribPointer(m_textureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          PixTextureCopy::kUnrotatedTextureCoordinates.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Resetting the name to 0 lets a second call, and the check in convertYUVToRGBOutput, see that no
// framebuffer exists.
void PixYUVConversion::destroyYUVConversionFBO() {
    if (m_framebuffer) {
        glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
    }
}

} // namespace zm
