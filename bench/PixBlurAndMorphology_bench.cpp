// links: framework opencv_imgproc
//
// The blur, convolution and morphology filters at 1280 x 720 under Mesa's software rasteriser, each
// render (the picture already uploaded; draw, then glFinish) beside its OpenCV counterpart on the same
// pixels, in the same run. Goal: no slower than OpenCV. The blurs take samples one texel apart (the
// 9-sample Gaussian's reach of 4 pixels, standard deviation about 2.12), and OpenCV is asked for the
// same reach; the morphology runs at radius 1 and 4.

#include "bench/PixFilterBench.h"
#include "framework/filters/blur/Pix3x3ConvolutionFilter.h"
#include "framework/filters/blur/PixBilateralFilter.h"
#include "framework/filters/blur/PixBoxBlurFilter.h"
#include "framework/filters/blur/PixEmbossFilter.h"
#include "framework/filters/blur/PixFastBlurFilter.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/filters/blur/PixLaplacianFilter.h"
#include "framework/filters/blur/PixMedianFilter.h"
#include "framework/filters/blur/PixMorphologyGroups.h"
#include "framework/filters/blur/PixMotionBlurFilter.h"
#include "framework/filters/blur/PixSharpenFilter.h"
#include "framework/filters/blur/PixUnsharpMaskFilter.h"

#include <opencv2/imgproc.hpp>

namespace {

using namespace pixbench;

// Shared by the Gaussian, unsharp-mask and bilateral counterparts below: the Gaussian's standard
// deviation on both axes and the bilateral filter's spatial one.
constexpr double kSigma = 2.12;

// Blurs.

void BM_GaussianBlur(benchmark::State& state) {
    renderBenchmark(state, zm::PixGaussianBlurFilter::create());
}
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FastBlur(benchmark::State& state) {
    renderBenchmark(state, zm::PixFastBlurFilter::create());
}
BENCHMARK(BM_FastBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGaussianBlur(benchmark::State& state) {
    openCVBenchmark(state, pictureMat(), [](const cv::Mat& source, cv::Mat& result) {
        // BORDER_REPLICATE repeats the edge pixels outward instead of OpenCV's default reflection,
        // so pixels near the border are averaged with copies of the edge.
        cv::GaussianBlur(source, result, cv::Size(9, 9), kSigma, kSigma, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVGaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoxBlur(benchmark::State& state) {
    renderBenchmark(state, zm::PixBoxBlurFilter::create());
}
BENCHMARK(BM_BoxBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVBoxFilter(benchmark::State& state) {
    openCVBenchmark(state, pictureMat(), [](const cv::Mat& source, cv::Mat& result) {
        // Normalised, so each output is the plain mean of 81 pixels; ddepth -1 keeps 8-bit
        // channels and the anchor of -1, -1 centres the window.
        cv::boxFilter(source, result, -1, cv::Size(9, 9), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVBoxFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BilateralBlur(benchmark::State& state) {
    auto filter = zm::PixBilateralFilter::create();
    filter->setBlurSize(1);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_BilateralBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVBilateralFilter(benchmark::State& state) {
    // OpenCV's bilateral filter takes three channels at most.
    cv::Mat rgb;
    // Converted once before timing, so the conversion's cost stays out of the measurement; the
    // OpenCV side then handles three bytes per pixel instead of four.
    cv::cvtColor(pictureMat(), rgb, cv::COLOR_RGBA2RGB);
    openCVBenchmark(state, rgb, [](const cv::Mat& source, cv::Mat& result) {
        // A 9-pixel neighbourhood; with a colour sigma of 255 / 8, about 31.9, a neighbour 96
        // levels away gets a range weight of exp(-4.5), about 0.011.
        cv::bilateralFilter(source, result, 9, 255.0 / 8, kSigma, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVBilateralFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Median(benchmark::State& state) {
    renderBenchmark(state, zm::PixMedianFilter::create());
}
BENCHMARK(BM_Median)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMedianBlur(benchmark::State& state) {
    // A 3 x 3 window: each channel takes the middle of its nine values.
    openCVBenchmark(state, pictureMat(), [](const cv::Mat& source, cv::Mat& result) { cv::medianBlur(source, result, 3); });
}
BENCHMARK(BM_OpenCVMedianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnsharpMask(benchmark::State& state) {
    auto filter = zm::PixUnsharpMaskFilter::create();
    filter->setIntensity(2);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_UnsharpMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGaussianBlurAndAddWeighted(benchmark::State& state) {
    cv::Mat blurred;
    // The blurred Mat lives outside the lambda so its buffer is reused across iterations; both the
    // blur and the mix are inside the timed loop.
    openCVBenchmark(state, pictureMat(), [&blurred](const cv::Mat& source, cv::Mat& result) {
        cv::GaussianBlur(source, blurred, cv::Size(9, 9), kSigma, kSigma, cv::BORDER_REPLICATE);
        // Computes 2 * source - blurred, that is the source plus once its difference from the
        // blur: source 100 and blurred 80 give 120, saturated to 0..255.
        cv::addWeighted(source, 2, blurred, -1, 0, result);
    });
}
BENCHMARK(BM_OpenCVGaussianBlurAndAddWeighted)->Unit(benchmark::kMillisecond)->UseRealTime();

// Convolutions.

void BM_MotionBlur(benchmark::State& state) {
    renderBenchmark(state, zm::PixMotionBlurFilter::create());
}
BENCHMARK(BM_MotionBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVFilter2DLine(benchmark::State& state) {
    // A single row of nine weights summing to 1.00, so flat areas keep their level and the smear
    // runs along one axis only.
    const cv::Mat line = (cv::Mat_<float>(1, 9) << 0.05f, 0.09f, 0.12f, 0.15f, 0.18f, 0.15f, 0.12f, 0.09f, 0.05f);
    openCVBenchmark(state, pictureMat(), [&line](const cv::Mat& source, cv::Mat& result) {
        // Delta 0 and ddepth -1: the weighted sum is rounded and saturated back to 8 bits per
        // channel.
        cv::filter2D(source, result, -1, line, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVFilter2DLine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sharpen(benchmark::State& state) {
    auto filter = zm::PixSharpenFilter::create();
    filter->setSharpness(1);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Emboss(benchmark::State& state) {
    renderBenchmark(state, zm::PixEmbossFilter::create());
}
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_3x3Convolution(benchmark::State& state) {
    auto filter = zm::Pix3x3ConvolutionFilter::create();
    // The weights sum to 0, so flat areas give 0 and only change across the kernel's columns
    // produces output.
    filter->setConvolutionKernel({{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}});
    renderBenchmark(state, filter);
}
BENCHMARK(BM_3x3Convolution)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVFilter2D3x3(benchmark::State& state) {
    // Weights sum to 1, so flat areas keep their level; filter2D applies the kernel as laid out,
    // without flipping it, and saturates the sum to 8 bits.
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << -2, -1, 0, -1, 1, 1, 0, 1, 2);
    openCVBenchmark(state, pictureMat(), [&kernel](const cv::Mat& source, cv::Mat& result) {
        cv::filter2D(source, result, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVFilter2D3x3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Laplacian(benchmark::State& state) {
    renderBenchmark(state, zm::PixLaplacianFilter::create());
}
BENCHMARK(BM_Laplacian)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVLaplacian(benchmark::State& state) {
    openCVBenchmark(state, pictureMat(), [](const cv::Mat& source, cv::Mat& result) {
        // Aperture 3, scale 1 and a delta of 128, so a zero response lands at mid-grey and a
        // response of -40 is stored as 88 rather than clipped to 0.
        cv::Laplacian(source, result, -1, 3, 1, 128, cv::BORDER_REPLICATE);
    });
}
BENCHMARK(BM_OpenCVLaplacian)->Unit(benchmark::kMillisecond)->UseRealTime();

// Morphology, at radius 1 and 4.

void BM_Dilation(benchmark::State& state) {
    // The radius arrives as int64 from state.range and is narrowed to the unsigned the factory
    // takes; only 1 and 4 are registered.
    renderBenchmark(state, zm::PixRGBDilationFilter::create(static_cast<unsigned>(state.range(0))));
}
// Each Arg adds a separate run, read back through state.range(0): one at radius 1 and one at
// radius 4.
BENCHMARK(BM_Dilation)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Erosion(benchmark::State& state) {
    renderBenchmark(state, zm::PixRGBErosionFilter::create(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_Erosion)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A filled square of side 2 * radius + 1: radius 1 gives 3 x 3 and radius 4 gives 9 x 9, the
// window the per-channel maximum or minimum is taken over.
cv::Mat squareOfRadius(int radius) {
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * radius + 1, 2 * radius + 1));
}

void BM_OpenCVDilate(benchmark::State& state) {
    // The kernel is built before the loop so only the morphology itself is timed.
    const cv::Mat kernel = squareOfRadius(static_cast<int>(state.range(0)));
    openCVBenchmark(state, pictureMat(), [&kernel](const cv::Mat& source, cv::Mat& result) { cv::dilate(source, result, kernel); });
}
BENCHMARK(BM_OpenCVDilate)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVErode(benchmark::State& state) {
    const cv::Mat kernel = squareOfRadius(static_cast<int>(state.range(0)));
    openCVBenchmark(state, pictureMat(), [&kernel](const cv::Mat& source, cv::Mat& result) { cv::erode(source, result, kernel); });
}
BENCHMARK(BM_OpenCVErode)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Opening(benchmark::State& state) {
    renderBenchmark(state, zm::PixRGBOpeningFilter::create(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_Opening)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Closing(benchmark::State& state) {
    renderBenchmark(state, zm::PixRGBClosingFilter::create(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_Closing)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMorphologyOpen(benchmark::State& state) {
    const cv::Mat kernel = squareOfRadius(static_cast<int>(state.range(0)));
    openCVBenchmark(state, pictureMat(), [&kernel](const cv::Mat& source, cv::Mat& result) {
        // An opening is an erosion followed by a dilation with the same kernel, so each iteration
        // makes two full passes over the picture.
        cv::morphologyEx(source, result, cv::MORPH_OPEN, kernel);
    });
}
BENCHMARK(BM_OpenCVMorphologyOpen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVMorphologyClose(benchmark::State& state) {
    const cv::Mat kernel = squareOfRadius(static_cast<int>(state.range(0)));
    openCVBenchmark(state, pictureMat(), [&kernel](const cv::Mat& source, cv::Mat& result) {
        // A closing makes the same two passes in the other order, dilation first.
        cv::morphologyEx(source, result, cv::MORPH_CLOSE, kernel);
    });
}
BENCHMARK(BM_OpenCVMorphologyClose)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
