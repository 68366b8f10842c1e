/*
 * A separable blur with Gaussian-like weights over five bilinear samples, optionally blurring the
 * red channel only. The base class's two passes can be repeated, with each repeat reading the
 * previous output.
 */
#include "framework/filters/blur/PixFastBlurFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixFastBlurFilter> PixFastBlurFilter::create() {
    return std::shared_ptr<PixFastBlurFilter>(new PixFastBlurFilter);
}

// The weights sum to 1: 0.2270270270 + 2 × 0.3162162162 + 2 × 0.0702702703 = 1.0000000000.
PixFastBlurFilter::PixFastBlurFilter(PixBlurredChannels channels)
    : PixSeparableBlurFilter(
          pixFiveSampleBlurVertexShader("1.3846153846", "3.2307692308"),
          pixFiveSampleBlurFragmentShader("0.2270270270", "0.3162162162", "0.0702702703", channels)) {}

// Read through the context queue, where rendering also reads the field.
unsigned PixFastBlurFilter::blurPasses() const {
    unsigned passes = 0;
    runSynchronouslyOnContextQueue([&] { passes = m_blurPasses; });
    return passes;
}

void PixFastBlurFilter::setBlurPasses(unsigned newValue) {
    runSynchronouslyOnContextQueue([&] { m_blurPasses = newValue; });
}

// The first run uses the caller's geometry and coordinates. Each further run reads
// textureForOutput() with unrotated coordinates. For 0 or 1 the loop never runs; for 3 there is
// one first run and two repeats.
void PixFastBlurFilter::renderToTextureWithVertices(const GLfloat* vertices, const GLfloat* textureCoordinates,
                                                    GLuint sourceTexture) {
    PixSeparableBlurFilter::renderToTextureWithVertices(vertices, textureCoordinates, sourceTexture);
    // Each repeat reads the last result, which is upright.
    for (unsigned pass = 1; pass < m_blurPasses; ++pass)
        PixSeparableBlurFilter::renderToTextureWithVertices(
            vertices, textureCoordinatesForRotation(PixInputRotationNone).data(), textureForOutput());
}

} // namespace zm
