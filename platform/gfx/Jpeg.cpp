#include "platform/gfx/Jpeg.h"

#include "platform/gfx/ShrinkingRows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <jpeglib.h>
#include <turbojpeg.h>

namespace gfx {
namespace {

core::Error imageError(long code, std::string description) {
    return core::Error{std::string(kImageErrorDomain), code, std::move(description), {}};
}

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// libjpeg's decoder over a JPEG file's bytes in memory; its structures live as long as the reading. An
// error stops the steps being run; a warning (data cut short or corrupt, which the decoder reads past by
// guessing) is kept, the first in libjpeg's own words ("Premature end of JPEG file").
class JpegReading {
public:
    // The bytes must outlive the reading.
    explicit JpegReading(std::span<const std::uint8_t> bytes) {
        m_decoder.err = jpeg_std_error(&m_errors.manager);
        m_decoder.client_data = &m_errors;
        m_errors.manager.error_exit = fail;
        m_errors.manager.emit_message = note;
        m_started = run([bytes](j_decompress_ptr decoder) {
            jpeg_create_decompress(decoder);
            jpeg_mem_src(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
        });
    }
    ~JpegReading() { jpeg_destroy_decompress(&m_decoder); }
    JpegReading(const JpegReading&) = delete;
    JpegReading& operator=(const JpegReading&) = delete;

    // Runs libjpeg calls on the decoder, and answers whether they ended without an error. libjpeg
    // leaves an error through a long jump out of the steps, so they must hold nothing with a destructor.
    bool run(const std::function<void(j_decompress_ptr)>& steps) {
        if (!m_started)
            return false;
        if (setjmp(m_errors.jump))
            return false;
        steps(&m_decoder);
        return true;
    }
    // Why the last run failed.
    const std::string& error() const { return m_errors.error; }
    const std::optional<std::string>& warning() const { return m_errors.warning; }

private:
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        std::string error;
        std::optional<std::string> warning;
    };

    static Errors& errorsOf(j_common_ptr decoder) { return *static_cast<Errors*>(decoder->client_data); }
    static std::string message(j_common_ptr decoder) {
        char text[JMSG_LENGTH_MAX] = {};
        decoder->err->format_message(decoder, text);
        return text;
    }
    [[noreturn]] static void fail(j_common_ptr decoder) {
        errorsOf(decoder).error = message(decoder);
        std::longjmp(errorsOf(decoder).jump, 1);
    }
    // Levels below 0 are warnings; the others trace the decoding, which nobody reads.
    static void note(j_common_ptr decoder, int level) {
        if (level >= 0)
            return;
        if (!errorsOf(decoder).warning)
            errorsOf(decoder).warning = message(decoder);
        ++decoder->err->num_warnings;
    }

    Errors m_errors{};
    jpeg_decompress_struct m_decoder{};
    bool m_started = true;
};

// Turns the CMYK bytes of each pixel into the BGRA colour the inks print. CMYK JPEGs store each ink
// inverted (255 is none), as Photoshop, which writes nearly all of them, and libjpeg-turbo do: a colour
// is the paper's white times what its ink and the black let through. No colour profile is applied.
void printInks(std::uint8_t* pixel, int width) {
    const auto through = [](int ink, int black) { return std::uint8_t((ink * black + 127) / 255); };
    for (int x = 0; x < width; ++x, pixel += 4) {
        const int cyan = pixel[0], magenta = pixel[1], yellow = pixel[2], black = pixel[3];
        pixel[0] = through(yellow, black);
        pixel[1] = through(magenta, black);
        pixel[2] = through(cyan, black);
        pixel[3] = 255;
    }
}

// The eighths the decoder scales a picture by on its own (in its inverse transform, at little cost) to
// come as close to `wanted` as it may without going below it.
unsigned eighthsFor(PixelSize own, PixelSize wanted) {
    const auto scaled = [](int side, unsigned eighths) { return (std::uint64_t(side) * eighths + 7) / 8; };
    unsigned eighths = 1;
    while (eighths < 8 && (scaled(own.width, eighths) < std::uint64_t(wanted.width) ||
                           scaled(own.height, eighths) < std::uint64_t(wanted.height)))
        ++eighths;
    return eighths;
}

// The number of scans in a JPEG file, counted up to one past `most`: its markers are walked from the
// start of the image to its end, each segment passed over by its length, and everything between them
// (a scan's coded data with its stuffed bytes and restart markers, fill bytes) byte by byte, as the
// decoder passes over it.
int scansIn(std::span<const std::uint8_t> bytes, int most) {
    constexpr std::uint8_t kStartOfScan = 0xda, kEndOfImage = 0xd9;
    const auto hasNoLength = [](std::uint8_t marker) {
        return marker == 0x00 || marker == 0xff || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
    };
    int scans = 0;
    for (std::size_t at = 2; at + 3 < bytes.size() && scans <= most;) {
        const std::uint8_t marker = bytes[at + 1];
        if (bytes[at] != 0xff || hasNoLength(marker)) {
            ++at;
            continue;
        }
        if (marker == kEndOfImage)
            break;
        scans += marker == kStartOfScan;
        at += 2 + (std::size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    return scans;
}

} // namespace

core::Result<std::shared_ptr<const Image>> decodeJpeg(std::span<const std::uint8_t> bytes, float scale,
                                                      DamagedImage damaged, const DecodedSize& size) {
    JpegReading reading(bytes);
    PixelSize picture;
    bool inks = false;
    if (!reading.run([&](j_decompress_ptr decoder) {
            jpeg_read_header(decoder, TRUE);
            picture = {int(decoder->image_width), int(decoder->image_height)};
            inks = decoder->jpeg_color_space == JCS_CMYK || decoder->jpeg_color_space == JCS_YCCK;
        })) {
        return imageError(kImageErrorUnreadable, "not a JPEG image: " + reading.error());
    }
    const core::Error tooLarge = imageError(kImageErrorTooLarge, "JPEG image of " + std::to_string(picture.width) +
                                                                     " by " + std::to_string(picture.height) +
                                                                     " pixels is too large");
    if (std::int64_t{picture.width} * picture.height > Bitmap::kMaxPixels)
        return tooLarge;
    if (scansIn(bytes, kMaxJpegScans) > kMaxJpegScans)
        return imageError(kImageErrorUnreadable, "JPEG image of more than " + std::to_string(kMaxJpegScans) +
                                                     " scans: no encoder makes so many");
    const PixelSize decoded = detail::decodedSize(size, picture);
    std::unique_ptr<Bitmap> bitmap = Bitmap::create(decoded.width, decoded.height);
    if (!bitmap)
        return tooLarge;
    // The decoder scales by eighths itself; the rows it gives are shrunk the rest of the way. Opaque pixels
    // need no premultiplying: blue, green, red and a full alpha straight into the rows. Inks (CMYK) come as
    // four bytes a pixel into the same rows, and are turned into colours there.
    PixelSize scaled;
    if (!reading.run([&](j_decompress_ptr decoder) {
            decoder->scale_num = eighthsFor(picture, decoded);
            decoder->scale_denom = 8;
            decoder->out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRA;
            jpeg_start_decompress(decoder);
            scaled = {int(decoder->output_width), int(decoder->output_height)};
        })) {
        return imageError(kImageErrorUnreadable, "damaged JPEG image: " + reading.error());
    }
    detail::ShrinkingRows rows(*bitmap, scaled);
    if (!reading.run([&](j_decompress_ptr decoder) {
            while (decoder->output_scanline < decoder->output_height) {
                JSAMPROW row = rows.nextRow();
                jpeg_read_scanlines(decoder, &row, 1);
                if (inks)
                    printInks(row, scaled.width);
                rows.takeRow();
            }
            jpeg_finish_decompress(decoder);
        })) {
        return imageError(kImageErrorUnreadable, "damaged JPEG image: " + reading.error());
    }
    // A warning leaves a whole picture, what could not be read guessed by the decoder: grey past the end of
    // a file cut short, coarse where a progressive one lacks its later scans, blocks of wrong colours after
    // corrupt data.
    if (reading.warning() && damaged == DamagedImage::Refused)
        return imageError(kImageErrorDamaged,
                          "damaged JPEG image (" + *reading.warning() + "): only part of the picture can be read");
    bitmap->markChanged();
    return std::make_shared<const Image>(std::move(bitmap), scale);
}

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    const Bitmap& bitmap = image.bitmap();
    const Handle handle(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> bytes;
    if (handle && tjCompress2(handle.get(), bitmap.bytes(), bitmap.width(), bitmap.bytesPerRow(), bitmap.height(),
                              TJPF_BGRX, &jpeg, &size, TJSAMP_444, std::clamp(quality, 1, 100), 0) == 0) {
        bytes.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    return bytes;
}

} // namespace gfx
