// links: platform_gfx
//
// Reading a phone's panorama, 20000 x 3000 pixels (more on its long side than a bitmap holds), as the
// picture source reads it: shrunk as its rows arrive to the largest texture, 16384 x 2457, never held
// whole. The counter "peak_MB" is the peak resident memory of the process while it reads (the file's
// bytes and the program included), counted from the start of the reading.

#include "platform/gfx/ImageDecoding.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <zlib.h>

namespace {

constexpr gfx::PixelSize kPanorama{20000, 3000};
constexpr int kLargestTexture = 16384;

// A sky over a sea: the rows' colours change down the picture and along it.
std::vector<std::uint8_t> panoramaRgb() {
    std::vector<std::uint8_t> rgb(std::size_t(kPanorama.width) * kPanorama.height * 3);
    std::uint8_t* pixel = rgb.data();
    for (int y = 0; y < kPanorama.height; ++y) {
        for (int x = 0; x < kPanorama.width; ++x, pixel += 3) {
            const bool sky = y < kPanorama.height / 2;
            pixel[0] = std::uint8_t(sky ? 120 + y % 64 : 20 + x % 32);
            pixel[1] = std::uint8_t(sky ? 170 + x % 48 : 90 + y % 40);
            pixel[2] = std::uint8_t(sky ? 230 : 140 + (x + y) % 60);
        }
    }
    return rgb;
}

void putBigEndian(std::vector<std::uint8_t>& to, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        to.push_back(std::uint8_t(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data) {
    putBigEndian(file, std::uint32_t(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, std::uint32_t(crc32(0, file.data() + typeAt, uInt(4 + data.size()))));
}

std::vector<std::uint8_t> panoramaPng() {
    const std::vector<std::uint8_t> rgb = panoramaRgb();
    std::vector<std::uint8_t> rows;
    const std::size_t rowBytes = std::size_t(kPanorama.width) * 3;
    for (int y = 0; y < kPanorama.height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), rgb.begin() + std::ptrdiff_t(y * rowBytes),
                    rgb.begin() + std::ptrdiff_t((y + 1) * rowBytes));
    }
    uLongf length = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> deflated(length);
    compress2(deflated.data(), &length, rows.data(), uLong(rows.size()), 1);
    deflated.resize(length);
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(kPanorama.width));
    putBigEndian(header, std::uint32_t(kPanorama.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", deflated);
    appendChunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> panoramaJpeg() {
    const std::vector<std::uint8_t> rgb = panoramaRgb();
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor, rgb.data(), kPanorama.width, kPanorama.width * 3, kPanorama.height, TJPF_RGB, &jpeg,
                &size, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

// Starts the count of the peak resident memory afresh (Linux: clear_refs 5).
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the count was started, in MB.
double peakMemoryMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

void decodeFitted(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    const gfx::DecodedSize fitted = [](gfx::PixelSize own) {
        const double shrink = double(kLargestTexture) / own.width;
        return gfx::PixelSize{kLargestTexture, int(own.height * shrink)};
    };
    resetPeakMemory();
    for (auto _ : state) {
        auto image = gfx::decodeImage(file, 1, gfx::DamagedImage::Refused, fitted);
        if (!image) {
            state.SkipWithError(image.error().description.c_str());
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.counters["peak_MB"] = peakMemoryMB();
}

void BM_DecodePanoramaPngFitted(benchmark::State& state) {
    decodeFitted(state, panoramaPng());
}
BENCHMARK(BM_DecodePanoramaPngFitted)->Unit(benchmark::kMillisecond);

void BM_DecodePanoramaJpegFitted(benchmark::State& state) {
    decodeFitted(state, panoramaJpeg());
}
BENCHMARK(BM_DecodePanoramaJpegFitted)->Unit(benchmark::kMillisecond);

} // namespace
