/*
 * Builds the lookup presets as filter groups. Each table image is loaded from the application's
 * resources, wired to a lookup filter's second input, and pushed at creation and again before each
 * capture. Velloura and Corvane are a single lookup, while Soft Elegance chains a lookup, a glow
 * blended back, and a second lookup. Each factory returns nullptr when an image is missing.
 */
#include "framework/filters/blend/PixLookupPresets.h"

#include "framework/filters/blend/PixAlphaBlendFilter.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Log.h"

namespace zm {

std::shared_ptr<PixPicture> PixLookupPresetFilter::lookupPicture(const std::string& imageName,
                                                                 const std::string& missingMessage) {
    // The table is looked for under resources/images. On failure, the given message is logged with
    // the load error's description.
    auto picture = PixPicture::createWithURL(core::FileLocations::shared().resources / "images" / imageName);
    if (!picture) {
        core::log(core::LogLevel::Error, missingMessage + " (" + picture.error().description + ")");
        return nullptr;
    }
    return picture.value();
}

std::shared_ptr<PixLookupFilter> PixLookupPresetFilter::lookupFilterReading(const std::shared_ptr<PixPicture>& table) {
    auto lookup = PixLookupFilter::create();
    addFilter(lookup);
    // Input 0 is left for the group's input or an earlier filter.
    table->addTarget(lookup, 1);
    // The table is pushed now so the lookup has its frame before the first picture. It is kept in
    // m_lookupImageSources, in creation order, to be pushed again.
    table->processImage();
    m_lookupImageSources.push_back(table);
    return lookup;
}

void PixLookupPresetFilter::recolourThrough(const std::shared_ptr<PixPicture>& table) {
    const auto lookup = lookupFilterReading(table);
    // The one lookup is both where pictures enter the group and where the result leaves.
    setInitialFilters({lookup});
    setTerminalFilter(lookup);
}

void PixLookupPresetFilter::prepareForImageCapture() {
    // Every table is pushed again before the group prepares, so each lookup holds its table's
    // frame for the capture.
    for (const auto& table : m_lookupImageSources)
        table->processImage();
    PixFilterGroup::prepareForImageCapture();
}

std::shared_ptr<PixVellouraFilter> PixVellouraFilter::create() {
    const auto table = lookupPicture("lookup_velloura.png", "To use PixVellouraFilter you need to add "
                                                            "lookup_velloura.png from Pix/framework/Resources to "
                                                            "your application bundle.");
    // The factory returns before constructing the preset, so no preset is made without its table.
    if (!table)
        return nullptr;
    std::shared_ptr<PixVellouraFilter> preset(new PixVellouraFilter);
    preset->recolourThrough(table);
    return preset;
}

std::shared_ptr<PixCorvaneFilter> PixCorvaneFilter::create() {
    const auto table = lookupPicture("lookup_corvane.png", "To use PixCorvaneFilter you need to add "
                                                           "lookup_corvane.png from Pix/framework/Resources to "
                                                           "your application bundle.");
    if (!table)
        return nullptr;
    std::shared_ptr<PixCorvaneFilter> preset(new PixCorvaneFilter);
    preset->recolourThrough(table);
    return preset;
}

std::shared_ptr<PixSoftEleganceFilter> PixSoftEleganceFilter::create() {
    const std::string missing = "To use PixSoftEleganceFilter you need to add lookup_soft_elegance_1.png and "
                                "lookup_soft_elegance_2.png from Pix/framework/Resources to your application "
                                "bundle.";
    const auto firstTable = lookupPicture("lookup_soft_elegance_1.png", missing);
    // The second image is looked for only when the first has loaded, so one missing image logs a
    // single message.
    const auto secondTable = firstTable ? lookupPicture("lookup_soft_elegance_2.png", missing) : nullptr;
    // secondTable is null when either image failed, so this one check covers both.
    if (!secondTable)
        return nullptr;
    std::shared_ptr<PixSoftEleganceFilter> preset(new PixSoftEleganceFilter);
    const auto firstLookup = preset->lookupFilterReading(firstTable);

    auto glow = PixGaussianBlurFilter::create();
    glow->setBlurSize(9.7f);
    // The glow blurs the first lookup's output at 9.7.
    firstLookup->addTarget(glow);
    preset->addFilter(glow);

    auto blend = PixAlphaBlendFilter::create();
    blend->setMix(0.14f);
    firstLookup->addTarget(blend);
    // The blend takes both the first lookup's output and its blurred copy, mixed at 0.14.
    glow->addTarget(blend);
    preset->addFilter(blend);

    const auto secondLookup = preset->lookupFilterReading(secondTable);
    // The blend's result feeds the second lookup, whose table is already on input 1.
    blend->addTarget(secondLookup);

    preset->setInitialFilters({firstLookup});
    preset->setTerminalFilter(secondLookup);
    return preset;
}

} // namespace zm
