// links: framework opencv_imgproc
//
// Blends and the lookup filter at 1280 x 720 under Mesa's software rasteriser, each render (both
// pictures already uploaded; draw, then glFinish) beside its OpenCV counterpart on the same pixels, in
// the same run. Goal: no slower than OpenCV. The lookup filter has no counterpart: its time alone.

#include "bench/PixFilterBench.h"
#include "framework/filters/blend/PixAddBlendFilter.h"
#include "framework/filters/blend/PixDarkenBlendFilter.h"
#include "framework/filters/blend/PixDifferenceBlendFilter.h"
#include "framework/filters/blend/PixDissolveBlendFilter.h"
#include "framework/filters/blend/PixLightenBlendFilter.h"
#include "framework/filters/blend/PixLookupFilter.h"
#include "framework/filters/blend/PixMultiplyBlendFilter.h"
#include "framework/filters/blend/PixSubtractBlendFilter.h"

#include <opencv2/core.hpp>

namespace {

using namespace pixbench;

// Runs one OpenCV call per iteration on the two shared RGBA pictures, writing into a result Mat
// kept across iterations, so after the first pass OpenCV reuses its buffer and the timed loop
// holds no allocation. DoNotOptimize on the result's data keeps the compiler from discarding the
// call, and countPixels runs after the loop, outside the timed part.
template <class Operation> void openCVBenchmark(benchmark::State& state, Operation operation) {
    const cv::Mat base = pictureMat(), overlay = secondPictureMat();
    cv::Mat result;
    for (auto _ : state) {
        operation(base, overlay, result);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}

void BM_DissolveBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixDissolveBlendFilter::create(), 2);
}
// UseRealTime reports wall time rather than the calling thread's CPU time, which would miss work
// done on other threads such as the rasteriser's.
BENCHMARK(BM_DissolveBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVAddWeighted(benchmark::State& state) {
    // An even mix on every channel, alpha included: 200 and 100 give 150.
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::addWeighted(a, 0.5, b, 0.5, 0, result); });
}
BENCHMARK(BM_OpenCVAddWeighted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MultiplyBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixMultiplyBlendFilter::create(), 2);
}
BENCHMARK(BM_MultiplyBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMultiply(benchmark::State& state) {
    // The scale of 1/255 keeps the product in byte range: 200 and 128 give 200 * 128 / 255 =
    // 100.4, stored as 100.
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::multiply(a, b, result, 1.0 / 255); });
}
BENCHMARK(BM_OpenCVMultiply)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DifferenceBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixDifferenceBlendFilter::create(), 2);
}
BENCHMARK(BM_DifferenceBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVAbsDiff(benchmark::State& state) {
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::absdiff(a, b, result); });
}
BENCHMARK(BM_OpenCVAbsDiff)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixAddBlendFilter::create(), 2);
}
BENCHMARK(BM_AddBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVAdd(benchmark::State& state) {
    // Saturating: 200 plus 100 stores 255, not the wrapped 44.
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::add(a, b, result); });
}
BENCHMARK(BM_OpenCVAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubtractBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixSubtractBlendFilter::create(), 2);
}
BENCHMARK(BM_SubtractBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVSubtract(benchmark::State& state) {
    // Saturating at zero: 100 minus 200 stores 0, whereas absdiff above gives 100 in either order.
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::subtract(a, b, result); });
}
BENCHMARK(BM_OpenCVSubtract)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LightenBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixLightenBlendFilter::create(), 2);
}
BENCHMARK(BM_LightenBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMax(benchmark::State& state) {
    // Taken per channel, so one result pixel can combine channels from both pictures.
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::max(a, b, result); });
}
BENCHMARK(BM_OpenCVMax)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DarkenBlend(benchmark::State& state) {
    renderBenchmark(state, zm::PixDarkenBlendFilter::create(), 2);
}
BENCHMARK(BM_DarkenBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMin(benchmark::State& state) {
    openCVBenchmark(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& result) { cv::min(a, b, result); });
}
BENCHMARK(BM_OpenCVMin)->Unit(benchmark::kMillisecond)->UseRealTime();

// An identity table, 512 x 512 RGBA.
const std::vector<std::uint8_t>& identityTable() {
    // Built once on the first call and kept for the process, so later set-ups don't rebuild its
    // 512 * 512 * 4 = 1,048,576 bytes. The picture is 8 x 8 tiles of 64 x 64: red steps with x
    // inside a tile, green with y, blue with the tile's row-major index, and alpha is opaque.
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> made;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                const int tile = (y / 64) * 8 + x / 64;
                // Maps 0..63 onto 0..255: step 36 gives round(36 * 255 / 63) = round(145.7) = 146.
                // At x = 100, y = 70 the tile is 1 * 8 + 1 = 9, so the texel is 146, 24, 36, 255.
                const auto level = [](int step) { return static_cast<std::uint8_t>(std::lround(step * 255.0 / 63)); };
                made.insert(made.end(), {level(x % 64), level(y % 64), level(tile), 255});
            }
        }
        return made;
    }();
    return table;
}

void BM_Lookup(benchmark::State& state) {
    // The stage is built before the loop, so only the renders are timed; the table is handed over
    // with its own 512 x 512 size, not the picture's 1280 x 720.
    Stage stage(zm::PixLookupFilter::create(), 2, identityTable(), {512, 512});
    for (auto _ : state)
        stage.render();
    countPixels(state);
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
