/*
 * Builds a hue, saturation and brightness adjustment as one 4 x 4 colour matrix in the row-vector
 * convention, and hands its transpose to the inherited colour-matrix shader. Each adjustment
 * builds a step matrix and multiplies it in after what is already there, so steps apply in the
 * order they are called. reset() returns to the identity. Every change goes through
 * updateColorMatrix, which rewrites the shader's uniform.
 */
#include "framework/filters/color/PixHSBFilter.h"

#include <cmath>
#include <numbers>

namespace zm {

namespace {

// The luminance weights of the hue turn and of the saturation step.
constexpr float kRedWeight = 0.3f;
constexpr float kGreenWeight = 0.59f;
constexpr float kBlueWeight = 0.11f;

constexpr PixColorMatrix4x4 kIdentityMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

} // namespace

// The product is built in a local first, so result may be the same object as a or b without
// partial writes being read back.
void multiplyColorMatrix4x4(const PixColorMatrix4x4& a, const PixColorMatrix4x4& b, PixColorMatrix4x4& result) {
    PixColorMatrix4x4 product{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                product[i][j] += b[i][k] * a[k][j];
    result = product;
}

std::shared_ptr<PixHSBFilter> PixHSBFilter::create() {
    return std::shared_ptr<PixHSBFilter>(new PixHSBFilter);
}

PixHSBFilter::PixHSBFilter() {
    reset();
}

void PixHSBFilter::reset() {
    m_matrix = kIdentityMatrix;
    updateColorMatrix();
}

void PixHSBFilter::updateColorMatrix() {
    // Row k of the shader's matrix is column k of ours.
    const auto column = [this](int k) {
        return GPUVector4{m_matrix[0][k], m_matrix[1][k], m_matrix[2][k], m_matrix[3][k]};
    };
    setColorMatrix({column(0), column(1), column(2), column(3)});
}

void PixHSBFilter::multiplyIn(const PixColorMatrix4x4& step) {
    // m_matrix is both b and result, giving m_matrix x step: the new step acts on colours after
    // the earlier ones.
    multiplyColorMatrix4x4(step, m_matrix, m_matrix);
    updateColorMatrix();
}

// Input channel i feeds every output by weight_i x (1 - s), and its own output by s more. At s = 0
// every output is 0.3 r + 0.59 g + 0.11 b, and at s = 1 the step is the identity.
void PixHSBFilter::adjustSaturation(float saturation) {
    const double s = saturation;
    const auto keep = [s](float weight) { return static_cast<float>(weight * (1.0 - s)); };
    const auto stay = [s](float weight) { return static_cast<float>(s + weight * (1.0 - s)); };
    multiplyIn({{{stay(kRedWeight), keep(kRedWeight), keep(kRedWeight), 0},
                 {keep(kGreenWeight), stay(kGreenWeight), keep(kGreenWeight), 0},
                 {keep(kBlueWeight), keep(kBlueWeight), stay(kBlueWeight), 0},
                 {0, 0, 0, 1}}});
}

void PixHSBFilter::adjustBrightness(float brightness) {
    // The 1 in the last row and column keeps alpha. A brightness of 0.5 halves each of red, green
    // and blue.
    multiplyIn({{{brightness, 0, 0, 0}, {0, brightness, 0, 0}, {0, 0, brightness, 0}, {0, 0, 0, 1}}});
}

void PixHSBFilter::rotateHue(float degrees) {
    // Turn the grey axis onto z, shear the luminance plane level, turn about z, and undo the rest.
    PixColorMatrix4x4 turn = kIdentityMatrix;
    const auto then = [&turn](const PixColorMatrix4x4& step) { multiplyColorMatrix4x4(step, turn, turn); };
    const float rootHalf = 0.70710677f;
    const float rootTwoThirds = 0.8164966f;
    const float rootThird = 0.57735026f;

    // The two turns bring the grey axis onto z. (1, 1, 1) goes to (1, 0, √2) under the first turn
    // and to (0, 0, √3) under the second.
    then({{{1, 0, 0, 0}, {0, rootHalf, rootHalf, 0}, {0, -rootHalf, rootHalf, 0}, {0, 0, 0, 1}}});
    then({{{rootTwoThirds, 0, rootThird, 0}, {0, 1, 0, 0}, {-rootThird, 0, rootTwoThirds, 0}, {0, 0, 0, 1}}});

    // The weights pushed through the two turns. Since the turns' z is the grey-axis component, lz
    // works out to (0.3 + 0.59 + 0.11) / √3 ≈ 0.577, so the divisions below stay finite.
    const float lx = kRedWeight * turn[0][0] + kGreenWeight * turn[1][0] + kBlueWeight * turn[2][0] + turn[3][0];
    const float ly = kRedWeight * turn[0][1] + kGreenWeight * turn[1][1] + kBlueWeight * turn[2][1] + turn[3][1];
    const float lz = kRedWeight * turn[0][2] + kGreenWeight * turn[1][2] + kBlueWeight * turn[2][2] + turn[3][2];
    const float zsx = lx / lz;
    const float zsy = ly / lz;
    then({{{1, 0, zsx, 0}, {0, 1, zsy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});

    // Converted in double before cos and sin. At 90 degrees the cosine is 0 and the sine 1, so x
    // is carried onto y.
    const double angle = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float cosine = static_cast<float>(std::cos(angle));
    const float sine = static_cast<float>(std::sin(angle));
    then({{{cosine, sine, 0, 0}, {-sine, cosine, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});

    // The last three steps undo the shear and the two turns in reverse order, each as its inverse,
    // so only the turn about the grey axis is left.
    then({{{1, 0, -zsx, 0}, {0, 1, -zsy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    then({{{rootTwoThirds, 0, -rootThird, 0}, {0, 1, 0, 0}, {rootThird, 0, rootTwoThirds, 0}, {0, 0, 0, 1}}});
    then({{{1, 0, 0, 0}, {0, rootHalf, -rootHalf, 0}, {0, rootHalf, rootHalf, 0}, {0, 0, 0, 1}}});

    multiplyIn(turn);
}

} // namespace zm
