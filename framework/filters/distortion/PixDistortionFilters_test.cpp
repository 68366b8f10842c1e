/*
 * Checks the distortion filters against CPU references. A smooth synthetic picture goes through
 * each filter, and every output pixel is compared with what a Reference predicts by sampling the
 * same picture with a bilinear, edge-clamped Sampler. A Reference returns nothing for a pixel too
 * close to a circle or block boundary, and each case must still compare more than nine tenths of
 * the pixels. The other tests check that a bulge centre turns with the input rotation, that the
 * aspect ratio and the smallest block width follow the input, the halftone's extremes, and that
 * every filter visibly changes a test card.
 */
#include "framework/core/PixContext.h"
#include "framework/filters/distortion/PixBulgeDistortionFilter.h"
#include "framework/filters/distortion/PixGlassSphereFilter.h"
#include "framework/filters/distortion/PixHalftoneFilter.h"
#include "framework/filters/distortion/PixPinchDistortionFilter.h"
#include "framework/filters/distortion/PixPixellatePositionFilter.h"
#include "framework/filters/distortion/PixPolarPixellateFilter.h"
#include "framework/filters/distortion/PixPolkaDotFilter.h"
#include "framework/filters/distortion/PixStretchDistortionFilter.h"
#include "framework/filters/distortion/PixSwirlFilter.h"
#include "framework/testing/PixTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::PixTestImageSource;
using pixtest::Rgba;

// 32 by 24 is not square, so a filter that skipped its aspect correction would fail; kAspect is
// height over width, 24 / 32 = 0.75, which is how the filters' aspectRatio is measured.
constexpr int kWidth = 32, kHeight = 24;
constexpr double kAspect = double(kHeight) / kWidth;

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
// std::hypot gives the Euclidean length without overflow in the intermediate squares.
double length(Vec a) { return std::hypot(a.x, a.y); }

// Ramps and a wave: sampling a little off where the filters ought to sample shows, yet the colours
// are smooth enough that sampling within a rounding of the right place does not.
std::vector<Rgba> smoothPicture(int width, int height) {
    // Red ramps 0 to 255 across the width and green down the height; the integer division makes x
    // = 31 of 32 give exactly 255. Blue is 128 ± 110, so it stays between 18 and 238 and never
    // wraps the byte.
    std::vector<Rgba> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back({static_cast<std::uint8_t>(255 * x / (width - 1)), static_cast<std::uint8_t>(255 * y / (height - 1)),
                              static_cast<std::uint8_t>(128 + 110 * std::sin(0.7 * x + 0.5 * y)), 255});
    return pixels;
}

// Samples the picture as GL does with linear filtering and clamped edges; colours 0 to 1.
class Sampler {
public:
    // Keeps only a reference, so the vector must outlive the Sampler; the test builds input from
    // picture, which lives through the whole loop.
    explicit Sampler(const std::vector<Rgba>& pixels)
        : m_pixels(pixels) {}

    std::array<double, 4> at(Vec t) const {
        // Texel centres sit at half-integers in pixel space, hence the -0.5. The centre of pixel
        // 0, t.x = 0.5 / 32, gives px = 0 and fx = 0, which is texel 0 exactly.
        const double px = t.x * kWidth - 0.5, py = t.y * kHeight - 0.5;
        const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
        const double fx = px - x0, fy = py - y0;
        std::array<double, 4> colour{};
        for (int channel = 0; channel < 4; ++channel) {
            const auto texel = [&](int x, int y) {
                // Out-of-range neighbours are clamped to the edge row or column, as GL's
                // clamp-to-edge wrapping does.
                return m_pixels[static_cast<std::size_t>(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))]
                               [static_cast<std::size_t>(channel)] / 255.0;
            };
            // Blends the four neighbours by their fractional distances; px = 3.25 takes 0.75 of
            // texel 3 and 0.25 of texel 4.
            colour[static_cast<std::size_t>(channel)] =
                (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
                (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
        }
        // Channels come back in 0 to 1; the comparison later scales them by 255.
        return colour;
    }

private:
    const std::vector<Rgba>& m_pixels;
};

// What a pixel at texture coordinate t becomes, or nothing where it sits on an edge of the effect (a
// circle, a block) too close to call.
using Reference = std::function<std::optional<std::array<double, 4>>(Vec t, const Sampler& input)>;

// Squeezes y about 0.5 by the aspect ratio, so distances measure in widths of the picture and
// circles come out round. With kAspect 0.75, t.y = 0 maps to 0.125 and t.y = 1 maps to 0.875.
Vec corrected(Vec t) {
    return {t.x, t.y * kAspect + 0.5 - 0.5 * kAspect};
}

// Rounding on the GPU can put a pixel this close to a boundary on either side, so such pixels are
// left out rather than risk a false failure.
bool onEdge(double value, double edge) {
    return std::abs(value - edge) < 2e-3;
}

// Turns a where-to-sample mapping into a Reference: an empty mapping skips the pixel, and anything
// else is sampled from input.
Reference sampledAt(std::function<std::optional<Vec>(Vec)> where) {
    return [where](Vec t, const Sampler& input) -> std::optional<std::array<double, 4>> {
        const auto at = where(t);
        if (!at)
            return std::nullopt;
        return input.at(*at);
    };
}

// The distance is measured in corrected space, but the move applies to t itself. At d = radius, p
// = 1 and the point maps to itself, so the boundary is continuous and needs no edge skip. At the
// centre with scale 0.5, p = 0.5 and the factor p² = 0.25, which magnifies.
Reference bulge(Vec c, double radius, double scale) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const double d = length(c - corrected(t));
        if (d >= radius)
            return t;
        const double p = 1 - ((radius - d) / radius) * scale;
        return c + (t - c) * (p * p);
    });
}

// Follows the pinch shader's fixed 0.5 rather than the radius. At d = radius the factor is 1 +
// ((0.5 - radius) / 0.5) · scale, which is not 1 in general, so the circle is a seam and gets
// skipped. At the centre with scale 0.5 the factor is 1.5.
Reference pinch(Vec c, double radius, double scale) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const double d = length(c - corrected(t));
        if (onEdge(d, radius))
            return std::nullopt;
        if (d >= radius)
            return t;
        return c + (t - c) * (1 + ((0.5 - d) / 0.5) * scale);
    });
}

// The distance here is in uncorrected texture space, unlike the bulge. θ = p² · angle · 8 falls to
// 0 at the radius, so there is no seam; at the centre with angle 1, the picture turns by 8
// radians.
Reference swirl(Vec c, double radius, double angle) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const double d = length(c - t);
        if (d >= radius)
            return t;
        const double p = (radius - d) / radius, theta = p * p * angle * 8;
        const Vec v = t - c;
        return c + Vec{v.x * std::cos(theta) - v.y * std::sin(theta), v.x * std::sin(theta) + v.y * std::cos(theta)};
    });
}

Reference stretch(Vec c) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const auto one = [](double n) {
            const double a = std::abs(n), s = n < 0 ? -1 : 1;
            const double k = std::clamp((a - 0.25) / 0.25, 0.0, 1.0), smooth = k * k * (3 - 2 * k);
            return s * (0.5 * a + 0.5 * smooth * a);
        };
        const Vec n = t * 2 - Vec{1, 1} - (c * 2 - Vec{1, 1});
        return (Vec{one(n.x), one(n.y)} + c * 2 - Vec{1, 1}) * 0.5 + Vec{0.5, 0.5};
    });
}

// r and φ are measured in -1..1 space about the centre, with no aspect correction. Both are
// snapped down to whole rings (ring, in those units) and whole sectors (sector, in radians), and r
// gets the shader's 0.03 nudge. atan2 gives φ in (-π, π].
Reference polarPixellate(Vec c, double ring, double sector) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const Vec n = t * 2 - Vec{1, 1} - (c * 2 - Vec{1, 1});
        double r = length(n), phi = std::atan2(n.y, n.x);
        // x - y · floor(x / y) is GLSL's mod, so a negative φ snaps towards -∞ as the shader's
        // does, not towards zero.
        const double rIn = r - ring * std::floor(r / ring), phiIn = phi - sector * std::floor(phi / sector);
        if (onEdge(rIn, 0) || onEdge(rIn, ring) || onEdge(phiIn, 0) || onEdge(phiIn, sector))
            return std::nullopt;
        r = r - rIn + 0.03;
        phi = phi - phiIn;
        return (Vec{r * std::cos(phi), r * std::sin(phi)} + c * 2 - Vec{1, 1}) * 0.5 + Vec{0.5, 0.5};
    });
}

// The block's centre, or nothing for a pixel on a block's edge.
std::optional<Vec> blockCentre(Vec t, double fraction) {
    // The block is fraction wide and fraction / kAspect tall in texture units, so it is square in
    // pixels. For 0.25 that is 8 of 32 pixels across and 0.333 of 24, also 8 pixels, down.
    const Vec block{fraction, fraction / kAspect};
    const Vec inside{t.x - block.x * std::floor(t.x / block.x), t.y - block.y * std::floor(t.y / block.y)};
    if (onEdge(inside.x, 0) || onEdge(inside.x, block.x) || onEdge(inside.y, 0) || onEdge(inside.y, block.y))
        return std::nullopt;
    // Subtracting the offset within the block gives its corner; adding half a block gives its
    // centre.
    return t - inside + block * 0.5;
}

Reference pixellate(double fraction) {
    return sampledAt([=](Vec t) { return blockCentre(t, fraction); });
}

// The circle is tested in corrected space; pixels inside take their block's centre, pixels outside
// are sampled where they are, and pixels on the circle are skipped.
Reference pixellatePosition(Vec c, double radius, double fraction) {
    return sampledAt([=](Vec t) -> std::optional<Vec> {
        const double d = length(c - corrected(t));
        if (onEdge(d, radius))
            return std::nullopt;
        return d < radius ? blockCentre(t, fraction) : std::optional<Vec>(t);
    });
}

// The dot of a block's centre: its colour, whether t lies in it, or nothing when too close to call.
template <class Radius> Reference dotted(double fraction, Radius dotRadius, std::function<std::array<double, 4>(bool, std::array<double, 4>)> colour) {
    // The dot's size is decided by the colour at the block's centre, and its distance is measured
    // in corrected space, so dots stay round on a non-square picture. Skips both block edges and
    // dot rims.
    return [=](Vec t, const Sampler& input) -> std::optional<std::array<double, 4>> {
        const auto centre = blockCentre(t, fraction);
        if (!centre)
            return std::nullopt;
        const std::array<double, 4> sampled = input.at(*centre);
        const double d = length(corrected(*centre) - corrected(t)), radius = dotRadius(sampled);
        if (onEdge(d, radius))
            return std::nullopt;
        return colour(d < radius, sampled);
    };
}

// The radius shrinks with luminance, weighted as the halftone shader weights it. A white block has
// luminance 1 and radius 0; a black one has radius fraction / 2, a dot as wide as its block.
Reference halftone(double fraction) {
    return dotted(fraction, [=](const std::array<double, 4>& s) { return fraction * 0.5 * (1 - (0.2125 * s[0] + 0.7154 * s[1] + 0.0721 * s[2])); },
                  [](bool inDot, std::array<double, 4>) { return inDot ? std::array<double, 4>{0, 0, 0, 1} : std::array<double, 4>{1, 1, 1, 1}; });
}

// A fixed radius of fraction · 0.5 · scaling. Inside the dot the block's colour shows; outside is
// black that keeps the sampled alpha.
Reference polkaDot(double fraction, double scaling) {
    return dotted(fraction, [=](const std::array<double, 4>&) { return fraction * 0.5 * scaling; },
                  [](bool inDot, std::array<double, 4> s) { return inDot ? s : std::array<double, 4>{0, 0, 0, s[3]}; });
}

struct Vec3 {
    double x, y, z;
};
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalised(Vec3 a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
// The same formula as GLSL's refract(I, N, eta). A negative k means total internal reflection, and
// then the zero vector comes back, as refract gives.
Vec3 refracted(Vec3 i, Vec3 n, double eta) {
    const double k = 1 - eta * eta * (1 - dot(n, i) * dot(n, i));
    if (k < 0)
        return {0, 0, 0};
    const double m = eta * dot(n, i) + std::sqrt(k);
    return {eta * i.x - m * n.x, eta * i.y - m * n.y, eta * i.z - m * n.z};
}

// The sphere's normal at t, or nothing near its rim; {} (zero) outside it.
std::optional<std::optional<Vec3>> sphereNormal(Vec t, Vec c, double radius) {
    // The outer optional is empty on the rim, where the call is too close; an inner empty optional
    // means outside the sphere.
    const Vec q = corrected(t);
    const double d = length(q - c);
    if (onEdge(d, radius))
        return std::nullopt;
    if (d > radius)
        return std::optional<Vec3>();
    // e runs from 0 at the centre to 1 at the rim, and the depth radius · √(1 - e²) raises the
    // point onto a hemisphere. At the centre the normal is (0, 0, 1).
    const double e = d / radius;
    return std::optional<Vec3>(normalised({q.x - c.x, q.y - c.y, radius * std::sqrt(1 - e * e)}));
}

Reference sphere(Vec c, double radius, double index) {
    return [=](Vec t, const Sampler& input) -> std::optional<std::array<double, 4>> {
        const auto normal = sphereNormal(t, c, radius);
        if (!normal)
            return std::nullopt;
        // Outside the ball the shader multiplies by a step of 0, giving transparent black.
        if (!*normal)
            return std::array<double, 4>{0, 0, 0, 0};
        const Vec3 r = refracted({0, 0, -1}, **normal, index);
        // Maps the refracted direction's x and y from -1..1 to 0..1 to find where to sample.
        return input.at({(r.x + 1) * 0.5, (r.y + 1) * 0.5});
    };
}

Reference glassSphere(Vec c, double radius, double index) {
    return [=](Vec t, const Sampler& input) -> std::optional<std::array<double, 4>> {
        const auto normal = sphereNormal(t, c, radius);
        if (!normal)
            return std::nullopt;
        if (!*normal)
            return std::array<double, 4>{0, 0, 0, 0};
        const Vec3 n = **normal, r = refracted({0, 0, -1}, n, index);
        // The glass shader doubles the refracted vector and turns its x and y around, hence (-2r +
        // 1) / 2.
        std::array<double, 4> colour = input.at({(-2 * r.x + 1) * 0.5, (-2 * r.y + 1) * 0.5});
        // The rim term is 2.5 · (1 - n.z^0.25): 0 where the surface faces the viewer (n.z = 1),
        // rising to 2.5 where it turns edge-on.
        const double rim = 2.5 * (1 - std::pow(std::clamp(n.z, 0.0, 1.0), 0.25));
        const double highlight = 0.8 * std::pow(std::clamp(dot(normalised({-0.5, 0.5, 1}), n), 0.0, 1.0), 15);
        for (int channel = 0; channel < 3; ++channel)
            colour[static_cast<std::size_t>(channel)] = std::min(1.0, colour[static_cast<std::size_t>(channel)] + rim + highlight);
        colour[3] = 1;
        return colour;
    };
}

// Shared by every test: wires a fresh image source into the filter, sets the input rotation
// through the context queue before pushing, then reads back the filter's output.
gl::RgbaImage drawn(const std::shared_ptr<PixFilter>& filter, int width, int height, const std::vector<Rgba>& pixels,
                    PixInputRotation rotation = PixInputRotationNone) {
    auto picture = PixTestImageSource::create(width, height, pixels);
    picture->addTarget(filter);
    runSynchronouslyOnContextQueue([&] { filter->setInputRotation(rotation, 0); });
    picture->push();
    return filter->newImageFromCurrentlyProcessedOutput();
}

TEST(PixDistortionFilters, SampleWhereWorkedOutOnTheProcessor) {
    // Applies a case's settings, then upcasts so that every case fits one array.
    const auto made = [](auto filter, auto setUp) {
        setUp(*filter);
        return std::static_pointer_cast<PixFilter>(filter);
    };
    // Leaves a filter at its first settings, so those cases check the values each filter starts at
    // against the ones written into its reference.
    const auto asIs = [](auto&) {};
    const Vec middle{0.5, 0.5}, aside{0.4, 0.6};
    struct Case {
        const char* name;
        std::shared_ptr<PixFilter> filter;
        Reference reference;
    };
    // The scale 0 and angle 0 cases make every reference the identity, so any leftover
    // displacement fails them.
    const Case cases[] = {
        {"bulge", made(PixBulgeDistortionFilter::create(), asIs), bulge(middle, 0.25, 0.5)},
        {"bulge aside", made(PixBulgeDistortionFilter::create(), [](auto& f) { f.setCenter({0.4f, 0.6f}); f.setRadius(0.35f); f.setScale(-0.6f); }),
         bulge(aside, 0.35, -0.6)},
        {"bulge at scale 0", made(PixBulgeDistortionFilter::create(), [](auto& f) { f.setScale(0); }), bulge(middle, 0.25, 0)},
        {"pinch", made(PixPinchDistortionFilter::create(), asIs), pinch(middle, 1, 0.5)},
        {"pinch aside", made(PixPinchDistortionFilter::create(), [](auto& f) { f.setCenter({0.4f, 0.6f}); f.setRadius(0.3f); f.setScale(-0.4f); }),
         pinch(aside, 0.3, -0.4)},
        {"pinch at scale 0", made(PixPinchDistortionFilter::create(), [](auto& f) { f.setScale(0); }), pinch(middle, 1, 0)},
        {"swirl", made(PixSwirlFilter::create(), asIs), swirl(middle, 0.5, 1)},
        {"swirl aside", made(PixSwirlFilter::create(), [](auto& f) { f.setCenter({0.4f, 0.6f}); f.setAngle(-0.5f); }), swirl(aside, 0.5, -0.5)},
        {"swirl at angle 0", made(PixSwirlFilter::create(), [](auto& f) { f.setAngle(0); }), swirl(middle, 0.5, 0)},
        {"stretch", made(PixStretchDistortionFilter::create(), asIs), stretch(middle)},
        {"stretch aside", made(PixStretchDistortionFilter::create(), [](auto& f) { f.setCenter({0.4f, 0.6f}); }), stretch(aside)},
        {"polar pixellate", made(PixPolarPixellateFilter::create(), [](auto& f) { f.setPixelSize({0.2f, 0.5f}); }),
         polarPixellate(middle, 0.2, 0.5)},
        {"sphere", made(PixSphereRefractionFilter::create(), asIs), sphere(middle, 0.25, 0.71)},
        {"sphere aside", made(PixSphereRefractionFilter::create(), [](auto& f) { f.setCenter({0.4f, 0.6f}); f.setRadius(0.3f); f.setRefractiveIndex(0.5f); }),
         sphere(aside, 0.3, 0.5)},
        {"glass sphere", made(PixGlassSphereFilter::create(), [](auto& f) { f.setRadius(0.4f); }), glassSphere(middle, 0.4, 0.71)},
        {"pixellate", made(PixPixellateFilter::create(), [](auto& f) { f.setFractionalWidthOfAPixel(0.25f); }), pixellate(0.25)},
        {"pixellate position", made(PixPixellatePositionFilter::create(), [](auto& f) { f.setFractionalWidthOfAPixel(0.125f); f.setRadius(0.3f); }),
         pixellatePosition(middle, 0.3, 0.125)},
        {"halftone", made(PixHalftoneFilter::create(), [](auto& f) { f.setFractionalWidthOfAPixel(0.25f); }), halftone(0.25)},
        {"polka dot", made(PixPolkaDotFilter::create(), [](auto& f) { f.setFractionalWidthOfAPixel(0.25f); }), polkaDot(0.25, 0.9)},
    };
    // input refers to picture, so picture must stay alive until the loop ends.
    const std::vector<Rgba> picture = smoothPicture(kWidth, kHeight);
    const Sampler input(picture);
    for (const Case& c : cases) {
        const gl::RgbaImage output = drawn(c.filter, kWidth, kHeight, picture);
        ASSERT_EQ(output.width, kWidth) << c.name;
        int compared = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // (x + 0.5) / width is the texture coordinate at a pixel's centre, where the
                // fragment is evaluated.
                const auto expected = c.reference({(x + 0.5) / kWidth, (y + 0.5) / kHeight}, input);
                if (!expected)
                    continue;
                ++compared;
                const Rgba actual = output.pixel(x, y);
                for (int channel = 0; channel < 4; ++channel)
                    ASSERT_NEAR(actual[static_cast<std::size_t>(channel)], (*expected)[static_cast<std::size_t>(channel)] * 255, 3)
                        << c.name << " at (" << x << ", " << y << ") channel " << channel;
            }
        }
        // 32 · 24 = 768 pixels, so more than 691 must be compared; this stops edge skipping from
        // hiding a broken filter.
        EXPECT_GT(compared, kWidth * kHeight * 9 / 10) << c.name;
    }
}

TEST(PixDistortionFilters, TheCentreFollowsTheInputsTurn) {
    // On a square picture the turned input, bulged about an upright centre, is the upright picture
    // bulged about it: the centre set before the turn reaches the shader turned with it.
    const std::vector<Rgba> card = pixtest::testCard(16, 16);
    const auto pixelsOf = [](const gl::RgbaImage& image) {
        // Reads the bytes as packed Rgba; the count assumes four bytes per pixel with no row
        // padding.
        const auto* first = reinterpret_cast<const Rgba*>(image.bytes.data());
        return std::vector<Rgba>(first, first + image.width * image.height);
    };
    const auto bulgeAside = [] {
        auto bulge = PixBulgeDistortionFilter::create();
        bulge->setCenter({0.3f, 0.35f});
        bulge->setScale(0.8f);
        return bulge;
    };
    for (const PixInputRotation rotation : {PixInputRotationRotateRight, PixInputRotationFlipHorizontal, PixInputRotationRotate180}) {
        // A plain PixFilter with the rotation only turns the card, giving the picture the second
        // bulge is drawn over.
        const std::vector<Rgba> upright = pixelsOf(drawn(PixFilter::create(), 16, 16, card, rotation));
        auto turned = bulgeAside();
        EXPECT_TRUE(pixelsNear(drawn(turned, 16, 16, card, rotation), pixelsOf(drawn(bulgeAside(), 16, 16, upright)), 2))
            << rotation;
        // The getter still reports the centre as set; the turn applies only to what reaches the
        // shader.
        EXPECT_EQ(turned->center(), (core::Point{0.3f, 0.35f}));
    }
}

TEST(PixDistortionFilters, SizesFollowTheInput) {
    // The aspect ratio is the input texture's height over its width, turned or not.
    for (const PixInputRotation rotation : {PixInputRotationNone, PixInputRotationRotateLeft}) {
        auto bulge = PixBulgeDistortionFilter::create();
        // 16 / 32 = 0.5 for both rotations checked.
        drawn(bulge, 32, 16, smoothPicture(32, 16), rotation);
        EXPECT_FLOAT_EQ(bulge->aspectRatio(), 0.5f) << rotation;
    }
    // A block is never narrower than a pixel of the input, or of 2048 before any input.
    auto pixellate = PixPixellateFilter::create();
    // Zero is raised to one pixel; with no input yet the width is 0, so the floor is 1 / 2048.
    pixellate->setFractionalWidthOfAPixel(0);
    EXPECT_FLOAT_EQ(pixellate->fractionalWidthOfAPixel(), 1.0f / 2048);
    auto wide = PixTestImageSource::filled(640, 2, {10, 20, 30, 255});
    wide->addTarget(pixellate);
    // After a 640-wide input the floor becomes 1 / 640. It is computed when the setter runs, so
    // zero has to be set again to see it.
    wide->push();
    pixellate->newImageFromCurrentlyProcessedOutput();
    pixellate->setFractionalWidthOfAPixel(0);
    EXPECT_FLOAT_EQ(pixellate->fractionalWidthOfAPixel(), 1.0f / 640);
    pixellate->setFractionalWidthOfAPixel(0.1f);
    // Any value above the floor is kept as given.
    EXPECT_FLOAT_EQ(pixellate->fractionalWidthOfAPixel(), 0.1f);
}

TEST(PixHalftoneFilter, WhiteStaysWhiteAndBlackTouchingDots) {
    // Blocks of 3 pixels: a pixel sits right on each block's centre, where a white block's dot of
    // radius 0 must not show.
    auto white = PixHalftoneFilter::create();
    // 0.15 of 20 pixels makes 3-pixel blocks, so one pixel centre lands exactly on each block's
    // centre.
    white->setFractionalWidthOfAPixel(0.15f);
    const std::vector<Rgba> whitePixels(400, Rgba{255, 255, 255, 255});
    // A tolerance of 0: not a single pixel may darken.
    EXPECT_TRUE(pixelsNear(drawn(white, 20, 20, whitePixels), whitePixels, 0));

    // Black: dots as wide as the blocks, black at the blocks' centres, white at their corners.
    auto black = PixHalftoneFilter::create();
    // 4-pixel blocks. Black has luminance 0, so the radius is 0.125, half a block's width.
    black->setFractionalWidthOfAPixel(0.25f);
    const gl::RgbaImage dots = drawn(black, 16, 16, std::vector<Rgba>(256, Rgba{0, 0, 0, 255}));
    // Pixel 2's centre, 2.5 / 16, is 0.03125 from block 0's centre at 0.125 in x and in y, well
    // inside the dot. The same holds for (5, 10) against the centre (6/16, 10/16).
    EXPECT_EQ(dots.pixel(2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(dots.pixel(5, 10), (Rgba{0, 0, 0, 255}));
    // Pixel (0, 0) is 0.09375 off in both x and y, a distance of 0.133, past the 0.125 radius; (7,
    // 8) sits as far from the corner of its own block, so it is white too.
    EXPECT_EQ(dots.pixel(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(dots.pixel(7, 8), (Rgba{255, 255, 255, 255}));
}

// Every member at its first settings over a test card.
TEST(PixDistortionFilters, ContactSheet) {
    // Each member is created afresh for each card, so every filter is drawn at its first settings.
    const std::pair<const char*, std::function<std::shared_ptr<PixFilter>()>> members[] = {
        {"bulge", [] { return PixBulgeDistortionFilter::create(); }},
        {"pinch", [] { return PixPinchDistortionFilter::create(); }},
        {"swirl", [] { return PixSwirlFilter::create(); }},
        {"stretch", [] { return PixStretchDistortionFilter::create(); }},
        {"polar pixellate", [] { return PixPolarPixellateFilter::create(); }},
        {"sphere refraction", [] { return PixSphereRefractionFilter::create(); }},
        {"glass sphere", [] { return PixGlassSphereFilter::create(); }},
        {"pixellate", [] { return PixPixellateFilter::create(); }},
        {"pixellate position", [] { return PixPixellatePositionFilter::create(); }},
        {"halftone", [] { return PixHalftoneFilter::create(); }},
        {"polka dot", [] { return PixPolkaDotFilter::create(); }},
    };
    // A tall card and a wide one, so aspect handling shows in both directions.
    for (const auto& [width, height, name] : {std::tuple{96, 160, "distortion-phone.png"}, std::tuple{192, 144, "distortion-tablet.png"}}) {
        const std::vector<Rgba> card = pixtest::testCard(width, height);
        pixtest::PixContactSheet sheet;
        sheet.add("test card", pixtest::rgbaImage(width, height, card));
        for (const auto& [member, make] : members) {
            const gl::RgbaImage output = drawn(make(), width, height, card);
            // Each filter must move some pixel by more than 8, or it counts as doing nothing at
            // its first settings.
            EXPECT_FALSE(pixelsNear(output, card, 8)) << member << " left the card as it was";
            sheet.add(member, output);
        }
        // Writes the sheet under the card's file name.
        sheet.write(name);
    }
}

} // namespace
} // namespace zm
