/*
 * Registers every blend filter, the mask filter and the lookup filters in one registry, each under
 * a name equal to its class name. The blends, the mask and the plain lookup go through a helper
 * that marks them as taking a second picture and hands back their registration, so that tunable
 * ones can chain set() calls that name each setter by a selector-style string. The lookup presets
 * are added straight to the registry, with neither a second picture nor setters.
 */
#include "framework/Source/PixFilterCatalog.h"

#include "framework/Source/PixAddBlendFilter.h"
#include "framework/Source/PixAlphaBlendFilter.h"
#include "framework/Source/PixChromaKeyBlendFilter.h"
#include "framework/Source/PixColorBlendFilter.h"
#include "framework/Source/PixColorBurnBlendFilter.h"
#include "framework/Source/PixColorDodgeBlendFilter.h"
#include "framework/Source/PixDarkenBlendFilter.h"
#include "framework/Source/PixDifferenceBlendFilter.h"
#include "framework/Source/PixDissolveBlendFilter.h"
#include "framework/Source/PixDivideBlendFilter.h"
#include "framework/Source/PixExclusionBlendFilter.h"
#include "framework/Source/PixFilterRegistry.h"
#include "framework/Source/PixHardLightBlendFilter.h"
#include "framework/Source/PixHueBlendFilter.h"
#include "framework/Source/PixLightenBlendFilter.h"
#include "framework/Source/PixLinearBurnBlendFilter.h"
#include "framework/Source/PixLookupFilter.h"
#include "framework/Source/PixLookupPresets.h"
#include "framework/Source/PixLuminosityBlendFilter.h"
#include "framework/Source/PixMaskFilter.h"
#include "framework/Source/PixMultiplyBlendFilter.h"
#include "framework/Source/PixNormalBlendFilter.h"
#include "framework/Source/PixOverlayBlendFilter.h"
#include "framework/Source/PixSaturationBlendFilter.h"
#include "framework/Source/PixScreenBlendFilter.h"
#include "framework/Source/PixSoftLightBlendFilter.h"
#include "framework/Source/PixSourceOverBlendFilter.h"
#include "framework/Source/PixSubtractBlendFilter.h"

namespace zm {

namespace {

// A filter of two pictures, whose second comes from beside the chain.
template <class Filter>
PixFilterRegistry::Registration<Filter> addTwoPictureFilter(PixFilterRegistry& registry, const std::string& name) {
    // The registration is returned by value so that the caller can go on chaining set() on it
    // after the second picture has been declared.
    auto registration = registry.add<Filter>(name);
    registration.takesSecondPicture();
    return registration;
}

} // namespace

// A blend or a lookup takes its second picture from a second source beside the chain; the lookup
// presets bring their own table.
void registerBlendAndLookupFilters(PixFilterRegistry& registry) {
    // Filters with no set() call here register no setter, only their name and the second picture.
    addTwoPictureFilter<PixAddBlendFilter>(registry, "PixAddBlendFilter");
    // Each set() pairs a selector-style name with the member function it stands for.
    addTwoPictureFilter<PixAlphaBlendFilter>(registry, "PixAlphaBlendFilter")
        .set("setMix:", &PixAlphaBlendFilter::setMix);
    // Three setters are chained on one registration; the last takes three values, so it also
    // carries a note that describes them and their 0 to 1 range.
    addTwoPictureFilter<PixChromaKeyBlendFilter>(registry, "PixChromaKeyBlendFilter")
        .set("setThresholdSensitivity:", &PixChromaKeyBlendFilter::setThresholdSensitivity)
        .set("setSmoothing:", &PixChromaKeyBlendFilter::setSmoothing)
        .set("setColorToReplaceRed:green:blue:", &PixChromaKeyBlendFilter::setColorToReplace,
             {"the key colour's red, green and blue, 0 to 1"});
    addTwoPictureFilter<PixColorBlendFilter>(registry, "PixColorBlendFilter");
    addTwoPictureFilter<PixColorBurnBlendFilter>(registry, "PixColorBurnBlendFilter");
    addTwoPictureFilter<PixColorDodgeBlendFilter>(registry, "PixColorDodgeBlendFilter");
    addTwoPictureFilter<PixDarkenBlendFilter>(registry, "PixDarkenBlendFilter");
    addTwoPictureFilter<PixDifferenceBlendFilter>(registry, "PixDifferenceBlendFilter");
    addTwoPictureFilter<PixDissolveBlendFilter>(registry, "PixDissolveBlendFilter")
        .set("setMix:", &PixDissolveBlendFilter::setMix);
    addTwoPictureFilter<PixDivideBlendFilter>(registry, "PixDivideBlendFilter");
    addTwoPictureFilter<PixExclusionBlendFilter>(registry, "PixExclusionBlendFilter");
    addTwoPictureFilter<PixHardLightBlendFilter>(registry, "PixHardLightBlendFilter");
    addTwoPictureFilter<PixHueBlendFilter>(registry, "PixHueBlendFilter");
    addTwoPictureFilter<PixLightenBlendFilter>(registry, "PixLightenBlendFilter");
    addTwoPictureFilter<PixLinearBurnBlendFilter>(registry, "PixLinearBurnBlendFilter");
    addTwoPictureFilter<PixLuminosityBlendFilter>(registry, "PixLuminosityBlendFilter");
    // The mask filter is registered as a two-picture filter just like the blends, although its
    // name lacks Blend.
    addTwoPictureFilter<PixMaskFilter>(registry, "PixMaskFilter");
    addTwoPictureFilter<PixMultiplyBlendFilter>(registry, "PixMultiplyBlendFilter");
    addTwoPictureFilter<PixNormalBlendFilter>(registry, "PixNormalBlendFilter");
    addTwoPictureFilter<PixOverlayBlendFilter>(registry, "PixOverlayBlendFilter");
    addTwoPictureFilter<PixSaturationBlendFilter>(registry, "PixSaturationBlendFilter");
    addTwoPictureFilter<PixScreenBlendFilter>(registry, "PixScreenBlendFilter");
    addTwoPictureFilter<PixSoftLightBlendFilter>(registry, "PixSoftLightBlendFilter");
    addTwoPictureFilter<PixSourceOverBlendFilter>(registry, "PixSourceOverBlendFilter");
    addTwoPictureFilter<PixSubtractBlendFilter>(registry, "PixSubtractBlendFilter");

    // The last registration through the helper; the three below call add() directly, so they are
    // not marked as taking a second picture.
    addTwoPictureFilter<PixLookupFilter>(registry, "PixLookupFilter");
    // The presets' registrations are dropped, as no setter is chained on them.
    registry.add<PixVellouraFilter>("PixVellouraFilter");
    registry.add<PixCorvaneFilter>("PixCorvaneFilter");
    registry.add<PixSoftEleganceFilter>("PixSoftEleganceFilter");
}

} // namespace zm
