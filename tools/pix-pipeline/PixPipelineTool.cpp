/*
 * Runs a filter pipeline described by a property list over one picture and writes the result as
 * PNG or JPEG. runPixPipeline answers --list and --help on their own, parses the rest, and checks
 * the output's extension and the file it would replace before any work. `filtered` then reads and
 * checks the pipeline against the shared filter registry, builds it, and reads the input and any
 * second picture. It feeds them to the first input of the first filter and to the second input of
 * every two-picture filter. After processing, it confirms each filter holds a frame and reads the
 * last one back as premultiplied RGBA. Every failure comes back as a core::Error whose description
 * is printed once, prefixed "pix-pipeline: ", with the framework's own logging captured while
 * filtering.
 */
#include "tools/pix-pipeline/PixPipelineTool.h"

#include "framework/core/PixFilter.h"
#include "framework/pipeline/PixFilterPipeline.h"
#include "framework/pipeline/PixPipelineConfiguration.h"
#include "framework/sources/PixPicture.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedText.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"
#include "platform/gl/RgbaImage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace zm {

namespace {

constexpr const char* kUsage =
    "usage: pix-pipeline [--second PICTURE] [--accept-damaged] PIPELINE.plist IN OUT\n"
    "       pix-pipeline --list | --help\n";

constexpr const char* kHelp =
    "Runs the filter pipeline that the property list PIPELINE.plist describes over the picture IN (PNG or\n"
    "JPEG) and writes the result to OUT, as PNG (.png) or JPEG (.jpg, .jpeg).\n"
    "\n"
    "  --second PICTURE  the second picture of the filters that draw two (the blends, the lookup\n"
    "                    filter's table, the Voronoi consumer's diagram, the Poisson blend): each such\n"
    "                    filter of the pipeline takes it at its second input, the chain's picture at\n"
    "                    its first\n"
    "  --accept-damaged  filters a damaged JPEG (cut short or corrupt) as far as it can be read, with a\n"
    "                    warning: what cannot be read comes out as the decoder guesses it, grey,\n"
    "                    coarse or in blocks of wrong colours; without it such a picture is refused\n"
    "  --list            the filters a pipeline may name, each with the methods it may call and what\n"
    "                    they take\n"
    "\n"
    "A pipeline that cannot be read, a file that a filter cannot read (a curve file, a tile set), a filter\n"
    "that gives no picture, and a picture that cannot be read or written are said in one line on standard\n"
    "error, naming the filter and the reason; the answer is then 1 (2 for wrong arguments). Only regular\n"
    "files are read: a FIFO or a device is refused for what it is. OUT is a new file or replaces a regular\n"
    "one; when it is a link, the file the link leads to.\n";

// Picked from OUT's extension alone, never from the input's format.
enum class OutputFormat { Png, Jpeg };

// The three paths come in the order given on the command line. Damaged JPEGs are refused unless
// --accept-damaged is given.
struct Options {
    std::filesystem::path pipelineFile;
    std::filesystem::path inputFile;
    std::filesystem::path outputFile;
    std::optional<std::filesystem::path> secondFile;
    gfx::DamagedImage damagedPictures = gfx::DamagedImage::Refused;
};

// Status 1 in the "pix-pipeline" domain; the description is the whole text printed after the
// prefix, so it must name the file or filter itself.
core::Error failure(std::string description) {
    return core::Error{"pix-pipeline", 1, std::move(description), {}};
}

// The extension is lower-cased first, so "OUT.JPG" and "out.Png" are accepted. A name without an
// extension, or "out.gif", gives nullopt and exit status 1.
std::optional<OutputFormat> formatOf(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png")
        return OutputFormat::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return OutputFormat::Jpeg;
    return std::nullopt;
}

// The options of the arguments, or nothing when they are not a run's.
std::optional<Options> optionsOf(std::span<const std::string> arguments) {
    Options options;
    std::vector<std::filesystem::path> files;
    // "--second" takes the next word only once and only when a word follows. A second "--second",
    // or one at the end, falls through to the "--" test and refuses the whole line. Every word
    // that does not start with "--" is a file, so "-x" counts as one.
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        if (arguments[at] == "--second" && at + 1 < arguments.size() && !options.secondFile)
            options.secondFile = arguments[++at];
        else if (arguments[at] == "--accept-damaged")
            options.damagedPictures = gfx::DamagedImage::Drawn;
        else if (arguments[at].starts_with("--"))
            return std::nullopt;
        else
            files.emplace_back(arguments[at]);
    }
    // Exactly three files, taken as pipeline, input and output. Two or four give the usage and
    // status 2.
    if (files.size() != 3)
        return std::nullopt;
    options.pipelineFile = files[0];
    options.inputFile = files[1];
    options.outputFile = files[2];
    return options;
}

// Each filter gets one line with its flags, then one line per method, indented four spaces: the
// selector, a space, and what the registry says it takes.
void listFilters(std::ostream& out) {
    const PixFilterRegistry& registry = PixFilterRegistry::shared();
    for (const std::string& name : registry.filterNames()) {
        // The name comes from the registry's own list, so the lookup is taken as present and
        // dereferenced unchecked.
        const PixFilterRegistry::FilterClass& filterClass = *registry.filterClass(name);
        out << name;
        if (filterClass.takesSecondPicture)
            out << " (draws a second picture: --second)";
        if (!filterClass.givesNoPicture.empty())
            out << " (gives no picture: " << filterClass.givesNoPicture << ")";
        out << "\n";
        for (const auto& [selector, method] : filterClass.methods)
            out << "    " << selector << " " << PixFilterRegistry::describe(method) << "\n";
    }
}

// Filters are counted from 1 for the reader: the second description, index 1, is named
// "PixLineGenerator (filter 2)".
std::string named(const std::string& filterName, std::size_t index) {
    return filterName + " (filter " + std::to_string(index + 1) + ")";
}

// Whether the pipeline's filters can give a picture with the pictures given, before any GL work.
core::Status checkFilters(const std::vector<PixPipelineFilterDescription>& descriptions, const Options& options) {
    // The filters are checked in pipeline order and the first failure is returned. For each
    // filter, "gives no picture" is tested before a missing second picture.
    const PixFilterRegistry& registry = PixFilterRegistry::shared();
    bool secondTaken = false;
    for (std::size_t index = 0; index < descriptions.size(); ++index) {
        const PixFilterRegistry::FilterClass& filterClass = *registry.filterClass(descriptions[index].filterName);
        if (!filterClass.givesNoPicture.empty())
            return failure(named(descriptions[index].filterName, index) + " gives no picture: " +
                           filterClass.givesNoPicture);
        if (filterClass.takesSecondPicture && !options.secondFile)
            return failure(named(descriptions[index].filterName, index) +
                           " draws two pictures: give the second with --second PICTURE");
        secondTaken = secondTaken || filterClass.takesSecondPicture;
    }
    // A second picture that no filter would draw is refused rather than read and ignored.
    if (options.secondFile && !secondTaken)
        return failure(core::pathText(options.secondFile->string()) +
                       ": no filter of the pipeline draws a second picture");
    return {};
}

// The picture of a file; a damaged one as the options say, with a warning when it is taken.
core::Result<std::shared_ptr<PixPicture>> pictureOf(const std::filesystem::path& file, const Options& options,
                                                    std::ostream& err) {
    // The path as this tool prints it, built once and used in every message below.
    const std::string named = core::pathText(file.string());
    auto picture = PixPicture::createWithURL(file);
    // Only the damaged error is retried, and only when damage is accepted. The warning is written
    // before the second read. If the retry fails as well, its error is reported below like any
    // other.
    if (!picture && picture.error().code == gfx::kImageErrorDamaged) {
        if (options.damagedPictures == gfx::DamagedImage::Refused)
            return failure(named + ": " + picture.error().description +
                           " (--accept-damaged filters what can be read)");
        err << "pix-pipeline: warning: " << named << ": " << picture.error().description
            << "; what could not be read is filtered as the decoder guessed it (grey, coarse or in blocks of "
               "wrong colours)\n";
        picture = PixPicture::createWithURL(file, false, gfx::DamagedImage::Drawn);
    }
    // A file's own error names the file already.
    if (!picture && picture.error().userInfo.contains("path"))
        return failure(core::fileErrorText(picture.error()));
    // Any other failure gets the path put in front, since its description does not carry it.
    if (!picture)
        return failure(named + ": " + picture.error().description);
    return picture;
}

// Why the first filter of the chain that holds no picture after the run has none, or nothing when
// every one holds its picture.
std::optional<std::string> filterWithoutPicture(const PixFilterPipeline& pipeline,
                                                const std::vector<PixPipelineFilterDescription>& descriptions) {
    // Filter and description share an index. `filtered` keeps this true by adding a description
    // whenever it adds the pass-through filter.
    const PixFilterPipeline::Filters filters = pipeline.filters();
    for (std::size_t index = 0; index < filters.size(); ++index) {
        if (filters[index]->hasProcessedFrame())
            continue;
        const core::Size size = filters[index]->outputFrameSize();
        const std::string name = named(descriptions[index].filterName, index);
        // A filter whose output has a side below one pixel has nothing to read back. For example,
        // a crop region of width 0 over the 32 x 8 input gives 0 x 8.
        if (PixPixelsWide(size) < 1 || PixPixelsHigh(size) < 1)
            return name + " gave a picture of " + std::to_string(PixPixelsWide(size)) + " x " +
                   std::to_string(PixPixelsHigh(size)) + " pixels, which holds nothing to write";
        // A filter of real size that still holds no frame never processed what reached it.
        return name + " drew nothing of the picture it received";
    }
    return std::nullopt;
}

// The picture through the pipeline, or the reason there is none. The pipeline is read and checked
// before the pictures, so that a configuration that cannot give a picture is refused before any GL work.
core::Result<std::shared_ptr<const gfx::Image>> filtered(const Options& options, std::ostream& err) {
    // The configuration is read, parsed against the registry and checked by checkFilters, all
    // before the pipeline is built or any picture is decoded. A bad pipeline therefore fails
    // without GL work or reading IN.
    const auto configuration = readPixPipelineConfigurationFile(options.pipelineFile);
    if (!configuration)
        return configuration.error();
    auto descriptions = readPixPipelineConfiguration(configuration.value(), PixFilterRegistry::shared());
    if (!descriptions)
        return descriptions.error();
    if (const core::Status usable = checkFilters(descriptions.value(), options); !usable)
        return usable.error();
    auto pipeline = PixFilterPipeline::createWithConfiguration(configuration.value(), nullptr, nullptr);
    if (!pipeline)
        return pipeline.error();
    // No filters: the picture as it is.
    if (pipeline.value()->filters().empty()) {
        // With no filters there is no last filter to read back from, so a plain PixFilter passes
        // the picture through. Its description is pushed so that `named` and
        // `filterWithoutPicture` still find a name at the same index.
        pipeline.value()->addFilter(PixFilter::create());
        descriptions.value().push_back({"the picture as it is", std::nullopt, {}});
    }

    auto picture = pictureOf(options.inputFile, options, err);
    if (!picture)
        return picture.error();
    const PixFilterPipeline::Filters filters = pipeline.value()->filters();
    // The chain's picture enters at the first filter's default input.
    picture.value()->addTarget(filters.front());
    // Kept until the chain's picture has been read back.
    std::shared_ptr<PixPicture> second;
    if (options.secondFile) {
        auto read = pictureOf(*options.secondFile, options, err);
        if (!read)
            return read.error();
        second = std::move(read).value();
        const PixFilterRegistry& registry = PixFilterRegistry::shared();
        // Each filter that the registry marks as drawing two pictures gets the second one at input
        // 1, the chain's picture coming in at its first input.
        for (std::size_t index = 0; index < filters.size(); ++index) {
            if (registry.filterClass(descriptions.value()[index].filterName)->takesSecondPicture)
                second->addTarget(filters[index], 1);
        }
        // The second picture waits at its input until the chain's picture arrives at the first.
        second->processImage();
    }
    // The chain's picture is processed last, so every second input is already waiting when it
    // arrives.
    picture.value()->processImage();

    // Checked before reading back, so an empty or undrawn frame is reported by filter name rather
    // than as a read-back failure.
    if (const auto without = filterWithoutPicture(*pipeline.value(), descriptions.value()))
        return failure(*without);
    // The framework reads its pictures back as they lie in their textures: the colours multiplied by
    // alpha, as the picture was uploaded, which a PNG file must not keep.
    const gl::RgbaImage read = pipeline.value()->newImageFromCurrentFilteredFrame();
    // The bytes are declared premultiplied so that Image turns them back into straight colours.
    // Rows are packed at four bytes a pixel.
    auto result = gfx::Image::fromPixels(read.bytes, read.width, read.height, read.width * 4,
                                         gfx::PixelLayout::PremultipliedRGBA);
    // The read-back failure is blamed on the last filter, which holds the frame that was read.
    if (!result)
        return failure(named(descriptions.value().back().filterName, filters.size() - 1) +
                       ": its picture could not be read back");
    return result;
}

} // namespace

// --list and --help count only as the sole argument. "--list extra" goes to optionsOf, which
// refuses it with status 2.
int runPixPipeline(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 1 && arguments[0] == "--list") {
        listFilters(out);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--help") {
        out << kUsage << "\n" << kHelp;
        return 0;
    }
    const std::optional<Options> options = optionsOf(arguments);
    if (!options) {
        err << kUsage;
        return 2;
    }
    const std::string outputName = core::pathText(options->outputFile.string());
    // The extension is checked before anything is read, so "out.gif" fails at once even when the
    // pipeline is broken too.
    const auto format = formatOf(options->outputFile);
    if (!format) {
        err << "pix-pipeline: " << outputName
            << ": the picture is written as PNG (.png) or JPEG (.jpg, .jpeg)\n";
        return 1;
    }
    // Said before any work: the picture replaces a regular file (the one a link leads to) or takes a new
    // name, never a FIFO or a device.
    if (const auto replaced = core::fileToReplace(options->outputFile); !replaced) {
        // Reached for a FIFO, a device or a folder as OUT, also behind a link; the file is left as
        // it was.
        err << "pix-pipeline: " << core::fileErrorText(replaced.error()) << "\n";
        return 1;
    }

    // The framework logs what it refuses; the reason comes back here and is said once.
    const core::LogCapture quiet;
    // The warning for an accepted damaged picture is written to `err` inside; every other message
    // waits for the one line below.
    const auto image = filtered(*options, err);
    if (!image) {
        err << "pix-pipeline: " << image.error().description << "\n";
        return 1;
    }
    // An empty result means the encoder failed, checked next.
    const std::vector<std::uint8_t> bytes =
        *format == OutputFormat::Png ? gfx::encodePng(*image.value()) : gfx::encodeJpeg(*image.value());
    if (bytes.empty()) {
        err << "pix-pipeline: " << outputName << ": the " << image.value()->pixelWidth() << " x "
            << image.value()->pixelHeight() << " picture could not be encoded as "
            << (*format == OutputFormat::Png ? "PNG" : "JPEG") << "\n";
        return 1;
    }
    // OUT is written only after filtering and encoding have both succeeded, so every failure above
    // leaves it untouched.
    if (const core::Status written =
            core::writeFileAtomically(options->outputFile, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        !written) {
        err << "pix-pipeline: " << core::fileErrorText(written.error()) << "\n";
        return 1;
    }
    return 0;
}

} // namespace zm
