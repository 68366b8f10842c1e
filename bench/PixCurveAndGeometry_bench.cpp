// links: framework opencv_imgproc opencv_photo
//
// The tone curve, crop, transform, Lanczos resampling and Poisson blend at 1280 x 720 under Mesa's
// software rasteriser, each render (pictures already uploaded; draw, then glFinish) beside its OpenCV
// counterpart on the same pixels, in the same run. Goal: no slower than OpenCV.

#include "bench/PixFilterBench.h"
#include "framework/filters/geometry/PixCropFilter.h"
#include "framework/filters/geometry/PixLanczosResamplingFilter.h"
#include "framework/filters/geometry/PixPoissonBlendFilter.h"
#include "framework/filters/geometry/PixToneCurveFilter.h"
#include "framework/filters/geometry/PixTransformFilter.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace {

using namespace pixbench;

// The same curves on both sides: an S over all three channels, blue lifted.
const zm::PixToneCurveFilter::ControlPoints kComposite{{0, 0}, {0.25f, 0.15f}, {0.75f, 0.85f}, {1, 1}};
// Blue's curve maps 0 to 0.2 and 1 to 0.8, so its output spans about 51 to 204 in bytes.
const zm::PixToneCurveFilter::ControlPoints kBlue{{0, 0.2f}, {1, 0.8f}};

// Builds a new filter on each call, so the render benchmark and the LUT counterpart read the same
// control points without sharing one filter.
std::shared_ptr<zm::PixToneCurveFilter> curveFilter() {
    auto filter = zm::PixToneCurveFilter::create();
    filter->setRgbCompositeControlPoints(kComposite);
    filter->setBlueControlPoints(kBlue);
    return filter;
}

void BM_ToneCurve(benchmark::State& state) {
    renderBenchmark(state, curveFilter());
}
BENCHMARK(BM_ToneCurve)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVLUT(benchmark::State& state) {
    // The filter's own table (blue, green, red, alpha per level) as a four-channel LUT of RGBA.
    const std::array<std::uint8_t, 1024> bytes = curveFilter()->toneCurveBytes();
    cv::Mat table(1, 256, CV_8UC4);
    for (int level = 0; level < 256; ++level)
        table.at<cv::Vec4b>(0, level) = {bytes[level * 4 + 2], bytes[level * 4 + 1], bytes[level * 4], static_cast<std::uint8_t>(level)};
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        cv::LUT(source, table, result);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVLUT)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crop(benchmark::State& state) {
    renderBenchmark(state, zm::PixCropFilter::create({0.25f, 0.25f, 0.5f, 0.5f}));
}
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVCopiedRegion(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        // A region of a Mat is a view onto the same pixels, so copyTo is what makes pixels move;
        // at 1280 x 720 the region is the 640 x 360 block at (320, 180).
        source(cv::Rect(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2)).copyTo(result);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVCopiedRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

// A turn of 30 degrees and a scale of 0.8 about the centre, on both sides.
constexpr float kAngle = 0.5235988f, kScale = 0.8f;

void BM_Transform(benchmark::State& state) {
    auto filter = zm::PixTransformFilter::create();
    // With a scale of 0.8 and 30 degrees this gives 0.693, 0.4, -0.4, 0.693, and a zero
    // translation.
    filter->setAffineTransform({kScale * std::cos(kAngle), kScale * std::sin(kAngle), -kScale * std::sin(kAngle),
                                kScale * std::cos(kAngle), 0, 0});
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVWarpAffine(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    // A positive angle in getRotationMatrix2D turns counter-clockwise about the given centre, here
    // the picture's middle, and folds in the 0.8 scale.
    const cv::Mat turn = cv::getRotationMatrix2D({kWidth / 2.0f, kHeight / 2.0f}, 30, kScale);
    cv::Mat result;
    for (auto _ : state) {
        // The output keeps the source size; pixels that map outside the source are filled with
        // OpenCV's default constant border of zeros.
        cv::warpAffine(source, result, turn, source.size(), cv::INTER_LINEAR);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVWarpAffine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LanczosResampling(benchmark::State& state) {
    auto filter = zm::PixLanczosResamplingFilter::create();
    // Half size on each side, 640 x 360 at 1280 x 720; the OpenCV side asks for the same size.
    filter->forceProcessingAtSize({kWidth / 2, kHeight / 2});
    renderBenchmark(state, filter);
}
BENCHMARK(BM_LanczosResampling)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVResizeLanczos4(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        // INTER_LANCZOS4 weighs an 8 x 8 neighbourhood for each output pixel; with fx and fy 0 the
        // scale comes from the target size.
        cv::resize(source, result, {kWidth / 2, kHeight / 2}, 0, 0, cv::INTER_LANCZOS4);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVResizeLanczos4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The patch pasted: the second picture, opaque in a 400 x 300 rectangle in the middle.
const cv::Rect kPatch(kWidth / 2 - 200, kHeight / 2 - 150, 400, 300);

// Built once and kept: the second picture with its alpha set to 255 inside kPatch and 0 outside.
const std::vector<std::uint8_t>& patchPicture() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> made = secondPicture();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                made[(std::size_t(y) * kWidth + x) * 4 + 3] = kPatch.contains({x, y}) ? 255 : 0;
        return made;
    }();
    return bytes;
}

void BM_PoissonBlendTenPasses(benchmark::State& state) {
    auto filter = zm::PixPoissonBlendFilter::create();
    filter->setMix(1);
    filter->setNumIterations(10);
    // The stage is built before the loop with the patch picture, so each timed render runs the ten
    // iterations set above over pixels already uploaded.
    Stage stage(filter, 2, patchPicture());
    for (auto _ : state)
        stage.render();
    countPixels(state);
}
BENCHMARK(BM_PoissonBlendTenPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVSeamlessClone(benchmark::State& state) {
    cv::Mat base, overlay;
    // seamlessClone takes 8-bit three-channel images, so both pictures are converted once, outside
    // the timed loop.
    cv::cvtColor(pictureMat(), base, cv::COLOR_RGBA2BGR);
    cv::cvtColor(secondPictureMat(), overlay, cv::COLOR_RGBA2BGR);
    cv::Mat mask = cv::Mat::zeros(kHeight, kWidth, CV_8UC1);
    mask(kPatch).setTo(255);
    cv::Mat result;
    for (auto _ : state) {
        // The point is where the mask's bounding-box centre lands in the base; kPatch is centred
        // at (640, 360) too, so the overlay's pixels go back to the place they were taken from.
        cv::seamlessClone(overlay, base, mask, {kWidth / 2, kHeight / 2}, result, cv::NORMAL_CLONE);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVSeamlessClone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
