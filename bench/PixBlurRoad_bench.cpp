// links: framework opencv_imgproc
//
// The image framework's still road as the game drives it (picture, Gaussian blur, brightness, read-back)
// on a 1024 x 768 snapshot under Mesa's software rasteriser, beside OpenCV's CPU Gaussian blur of the
// same reach on the same pixels, and the same road on the processor (the one the game's screens take).
// Goals: at most 2 times OpenCV at blur size 3 and half of it at 20, and
// under 8 ms with the rasteriser on two threads (LP_NUM_THREADS=2), as on a 2-core machine.
//
// The blur takes 9 samples `blurSize` pixels apart; their weights give a Gaussian of standard deviation
// about 2.12 x blurSize, reaching 4 x blurSize each way, which is what OpenCV is asked for.

#include "framework/still/PixBlurRoad.h"
#include "framework/still/PixStillBlur.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageContext.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

namespace {

constexpr float kWidth = 1024;
constexpr float kHeight = 768;

// A screen-like picture: a gradient of colour bands with a few opaque panels on top.
std::shared_ptr<const gfx::Image> snapshot() {
    static const std::shared_ptr<const gfx::Image> image = [] {
        gfx::ImageContext context({kWidth, kHeight}, 1, true);
        gfx::Canvas& canvas = context.canvas();
        for (int band = 0; band < 16; ++band) {
            canvas.setFillColor(core::Color::rgba(band / 16.0f, 0.5f, 1 - band / 16.0f, 1));
            canvas.fillRect(core::Rect(band * kWidth / 16, 0, kWidth / 16, kHeight));
        }
        canvas.setFillColor(core::Color::rgba(1, 1, 1, 1));
        for (int panel = 0; panel < 6; ++panel)
            canvas.fillRect(core::Rect(60 + panel * 160, 200 + (panel % 2) * 200, 120, 160));
        return context.image();
    }();
    return image;
}

// The game's two uses: the background strip (20, -0.1) and the completion glow (3, 1).
void BM_BlurRoad(benchmark::State& state) {
    const float blurSize = static_cast<float>(state.range(0));
    const float brightness = blurSize > 10 ? -0.1f : 1.0f;
    const auto image = snapshot();
    zm::blurImage(*image, blurSize, brightness); // the first use compiles and links the programs
    for (auto _ : state)
        benchmark::DoNotOptimize(zm::blurImage(*image, blurSize, brightness));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth * kHeight));
}
BENCHMARK(BM_BlurRoad)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StillBlur(benchmark::State& state) {
    const float blurSize = static_cast<float>(state.range(0));
    const float brightness = blurSize > 10 ? -0.1f : 1.0f;
    const auto image = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(zm::blurStillImage(*image, blurSize, brightness));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth * kHeight));
}
BENCHMARK(BM_StillBlur)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGaussianBlur(benchmark::State& state) {
    const int blurSize = static_cast<int>(state.range(0));
    const auto image = snapshot();
    const cv::Mat source(image->pixelHeight(), image->pixelWidth(), CV_8UC4,
                         const_cast<std::uint8_t*>(image->bitmap().bytes()),
                         static_cast<std::size_t>(image->bitmap().bytesPerRow()));
    cv::Mat blurred;
    const int reach = 4 * blurSize;
    const double sigma = 2.12 * blurSize;
    for (auto _ : state) {
        cv::GaussianBlur(source, blurred, cv::Size(2 * reach + 1, 2 * reach + 1), sigma, sigma,
                         cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(blurred.data);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth * kHeight));
}
BENCHMARK(BM_OpenCVGaussianBlur)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
