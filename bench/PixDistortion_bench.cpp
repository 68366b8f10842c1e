// links: framework opencv_imgproc
//
// The distortions and pixellation at 1280 x 720 under Mesa's software rasteriser, each render (the
// picture already uploaded; draw, then glFinish) beside OpenCV on the same pixels, in the same run:
// bulge, pinch, swirl and sphere beside remap with a map computed beforehand, pixellate beside a
// resize down (area) and up (nearest). Goal: no slower than OpenCV. Halftone and polka dot have no
// counterpart: their time alone.

#include "bench/PixFilterBench.h"
#include "framework/filters/distortion/PixBulgeDistortionFilter.h"
#include "framework/filters/distortion/PixHalftoneFilter.h"
#include "framework/filters/distortion/PixPinchDistortionFilter.h"
#include "framework/filters/distortion/PixPixellateFilter.h"
#include "framework/filters/distortion/PixPolkaDotFilter.h"
#include "framework/filters/distortion/PixSphereRefractionFilter.h"
#include "framework/filters/distortion/PixSwirlFilter.h"

#include <functional>

#include <opencv2/imgproc.hpp>

namespace {

using namespace pixbench;

// The height-to-width ratio, 720 / 1280 = 0.5625. It scales y offsets into width units, so the
// distortions' circles stay round on the wide picture.
constexpr double kAspect = double(kHeight) / kWidth;

// One destination pixel's source position, in texture coordinates from 0 to 1.
struct Where {
    double x, y;
    bool inside = true; // false: transparent black
};

// Remaps the picture through the mapping of texture coordinates, computed once.
void remapBenchmark(benchmark::State& state, const std::function<Where(double, double)>& mapping) {
    // The maps are filled before the timing loop, so only cv::remap is counted.
    cv::Mat mapX(kHeight, kWidth, CV_32FC1), mapY(kHeight, kWidth, CV_32FC1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Each pixel is sampled at its centre, and the mapped coordinate goes back to pixels
            // by coordinate * size - 0.5. The identity mapping therefore returns x itself: pixel 0
            // gives 0.5 / 1280 * 1280 - 0.5 = 0.
            const Where at = mapping((x + 0.5) / kWidth, (y + 0.5) / kHeight);
            // -10 keeps both bilinear taps outside the picture, so BORDER_CONSTANT with its
            // default zero value writes all four channels as 0.
            mapX.at<float>(y, x) = at.inside ? static_cast<float>(at.x * kWidth - 0.5) : -10.0f;
            mapY.at<float>(y, x) = at.inside ? static_cast<float>(at.y * kHeight - 0.5) : -10.0f;
        }
    }
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        cv::remap(source, result, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}

// y is rescaled about the centre before measuring. At y = 0.5 the offset is 0, and at y = 0 it is
// -0.5 * kAspect = -0.28125. So the top edge lies 0.28125 width units from the centre, not 0.5.
double distanceFromCentre(double x, double y) {
    return std::hypot(x - 0.5, y * kAspect + 0.5 - 0.5 * kAspect - 0.5);
}

void BM_BulgeDistortion(benchmark::State& state) {
    renderBenchmark(state, zm::PixBulgeDistortionFilter::create());
}
BENCHMARK(BM_BulgeDistortion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVRemapBulge(benchmark::State& state) {
    remapBenchmark(state, [](double x, double y) -> Where {
        const double d = distanceFromCentre(x, y);
        // Outside radius 0.25 each pixel samples itself.
        if (d >= 0.25)
            return {x, y};
        // p runs from 0.5 at the centre to 1 at the rim. At d = 0.125, p = 0.75 and p * p =
        // 0.5625, so that pixel samples 0.5625 of its offset and the middle is magnified.
        const double p = 1 - ((0.25 - d) / 0.25) * 0.5;
        return {0.5 + (x - 0.5) * p * p, 0.5 + (y - 0.5) * p * p};
    });
}
BENCHMARK(BM_OpenCVRemapBulge)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PinchDistortion(benchmark::State& state) {
    renderBenchmark(state, zm::PixPinchDistortionFilter::create());
}
BENCHMARK(BM_PinchDistortion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVRemapPinch(benchmark::State& state) {
    remapBenchmark(state, [](double x, double y) -> Where {
        const double d = distanceFromCentre(x, y);
        // There is no radius check. p is 1.5 at the centre, 1 at d = 0.5, and below 1 farther out.
        // At d = 0.25, p = 1.25, so samples spread outward. Positions beyond the picture come out
        // as zero through the constant border.
        const double p = 1 + ((0.5 - d) / 0.5) * 0.5;
        return {0.5 + (x - 0.5) * p, 0.5 + (y - 0.5) * p};
    });
}
BENCHMARK(BM_OpenCVRemapPinch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Swirl(benchmark::State& state) {
    renderBenchmark(state, zm::PixSwirlFilter::create());
}
BENCHMARK(BM_Swirl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVRemapSwirl(benchmark::State& state) {
    remapBenchmark(state, [](double x, double y) -> Where {
        // This distance is measured without the aspect rescaling.
        const double d = std::hypot(x - 0.5, y - 0.5);
        if (d >= 0.5)
            return {x, y};
        // The angle is p * p * 8 radians: 8 at the centre, 2 at d = 0.25 (p = 0.5) and 0 at the
        // rim. The return rotates the offset from the centre by theta.
        const double p = (0.5 - d) / 0.5, theta = p * p * 8;
        return {0.5 + (x - 0.5) * std::cos(theta) - (y - 0.5) * std::sin(theta),
                0.5 + (x - 0.5) * std::sin(theta) + (y - 0.5) * std::cos(theta)};
    });
}
BENCHMARK(BM_OpenCVRemapSwirl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SphereRefraction(benchmark::State& state) {
    renderBenchmark(state, zm::PixSphereRefractionFilter::create());
}
BENCHMARK(BM_SphereRefraction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVRemapSphere(benchmark::State& state) {
    remapBenchmark(state, [](double x, double y) -> Where {
        const double d = distanceFromCentre(x, y);
        if (d > 0.25)
            return {0, 0, false};
        // e is the distance as a fraction of the radius. nz0 is the sphere's height there, 0.25 at
        // the centre and 0 at the rim. Since qx * qx + qy * qy equals d * d, l always comes to
        // 0.25.
        const double qx = x - 0.5, qy = y * kAspect + 0.5 - 0.5 * kAspect - 0.5, e = d / 0.25;
        const double nz0 = 0.25 * std::sqrt(1 - e * e), l = std::sqrt(qx * qx + qy * qy + nz0 * nz0);
        // The same arithmetic as GLSL's refract with incident direction (0, 0, -1), whose dot
        // product with the normal is -nz.
        const double nx = qx / l, ny = qy / l, nz = nz0 / l, eta = 0.71, cosine = -nz;
        const double k = 1 - eta * eta * (1 - cosine * cosine);
        // A negative k means no refracted ray, and the pixel is left transparent black.
        if (k < 0)
            return {0, 0, false};
        const double m = eta * cosine + std::sqrt(k);
        // The refracted direction's x and y, from -1 to 1, are taken to 0 to 1. The centre pixel
        // gives (0.5, 0.5).
        return {(-m * nx + 1) * 0.5, (-m * ny + 1) * 0.5};
    });
}
BENCHMARK(BM_OpenCVRemapSphere)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pixellate(benchmark::State& state) {
    renderBenchmark(state, zm::PixPixellateFilter::create());
}
BENCHMARK(BM_Pixellate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVResizeDownAndUp(benchmark::State& state) {
    // Blocks of 0.05 of the width: 64 pixels, 20 x 12 of them (rounded up).
    const cv::Mat source = pictureMat();
    cv::Mat small, result;
    for (auto _ : state) {
        // INTER_AREA averages each cell: 1280 / 20 = 64 columns by 720 / 12 = 60 rows.
        cv::resize(source, small, {20, 12}, 0, 0, cv::INTER_AREA);
        // Nearest-neighbour upscaling repeats each of the 240 averages over its whole cell.
        cv::resize(small, result, source.size(), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVResizeDownAndUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Halftone(benchmark::State& state) {
    renderBenchmark(state, zm::PixHalftoneFilter::create());
}
BENCHMARK(BM_Halftone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PolkaDot(benchmark::State& state) {
    renderBenchmark(state, zm::PixPolkaDotFilter::create());
}
BENCHMARK(BM_PolkaDot)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
