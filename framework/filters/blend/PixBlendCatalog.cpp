/*
 * Registers each blend and lookup filter in a PixFilterRegistry under a string equal to its class
 * name. Filters taking a second picture are marked through addTwoPictureFilter, which returns the
 * registration so that setters can be chained onto it. Each setter is exposed under a
 * selector-style name with one colon per argument, optionally with a description of those
 * arguments. The three lookup presets are added without the second-picture mark, as they carry
 * their own table. Registration only records names and setters here, and creating any filter is
 * left to the registry.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/blend/PixAddBlendFilter.h"
#include "framework/filters/blend/PixAlphaBlendFilter.h"
#include "framework/filters/blend/PixChromaKeyBlendFilter.h"
#include "framework/filters/blend/PixColorBlendFilter.h"
#include "framework/filters/blend/PixColorBurnBlendFilter.h"
#include "framework/filters/blend/PixColorDodgeBlendFilter.h"
#include "framework/filters/blend/PixDarkenBlendFilter.h"
#include "framework/filters/blend/PixDifferenceBlendFilter.h"
#include "framework/filters/blend/PixDissolveBlendFilter.h"
#include "framework/filters/blend/PixDivideBlendFilter.h"
#include "framework/filters/blend/PixExclusionBlendFilter.h"
#include "framework/filters/blend/PixHardLightBlendFilter.h"
#include "framework/filters/blend/PixHueBlendFilter.h"
#include "framework/filters/blend/PixLightenBlendFilter.h"
#include "framework/filters/blend/PixLinearBurnBlendFilter.h"
#include "framework/filters/blend/PixLookupFilter.h"
#include "framework/filters/blend/PixLookupPresets.h"
#include "framework/filters/blend/PixLuminosityBlendFilter.h"
#include "framework/filters/blend/PixMaskFilter.h"
#include "framework/filters/blend/PixMultiplyBlendFilter.h"
#include "framework/filters/blend/PixNormalBlendFilter.h"
#include "framework/filters/blend/PixOverlayBlendFilter.h"
#include "framework/filters/blend/PixSaturationBlendFilter.h"
#include "framework/filters/blend/PixScreenBlendFilter.h"
#include "framework/filters/blend/PixSoftLightBlendFilter.h"
#include "framework/filters/blend/PixSourceOverBlendFilter.h"
#include "framework/filters/blend/PixSubtractBlendFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

namespace {

// A filter of two pictures, whose second comes from beside the chain.
template <class Filter>
PixFilterRegistry::Registration<Filter> addTwoPictureFilter(PixFilterRegistry& registry, const std::string& name) {
    // The registration is kept and returned by value so that the caller can chain set calls after
    // the second-picture mark.
    auto registration = registry.add<Filter>(name);
    registration.takesSecondPicture();
    return registration;
}

} // namespace

// A blend or a lookup takes its second picture from a second source beside the chain; the lookup
// presets bring their own table.
void registerBlendAndLookupFilters(PixFilterRegistry& registry) {
    // Each name string matches its class name exactly, so a lookup by that string finds the class.
    addTwoPictureFilter<PixAddBlendFilter>(registry, "PixAddBlendFilter");
    // Only a few blends expose a setter; the rest are registered with none.
    addTwoPictureFilter<PixAlphaBlendFilter>(registry, "PixAlphaBlendFilter")
        .set("setMix:", &PixAlphaBlendFilter::setMix);
    // setColorToReplace takes three values, hence three selector parts and a description of what
    // each value means.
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
    // The mask is registered the same way as the blends, taking its second picture from beside the
    // chain.
    addTwoPictureFilter<PixMaskFilter>(registry, "PixMaskFilter");
    addTwoPictureFilter<PixMultiplyBlendFilter>(registry, "PixMultiplyBlendFilter");
    addTwoPictureFilter<PixNormalBlendFilter>(registry, "PixNormalBlendFilter");
    addTwoPictureFilter<PixOverlayBlendFilter>(registry, "PixOverlayBlendFilter");
    addTwoPictureFilter<PixSaturationBlendFilter>(registry, "PixSaturationBlendFilter");
    addTwoPictureFilter<PixScreenBlendFilter>(registry, "PixScreenBlendFilter");
    addTwoPictureFilter<PixSoftLightBlendFilter>(registry, "PixSoftLightBlendFilter");
    addTwoPictureFilter<PixSourceOverBlendFilter>(registry, "PixSourceOverBlendFilter");
    addTwoPictureFilter<PixSubtractBlendFilter>(registry, "PixSubtractBlendFilter");

    // The lookup filter's table arrives as its second picture.
    addTwoPictureFilter<PixLookupFilter>(registry, "PixLookupFilter");
    // The presets need no second picture, so they use the plain add.
    registry.add<PixVellouraFilter>("PixVellouraFilter");
    registry.add<PixCorvaneFilter>("PixCorvaneFilter");
    registry.add<PixSoftEleganceFilter>("PixSoftEleganceFilter");
}

} // namespace zm
