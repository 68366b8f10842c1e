// A library crashlog-crasher opens for its scaler cases: FFmpeg's picture converter (sws_scale, whose
// inner loops are hand-written SIMD code without unwind tables), as the game links it through
// platform/media. Only this library links FFmpeg, so the other cases run without it.

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

SwsContext* converter() {
    SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight,
                                         AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context)
        abort();
    return context;
}

struct Picture {
    std::vector<uint8_t> luma = std::vector<uint8_t>(kWidth * kHeight, 100);
    std::vector<uint8_t> blue = std::vector<uint8_t>(kWidth * kHeight / 4, 120);
    std::vector<uint8_t> red = std::vector<uint8_t>(kWidth * kHeight / 4, 140);
    const uint8_t* planes[3] = {luma.data(), blue.data(), red.data()};
    const int strides[3] = {kWidth, kWidth / 2, kWidth / 2};
};

} // namespace

// Converts a picture into a buffer that holds only half of it, followed by a page that cannot be
// written: the converter faults in its own code, writing the first line past the half.
extern "C" __attribute__((noipa, visibility("default"))) int crasherScaleIntoGuard() {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t stride = kWidth * 4;
    const size_t half = (stride * kHeight / 2 + page - 1) / page * page;
    auto* mapping = static_cast<uint8_t*>(
        mmap(nullptr, half + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (mapping == MAP_FAILED || mprotect(mapping + half, page, PROT_NONE) != 0)
        abort();
    // The buffer ends where the guard begins; the picture's lower half runs into it.
    uint8_t* const lines[1] = {mapping + half - stride * (kHeight / 2)};
    const int strides[1] = {static_cast<int>(stride)};
    Picture picture;
    return sws_scale(converter(), picture.planes, picture.strides, 0, kHeight, lines, strides);
}

// Converts pictures again and again until `stop` is set.
extern "C" __attribute__((noipa, visibility("default"))) void
crasherScaleUntil(const std::atomic<bool>* stop) {
    SwsContext* context = converter();
    Picture picture;
    std::vector<uint8_t> output(kWidth * 4 * kHeight);
    uint8_t* const lines[1] = {output.data()};
    const int strides[1] = {kWidth * 4};
    while (!stop->load())
        sws_scale(context, picture.planes, picture.strides, 0, kHeight, lines, strides);
    sws_freeContext(context);
}
