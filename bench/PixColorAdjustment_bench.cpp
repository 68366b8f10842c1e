// links: framework opencv_imgproc
//
// The colour-adjustment filters at 1280 x 720 under Mesa's software rasteriser, each render (the
// picture already uploaded; draw, then glFinish) beside its OpenCV counterpart on the same pixels, in
// the same run. Goal: no slower than OpenCV. The upload and the read-back are timed apart.

#include "bench/PixFilterBench.h"
#include "framework/core/PixFilter.h"
#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/filters/color/PixColorInvertFilter.h"
#include "framework/filters/color/PixColorMatrixFilter.h"
#include "framework/filters/color/PixContrastFilter.h"
#include "framework/filters/color/PixExposureFilter.h"
#include "framework/filters/color/PixGammaFilter.h"
#include "framework/filters/color/PixGrayscaleFilter.h"
#include "framework/filters/color/PixHueFilter.h"
#include "framework/filters/color/PixLevelsFilter.h"
#include "framework/filters/color/PixLuminanceThresholdFilter.h"
#include "framework/filters/color/PixSepiaFilter.h"

#include <opencv2/imgproc.hpp>

namespace {

using namespace pixbench;

// Times the upload alone: the stage's input takes the picture's bytes on each iteration and
// nothing is drawn.
void BM_Upload(benchmark::State& state) {
    Stage stage(zm::PixFilter::create());
    for (auto _ : state) {
        stage.input()->updateDataFromBytes(picture().data(), {kWidth, kHeight});
        // GL calls can return before their work is done; glFinish blocks until it completes, and
        // it is run through the context queue and waited for, so each iteration's time covers the
        // whole upload.
        zm::runSynchronouslyOnContextQueue([] { glFinish(); });
    }
    countPixels(state);
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times the read-back alone: no render is issued inside the loop, each iteration only asks the
// filter for a new image from its current output, and DoNotOptimize keeps that image from being
// discarded.
void BM_ReadBack(benchmark::State& state) {
    Stage stage(zm::PixFilter::create());
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.filter()->newImageFromCurrentlyProcessedOutput());
    countPixels(state);
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Colour matrix and sepia against cv::transform.

void BM_ColorMatrix(benchmark::State& state) {
    auto filter = zm::PixColorMatrixFilter::create();
    // Every row holds a single 1, so each output channel copies one input channel: a channel swap
    // with alpha kept.
    filter->setColorMatrix({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}});
    renderBenchmark(state, filter);
}
BENCHMARK(BM_ColorMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sepia(benchmark::State& state) {
    renderBenchmark(state, zm::PixSepiaFilter::create());
}
BENCHMARK(BM_Sepia)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVTransform(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    // Each row gives one output channel as a weighted sum of red, green and blue, with alpha
    // passed through. White 255 gives 1.2 * 255 = 306, saturated to 255, for red, 1.0 * 255 = 255
    // for green and 0.8 * 255 = 204 for blue.
    const cv::Matx44f sepia(0.3588f, 0.7044f, 0.1368f, 0, 0.2990f, 0.5870f, 0.1140f, 0, 0.2392f, 0.4696f, 0.0912f, 0,
                            0, 0, 0, 1);
    cv::Mat result;
    for (auto _ : state) {
        cv::transform(source, result, sepia);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVTransform)->Unit(benchmark::kMillisecond)->UseRealTime();

// Grayscale against cvtColor.

void BM_Grayscale(benchmark::State& state) {
    renderBenchmark(state, zm::PixGrayscaleFilter::create());
}
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVCvtColorGray(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        // The result is a single 8-bit channel, a quarter of the input's bytes.
        cv::cvtColor(source, result, cv::COLOR_RGBA2GRAY);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVCvtColorGray)->Unit(benchmark::kMillisecond)->UseRealTime();

// Brightness, contrast and exposure against Mat::convertTo (a scale and an offset).

void BM_Brightness(benchmark::State& state) {
    auto filter = zm::PixBrightnessFilter::create();
    filter->setBrightness(0.2f);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Contrast(benchmark::State& state) {
    auto filter = zm::PixContrastFilter::create();
    filter->setContrast(1.5f);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Exposure(benchmark::State& state) {
    auto filter = zm::PixExposureFilter::create();
    filter->setExposure(0.5f);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Exposure)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVConvertTo(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        // Computes saturate(1.5 * in - 64) on every channel: 100 gives 86, 200 gives 236, 20 gives
        // 0, and an opaque alpha of 255 stays 255 after saturation.
        source.convertTo(result, -1, 1.5, -64);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVConvertTo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gamma and levels against a look-up table.

void BM_Gamma(benchmark::State& state) {
    auto filter = zm::PixGammaFilter::create();
    filter->setGamma(2.2f);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Levels(benchmark::State& state) {
    auto filter = zm::PixLevelsFilter::create();
    // The five values are passed as given; the look-up table below is built from the gamma curve
    // alone.
    filter->setMin(0.1f, 0.8f, 0.9f, 0.05f, 0.95f);
    renderBenchmark(state, filter);
}
BENCHMARK(BM_Levels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVLUT(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat table(1, 256, CV_8U);
    for (int level = 0; level < 256; ++level)
        table.at<std::uint8_t>(level) = cv::saturate_cast<std::uint8_t>(std::pow(level / 255.0, 2.2) * 255);
    cv::Mat result;
    for (auto _ : state) {
        // The one-channel table is applied to every channel, alpha included; 255 maps to 255, so
        // opaque pixels stay opaque.
        cv::LUT(source, table, result);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVLUT)->Unit(benchmark::kMillisecond)->UseRealTime();

// Luminance threshold against cvtColor and threshold.

void BM_LuminanceThreshold(benchmark::State& state) {
    renderBenchmark(state, zm::PixLuminanceThresholdFilter::create());
}
BENCHMARK(BM_LuminanceThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGrayThreshold(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat grey, result;
    for (auto _ : state) {
        cv::cvtColor(source, grey, cv::COLOR_RGBA2GRAY);
        // THRESH_BINARY writes 255 where the grey level is above 127 and 0 elsewhere: 127 gives 0,
        // 128 gives 255.
        cv::threshold(grey, result, 127, 255, cv::THRESH_BINARY);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVGrayThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Invert against bitwise_not.

void BM_ColorInvert(benchmark::State& state) {
    renderBenchmark(state, zm::PixColorInvertFilter::create());
}
BENCHMARK(BM_ColorInvert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVBitwiseNot(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat result;
    for (auto _ : state) {
        // Every byte becomes 255 minus its value, alpha included.
        cv::bitwise_not(source, result);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVBitwiseNot)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hue against a trip to HSV and back.

void BM_Hue(benchmark::State& state) {
    renderBenchmark(state, zm::PixHueFilter::create());
}
BENCHMARK(BM_Hue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVHSVAndBack(benchmark::State& state) {
    const cv::Mat source = pictureMat();
    cv::Mat rgb, hsv, result;
    for (auto _ : state) {
        // The HSV conversions take three channels, so alpha is dropped first; this step is inside
        // the timed loop.
        cv::cvtColor(source, rgb, cv::COLOR_RGBA2RGB);
        // For 8-bit data OpenCV stores hue as 0..179, half the angle in degrees, so that it fits
        // in a byte.
        cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
        cv::cvtColor(hsv, result, cv::COLOR_HSV2RGB);
        benchmark::DoNotOptimize(result.data);
    }
    countPixels(state);
}
BENCHMARK(BM_OpenCVHSVAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
