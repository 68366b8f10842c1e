// A pipeline configuration comes from a file of anyone's making: any bytes give filter descriptions or
// a refusal, never a crash; and the filters a configuration makes run on a picture within the fuzzer's
// time and memory, however large the counts and sizes it asks for.
#include "framework/pipeline/PixFilterPipeline.h"
#include "framework/pipeline/PixPipelineConfiguration.h"
#include "framework/sources/PixPicture.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// A tiny picture of four colours, made once.
const gfx::Image& tinyPicture() {
    static const auto image = [] {
        const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
        return gfx::Image::fromPixels(rgba, 2, 2, 2 * 4, gfx::PixelLayout::StraightRGBA);
    }();
    return *image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const core::Result<core::Value> plist = core::parsePropertyList(text);
    if (!plist.ok() || !zm::readPixPipelineConfiguration(plist.value(), zm::PixFilterRegistry::shared()))
        return 0;
    // The framework logs what it refuses or cannot draw; that is expected here.
    const core::LogCapture quiet;
    const auto picture = zm::PixPicture::create(tinyPicture());
    auto pipeline = zm::PixFilterPipeline::createWithConfiguration(plist.value(), picture, nullptr);
    if (!pipeline || pipeline.value()->filters().empty())
        return 0;
    picture->processImage();
    (void)pipeline.value()->currentFilteredFrame();
    return 0;
}
