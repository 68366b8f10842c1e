/*
 * Registers the blur, sharpen, edge and morphology filters by name. Each registration carries the
 * setters a pipeline description may call and, where one is given, a description and an allowed
 * range for the value. Helpers group the setters a family shares: the separable blurs' size and
 * two spacings, and the morphology filters' radius initialiser plus, for some of them, the
 * spacings. registerBlurAndMorphologyFilters is the entry point that applies them all.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/blur/Pix3x3ConvolutionFilter.h"
#include "framework/filters/blur/PixBilateralFilter.h"
#include "framework/filters/blur/PixBoxBlurFilter.h"
#include "framework/filters/blur/PixEmbossFilter.h"
#include "framework/filters/blur/PixFastBlurFilter.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/filters/blur/PixGaussianBlurPositionFilter.h"
#include "framework/filters/blur/PixGaussianSelectiveBlurFilter.h"
#include "framework/filters/blur/PixLaplacianFilter.h"
#include "framework/filters/blur/PixMedianFilter.h"
#include "framework/filters/blur/PixMorphologyGroups.h"
#include "framework/filters/blur/PixMotionBlurFilter.h"
#include "framework/filters/blur/PixSharpenFilter.h"
#include "framework/filters/blur/PixSingleComponentFastBlurFilter.h"
#include "framework/filters/blur/PixSingleComponentGaussianBlurFilter.h"
#include "framework/filters/blur/PixTiltShiftFilter.h"
#include "framework/filters/blur/PixUnsharpMaskFilter.h"
#include "framework/filters/blur/PixZoomBlurFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

namespace {

// A blur of two passes: its size and both spacings.
template <class Filter>
PixFilterRegistry::Registration<Filter> addSeparableBlur(PixFilterRegistry& registry, const std::string& name) {
    // The registration is held by value and returned after the shared setters are chained on. This
    // lets a caller append filter-specific setters, as the fast blurs do with setBlurPasses.
    auto registration = registry.add<Filter>(name);
    registration.set("setBlurSize:", &Filter::setBlurSize)
        .set("setVerticalTexelSpacing:", &Filter::setVerticalTexelSpacing)
        .set("setHorizontalTexelSpacing:", &Filter::setHorizontalTexelSpacing);
    return registration;
}

// Each pass over the picture is a draw: enough for any blur, not so many that a picture takes minutes.
const PixFilterRegistry::Taking kBlurPasses{"how many times the blur runs", PixFilterRegistry::Range{0, 64}};

// A morphology filter or pair, made with its radius.
template <class Filter>
PixFilterRegistry::Registration<Filter> addMorphology(PixFilterRegistry& registry, const std::string& name) {
    // The radius goes through an initialiser, not a setter, and is limited to 1 to 4. `template`
    // is required because initialiser is a member template called through a dependent type.
    auto registration = registry.add<Filter>(name);
    registration.template initialiser<unsigned>(
        "initWithRadius:", {"the square's reach in pixels each way", PixFilterRegistry::Range{1, 4}});
    return registration;
}

// The radius registration plus both spacings. The RGB opening and closing filters, registered last
// below, get the radius alone.
template <class Filter> void addSpacedMorphology(PixFilterRegistry& registry, const std::string& name) {
    addMorphology<Filter>(registry, name)
        .set("setVerticalTexelSpacing:", &Filter::setVerticalTexelSpacing)
        .set("setHorizontalTexelSpacing:", &Filter::setHorizontalTexelSpacing);
}

} // namespace

void registerBlurAndMorphologyFilters(PixFilterRegistry& registry) {
    // The plain separable blurs expose only the three shared setters: size, vertical spacing and
    // horizontal spacing.
    addSeparableBlur<PixGaussianBlurFilter>(registry, "PixGaussianBlurFilter");
    addSeparableBlur<PixBoxBlurFilter>(registry, "PixBoxBlurFilter");
    addSeparableBlur<PixSingleComponentGaussianBlurFilter>(registry, "PixSingleComponentGaussianBlurFilter");
    // The fast blurs also take a pass count, which kBlurPasses bounds to 0 to 64.
    addSeparableBlur<PixFastBlurFilter>(registry, "PixFastBlurFilter")
        .set("setBlurPasses:", &PixFastBlurFilter::setBlurPasses, kBlurPasses);
    addSeparableBlur<PixSingleComponentFastBlurFilter>(registry, "PixSingleComponentFastBlurFilter")
        .set("setBlurPasses:", &PixSingleComponentFastBlurFilter::setBlurPasses, kBlurPasses);
    addSeparableBlur<PixBilateralFilter>(registry, "PixBilateralFilter")
        .set("setDistanceNormalizationFactor:", &PixBilateralFilter::setDistanceNormalizationFactor);
    // The position blur adds its circle's centre, radius and aspect ratio to the shared setters.
    addSeparableBlur<PixGaussianBlurPositionFilter>(registry, "PixGaussianBlurPositionFilter")
        .set("setBlurCenter:", &PixGaussianBlurPositionFilter::setBlurCenter)
        .set("setBlurRadius:", &PixGaussianBlurPositionFilter::setBlurRadius)
        .set("setAspectRatio:", &PixGaussianBlurPositionFilter::setAspectRatio);
    // The motion and zoom blurs skip addSeparableBlur. They get the blur size and their own
    // direction or centre, but no spacing setters.
    registry.add<PixMotionBlurFilter>("PixMotionBlurFilter")
        .set("setBlurSize:", &PixMotionBlurFilter::setBlurSize)
        .set("setBlurAngle:", &PixMotionBlurFilter::setBlurAngle);
    registry.add<PixZoomBlurFilter>("PixZoomBlurFilter")
        .set("setBlurSize:", &PixZoomBlurFilter::setBlurSize)
        .set("setBlurCenter:", &PixZoomBlurFilter::setBlurCenter);
    // The selective and tilt-shift blurs list their blur size alongside the settings of the region
    // they leave sharp.
    registry.add<PixGaussianSelectiveBlurFilter>("PixGaussianSelectiveBlurFilter")
        .set("setBlurSize:", &PixGaussianSelectiveBlurFilter::setBlurSize)
        .set("setExcludeCircleRadius:", &PixGaussianSelectiveBlurFilter::setExcludeCircleRadius)
        .set("setExcludeCirclePoint:", &PixGaussianSelectiveBlurFilter::setExcludeCirclePoint)
        .set("setExcludeBlurSize:", &PixGaussianSelectiveBlurFilter::setExcludeBlurSize)
        .set("setAspectRatio:", &PixGaussianSelectiveBlurFilter::setAspectRatio);
    registry.add<PixTiltShiftFilter>("PixTiltShiftFilter")
        .set("setBlurSize:", &PixTiltShiftFilter::setBlurSize)
        .set("setTopFocusLevel:", &PixTiltShiftFilter::setTopFocusLevel)
        .set("setBottomFocusLevel:", &PixTiltShiftFilter::setBottomFocusLevel)
        .set("setFocusFallOffRate:", &PixTiltShiftFilter::setFocusFallOffRate);
    registry.add<PixUnsharpMaskFilter>("PixUnsharpMaskFilter")
        .set("setBlurSize:", &PixUnsharpMaskFilter::setBlurSize)
        .set("setIntensity:", &PixUnsharpMaskFilter::setIntensity);
    // The median and Laplacian filters are registered with no setters.
    registry.add<PixMedianFilter>("PixMedianFilter");
    registry.add<PixSharpenFilter>("PixSharpenFilter").set("setSharpness:", &PixSharpenFilter::setSharpness);
    // The kernel setter carries a description of the matrix layout but no range.
    registry.add<Pix3x3ConvolutionFilter>("Pix3x3ConvolutionFilter")
        .set("setConvolutionKernel:", &Pix3x3ConvolutionFilter::setConvolutionKernel,
             {"the weights of the rows above, through and below the pixel, each left to right"});
    registry.add<PixEmbossFilter>("PixEmbossFilter").set("setIntensity:", &PixEmbossFilter::setIntensity);
    registry.add<PixLaplacianFilter>("PixLaplacianFilter");

    // The dilation, erosion, opening and closing filters, single-channel and RGB alike, take the
    // radius and both spacings. The RGB opening and closing filters take the radius only.
    addSpacedMorphology<PixDilationFilter>(registry, "PixDilationFilter");
    addSpacedMorphology<PixErosionFilter>(registry, "PixErosionFilter");
    addSpacedMorphology<PixRGBDilationFilter>(registry, "PixRGBDilationFilter");
    addSpacedMorphology<PixRGBErosionFilter>(registry, "PixRGBErosionFilter");
    addSpacedMorphology<PixOpeningFilter>(registry, "PixOpeningFilter");
    addSpacedMorphology<PixClosingFilter>(registry, "PixClosingFilter");
    addMorphology<PixRGBOpeningFilter>(registry, "PixRGBOpeningFilter");
    addMorphology<PixRGBClosingFilter>(registry, "PixRGBClosingFilter");
}

} // namespace zm
