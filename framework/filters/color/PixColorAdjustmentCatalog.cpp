/*
 * Makes the colour adjustment filters available by name to the pipeline registry, each with its
 * setters under selector-like keys such as "setBrightness:". Most setters are bound directly to
 * member functions. Some keys carry a text that describes their arguments. The levels filter's
 * overloaded setters get four pairs of keys from one helper. The invert, false colour and
 * grayscale filters are registered with no settings, and the HSB filter also gets a "reset"
 * action.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/filters/color/PixChromaKeyFilter.h"
#include "framework/filters/color/PixColorInvertFilter.h"
#include "framework/filters/color/PixColorMatrixFilter.h"
#include "framework/filters/color/PixContrastFilter.h"
#include "framework/filters/color/PixExposureFilter.h"
#include "framework/filters/color/PixFalseColorFilter.h"
#include "framework/filters/color/PixGammaFilter.h"
#include "framework/filters/color/PixGrayscaleFilter.h"
#include "framework/filters/color/PixHSBFilter.h"
#include "framework/filters/color/PixHazeFilter.h"
#include "framework/filters/color/PixHighlightShadowFilter.h"
#include "framework/filters/color/PixHueFilter.h"
#include "framework/filters/color/PixLevelsFilter.h"
#include "framework/filters/color/PixLuminanceThresholdFilter.h"
#include "framework/filters/color/PixMonochromeFilter.h"
#include "framework/filters/color/PixOpacityFilter.h"
#include "framework/filters/color/PixRGBFilter.h"
#include "framework/filters/color/PixSaturationFilter.h"
#include "framework/filters/color/PixSepiaFilter.h"
#include "framework/filters/color/PixWhiteBalanceFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

namespace {

using Levels = std::array<float, 3>;
using LevelsWithOutput = std::array<float, 5>;

// Descriptions of the arguments for the levels keys, shared by all four channels' registrations:
// three values, or five with the output's black and white points.
const PixFilterRegistry::Taking kLevels{"the input's black point, the middle tones' gamma and the white point"};
const PixFilterRegistry::Taking kLevelsWithOutput{
    "the input's black point, the middle tones' gamma, the white point, and the output's black and white points"};

// The levels of all channels or of one, with the output points or without.
void addLevels(PixFilterRegistry::Registration<PixLevelsFilter>& levels, const std::string& channel,
               void (PixLevelsFilter::*three)(GLfloat, GLfloat, GLfloat),
               void (PixLevelsFilter::*five)(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat)) {
    // Builds the key names from the channel. For example, "Red" gives "setRedMin:gamma:max:" and
    // "setRedMin:gamma:max:minOut:maxOut:", and "" gives "setMin:gamma:max:". Each lambda captures
    // its member pointer by value and spreads the array's elements, in order, into the call.
    levels
        .set<Levels>("set" + channel + "Min:gamma:max:",
                     [three](PixLevelsFilter& filter, Levels v) { (filter.*three)(v[0], v[1], v[2]); }, kLevels)
        .set<LevelsWithOutput>("set" + channel + "Min:gamma:max:minOut:maxOut:",
                               [five](PixLevelsFilter& filter, LevelsWithOutput v) {
                                   (filter.*five)(v[0], v[1], v[2], v[3], v[4]);
                               },
                               kLevelsWithOutput);
}

} // namespace

// A filter's colours other than the chroma key's (the false colours, the monochrome tint) keep their
// first settings.
void registerColorAdjustmentFilters(PixFilterRegistry& registry) {
    // Each add names the type and its key. The returned registration is chained, so several
    // setters hang off one filter.
    registry.add<PixBrightnessFilter>("PixBrightnessFilter").set("setBrightness:", &PixBrightnessFilter::setBrightness);
    // The key for the colour takes three values, but it is bound to setColorToReplace, which takes
    // them as one vector, not to setColorToReplaceRed.
    registry.add<PixChromaKeyFilter>("PixChromaKeyFilter")
        .set("setThresholdSensitivity:", &PixChromaKeyFilter::setThresholdSensitivity)
        .set("setSmoothing:", &PixChromaKeyFilter::setSmoothing)
        .set("setColorToReplaceRed:green:blue:", &PixChromaKeyFilter::setColorToReplace,
             {"the key colour's red, green and blue, 0 to 1"});
    // Registered without setters: the filter runs with its initial settings only.
    registry.add<PixColorInvertFilter>("PixColorInvertFilter");
    registry.add<PixColorMatrixFilter>("PixColorMatrixFilter")
        .set("setColorMatrix:", &PixColorMatrixFilter::setColorMatrix,
             {"the rows that make red, green, blue and alpha, each of the input's red, green, blue and alpha"})
        .set("setIntensity:", &PixColorMatrixFilter::setIntensity);
    registry.add<PixContrastFilter>("PixContrastFilter").set("setContrast:", &PixContrastFilter::setContrast);
    registry.add<PixExposureFilter>("PixExposureFilter").set("setExposure:", &PixExposureFilter::setExposure);
    registry.add<PixFalseColorFilter>("PixFalseColorFilter");
    registry.add<PixGammaFilter>("PixGammaFilter").set("setGamma:", &PixGammaFilter::setGamma);
    registry.add<PixGrayscaleFilter>("PixGrayscaleFilter");
    // rotateHue and the two adjust calls feed one shared matrix, and "reset" takes it back, so the
    // order in which a configuration gives them matters.
    registry.add<PixHSBFilter>("PixHSBFilter")
        .set("rotateHue:", &PixHSBFilter::rotateHue)
        .set("adjustSaturation:", &PixHSBFilter::adjustSaturation)
        .set("adjustBrightness:", &PixHSBFilter::adjustBrightness)
        .set("setIntensity:", &PixHSBFilter::setIntensity)
        .action("reset", &PixHSBFilter::reset);
    registry.add<PixHazeFilter>("PixHazeFilter")
        .set("setDistance:", &PixHazeFilter::setDistance)
        .set("setSlope:", &PixHazeFilter::setSlope);
    registry.add<PixHighlightShadowFilter>("PixHighlightShadowFilter")
        .set("setShadows:", &PixHighlightShadowFilter::setShadows)
        .set("setHighlights:", &PixHighlightShadowFilter::setHighlights);
    registry.add<PixHueFilter>("PixHueFilter").set("setHue:", &PixHueFilter::setHue);
    // The registration is kept in a variable, not chained, because four addLevels calls each add
    // to it.
    auto levels = registry.add<PixLevelsFilter>("PixLevelsFilter");
    using Set3 = void (PixLevelsFilter::*)(GLfloat, GLfloat, GLfloat);
    using Set5 = void (PixLevelsFilter::*)(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat);
    // setMin and the channel variants are overloaded on three and five floats. The Set3 and Set5
    // casts pick each overload, since the address of an overloaded function has no type without
    // one.
    addLevels(levels, "", Set3(&PixLevelsFilter::setMin), Set5(&PixLevelsFilter::setMin));
    addLevels(levels, "Red", Set3(&PixLevelsFilter::setRedMin), Set5(&PixLevelsFilter::setRedMin));
    addLevels(levels, "Green", Set3(&PixLevelsFilter::setGreenMin), Set5(&PixLevelsFilter::setGreenMin));
    addLevels(levels, "Blue", Set3(&PixLevelsFilter::setBlueMin), Set5(&PixLevelsFilter::setBlueMin));
    registry.add<PixLuminanceThresholdFilter>("PixLuminanceThresholdFilter")
        .set("setThreshold:", &PixLuminanceThresholdFilter::setThreshold);
    registry.add<PixMonochromeFilter>("PixMonochromeFilter").set("setIntensity:", &PixMonochromeFilter::setIntensity);
    registry.add<PixOpacityFilter>("PixOpacityFilter").set("setOpacity:", &PixOpacityFilter::setOpacity);
    registry.add<PixRGBFilter>("PixRGBFilter")
        .set("setRed:", &PixRGBFilter::setRed)
        .set("setGreen:", &PixRGBFilter::setGreen)
        .set("setBlue:", &PixRGBFilter::setBlue);
    registry.add<PixSaturationFilter>("PixSaturationFilter").set("setSaturation:", &PixSaturationFilter::setSaturation);
    registry.add<PixSepiaFilter>("PixSepiaFilter").set("setIntensity:", &PixSepiaFilter::setIntensity);
    registry.add<PixWhiteBalanceFilter>("PixWhiteBalanceFilter")
        .set("setTemperature:", &PixWhiteBalanceFilter::setTemperature)
        .set("setTint:", &PixWhiteBalanceFilter::setTint);
}

} // namespace zm
