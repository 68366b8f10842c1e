/*
 * Registers each distortion and pixellation filter with the registry under its class name, binding
 * the setters a caller may invoke by name. addDistortion does the registration and the optional
 * shared bindings for centre and aspect ratio, chosen by bit flags. It returns the registration so
 * each call can chain further filter-specific setters.
 */
#include "framework/filters/distortion/PixBulgeDistortionFilter.h"
#include "framework/filters/distortion/PixGlassSphereFilter.h"
#include "framework/filters/distortion/PixHalftoneFilter.h"
#include "framework/filters/distortion/PixPinchDistortionFilter.h"
#include "framework/filters/distortion/PixPixellatePositionFilter.h"
#include "framework/filters/distortion/PixPolarPixellateFilter.h"
#include "framework/filters/distortion/PixPolkaDotFilter.h"
#include "framework/filters/distortion/PixStretchDistortionFilter.h"
#include "framework/filters/distortion/PixSwirlFilter.h"
#include "framework/pipeline/PixFilterCatalog.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

namespace {

// Bit flags, so both can be combined: Center | AspectRatio is 3, and each test in addDistortion
// checks one bit.
enum Shared { Center = 1, AspectRatio = 2 };

// A member with the shared properties it uses.
template <class Filter>
PixFilterRegistry::Registration<Filter> addDistortion(PixFilterRegistry& registry, const std::string& name, int shared) {
    auto registration = registry.add<Filter>(name);
    // With AspectRatio alone, as for the halftone and polka dot filters, only setAspectRatio: is
    // bound.
    if (shared & Center)
        registration.set("setCenter:", &PixDistortionFilter::setCenter);
    if (shared & AspectRatio)
        registration.set("setAspectRatio:", &PixDistortionFilter::setAspectRatio);
    return registration;
}

} // namespace

// A polar pixellation keeps its first block size.
void registerDistortionAndPixellationFilters(PixFilterRegistry& registry) {
    // Bulge and pinch get both shared setters, then their radius and scale.
    addDistortion<PixBulgeDistortionFilter>(registry, "PixBulgeDistortionFilter", Center | AspectRatio)
        .set("setRadius:", &PixBulgeDistortionFilter::setRadius)
        .set("setScale:", &PixBulgeDistortionFilter::setScale);
    addDistortion<PixPinchDistortionFilter>(registry, "PixPinchDistortionFilter", Center | AspectRatio)
        .set("setRadius:", &PixPinchDistortionFilter::setRadius)
        .set("setScale:", &PixPinchDistortionFilter::setScale);
    // The swirl binds only the centre, so its aspect ratio cannot be set by name.
    addDistortion<PixSwirlFilter>(registry, "PixSwirlFilter", Center)
        .set("setRadius:", &PixSwirlFilter::setRadius)
        .set("setAngle:", &PixSwirlFilter::setAngle);
    // These two are registered with the centre setter alone and no filter-specific setters.
    addDistortion<PixStretchDistortionFilter>(registry, "PixStretchDistortionFilter", Center);
    addDistortion<PixPolarPixellateFilter>(registry, "PixPolarPixellateFilter", Center);
    addDistortion<PixSphereRefractionFilter>(registry, "PixSphereRefractionFilter", Center | AspectRatio)
        .set("setRadius:", &PixSphereRefractionFilter::setRadius)
        .set("setRefractiveIndex:", &PixSphereRefractionFilter::setRefractiveIndex);
    addDistortion<PixGlassSphereFilter>(registry, "PixGlassSphereFilter", Center | AspectRatio)
        .set("setRadius:", &PixGlassSphereFilter::setRadius)
        .set("setRefractiveIndex:", &PixGlassSphereFilter::setRefractiveIndex);
    // The plain pixellation and the halftone and polka dot filters have no centre, only the aspect
    // ratio and the block width.
    addDistortion<PixPixellateFilter>(registry, "PixPixellateFilter", AspectRatio)
        .set("setFractionalWidthOfAPixel:", &PixPixellateFilter::setFractionalWidthOfAPixel);
    // The positional pixellation binds both shared setters and a radius besides the block width.
    addDistortion<PixPixellatePositionFilter>(registry, "PixPixellatePositionFilter", Center | AspectRatio)
        .set("setFractionalWidthOfAPixel:", &PixPixellatePositionFilter::setFractionalWidthOfAPixel)
        .set("setRadius:", &PixPixellatePositionFilter::setRadius);
    addDistortion<PixHalftoneFilter>(registry, "PixHalftoneFilter", AspectRatio)
        .set("setFractionalWidthOfAPixel:", &PixHalftoneFilter::setFractionalWidthOfAPixel);
    addDistortion<PixPolkaDotFilter>(registry, "PixPolkaDotFilter", AspectRatio)
        .set("setFractionalWidthOfAPixel:", &PixPolkaDotFilter::setFractionalWidthOfAPixel)
        .set("setDotScaling:", &PixPolkaDotFilter::setDotScaling);
}

} // namespace zm
