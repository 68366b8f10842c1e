/*
 * Finds, reads and caches images by name from a folder, for one screen scale. Both `named` and
 * `namedLater` go through `entry`, which under the mutex either returns the shared future already
 * stored for the name or stores a new one and hands back its promise. Only the caller that got the
 * promise reads the file: `named` reads it on its own thread, and `namedLater` reads it on the
 * global dispatch queue. `load` takes the first of an SVG, a PNG for the screen's scale and a
 * plain PNG that is a regular file. Any failure is logged and yields nullptr, which is stored like
 * an image, so the name is not read again.
 */
#include "platform/gfx/ImageLibrary.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/Svg.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace gfx {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

// "name@2x" states a scale of 2; a name without such an ending, 1.
float scaleInName(std::string_view stem) {
    // Only a single digit from 1 to 9 counts. "icon@3x" gives 3, while "icon@0x", "icon@12x" and
    // "x" give 1.
    if (stem.size() >= 3 && stem[stem.size() - 1] == 'x' && stem[stem.size() - 3] == '@') {
        const char digit = stem[stem.size() - 2];
        if (digit >= '1' && digit <= '9') {
            return static_cast<float>(digit - '0');
        }
    }
    return 1;
}

// Names stay inside the folder: no absolute paths, no climbing out.
bool isSafeName(const std::filesystem::path& name) {
    return !name.empty() && name.is_relative() && !name.has_root_name() &&
           std::ranges::none_of(name, [](const std::filesystem::path& part) { return part == ".."; });
}

// Reads the image `name` of `directory` for a screen of `screenScale`; nullptr when there is none or it
// cannot be read (the reason is logged).
std::shared_ptr<const Image> load(const std::filesystem::path& directory, float screenScale, std::string_view name) {
    std::filesystem::path stem(name);
    if (!isSafeName(stem)) {
        core::logf(core::LogLevel::Warning, "image name \"%.*s\" is not allowed",
                   static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    // The extension is dropped so that "icons/star.png", "icons/star.svg" and "icons/star" all try
    // the same files. Each is still cached under the name as given.
    if (stem.extension() == ".png" || stem.extension() == ".svg") {
        stem.replace_extension();
    }
    const std::filesystem::path folder = (directory / stem).parent_path();
    const std::string baseName = stem.filename().string();

    std::vector<std::filesystem::path> candidates{folder / (baseName + ".svg")};
    const float wholeScale = std::round(screenScale);
    if (wholeScale >= 2 && scaleInName(baseName) == 1) {
        candidates.push_back(folder /
                             (baseName + "@" + std::to_string(static_cast<int>(wholeScale)) + "x.png"));
    }
    candidates.push_back(folder / (baseName + ".png"));

    for (const std::filesystem::path& file : candidates) {
        std::error_code error;
        // The error_code overload does not throw. A missing file, a folder or any other
        // non-regular file is passed over for the next candidate.
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        core::Result<std::string> content = core::readRegularFile(file, kMaxImageFileBytes);
        if (!content) {
            core::logf(core::LogLevel::Warning, "image %s: %s", file.c_str(),
                       content.error().description.c_str());
            // Once a regular file is found, a failure to read or decode it ends the search; later
            // candidates are not tried.
            return nullptr;
        }
        core::Result<std::shared_ptr<const Image>> image =
            file.extension() == ".svg" ? renderSvg(bytesOf(*content), screenScale)
                                       : decodePng(bytesOf(*content), scaleInName(file.stem().string()));
        if (!image) {
            core::logf(core::LogLevel::Warning, "image %s: %s", file.c_str(),
                       image.error().description.c_str());
            return nullptr;
        }
        return *image;
    }
    core::logf(core::LogLevel::Warning, "no image named \"%.*s\" in %s", static_cast<int>(name.size()),
               name.data(), directory.c_str());
    return nullptr;
}

} // namespace

ImageLibrary::ImageLibrary(std::filesystem::path directory, float screenScale)
    : m_directory(std::move(directory))
    , m_screenScale(std::isfinite(screenScale) && screenScale > 0 ? screenScale : 1) {}

std::shared_ptr<const Image> ImageLibrary::named(std::string_view name) {
    auto [image, reading] = entry(name);
    if (reading)
        reading->set_value(load(m_directory, m_screenScale, name));
    // This blocks until the image is set. If `namedLater` queued the same name first, this waits
    // for the worker.
    return image.get();
}

ImageLibrary::Pending ImageLibrary::namedLater(std::string_view name) {
    auto [image, reading] = entry(name);
    if (reading) {
        // The worker keeps what it reads from, not the library.
        core::DispatchQueue::global()->async(
            [promise = reading, directory = m_directory, scale = m_screenScale, name = std::string(name)] {
                promise->set_value(load(directory, scale, name));
            });
    }
    // The future returns at once. The caller waits on it or polls it.
    return image;
}

std::pair<ImageLibrary::Pending, std::shared_ptr<std::promise<std::shared_ptr<const Image>>>>
ImageLibrary::entry(std::string_view name) {
    // The lock covers only the lookup and the insertion. Reading happens outside it, so a slow
    // file never holds up other names.
    std::lock_guard lock(m_mutex);
    if (auto found = m_images.find(name); found != m_images.end())
        return {found->second, nullptr};
    auto reading = std::make_shared<std::promise<std::shared_ptr<const Image>>>();
    Pending image = reading->get_future().share();
    m_images.emplace(std::string(name), image);
    return {image, reading};
}

} // namespace gfx
