/*
 * Registers the tone-curve, crop, transform, Lanczos resampling and Poisson blend filters with the
 * registry under their class names, and each settable method under a key. A key may carry a
 * description of its values, a Range that each value must lie in, and a check over all the values
 * that returns a message to refuse them or nullopt to let them pass.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/geometry/PixCropFilter.h"
#include "framework/filters/geometry/PixLanczosResamplingFilter.h"
#include "framework/filters/geometry/PixPoissonBlendFilter.h"
#include "framework/filters/geometry/PixToneCurveFilter.h"
#include "framework/filters/geometry/PixTransformFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

// The resampling filter works at the input's size (a size to force is set in code).
void registerCurveAndGeometryFilters(PixFilterRegistry& registry) {
    registry.add<PixToneCurveFilter>("PixToneCurveFilter")
        .set("setPointsWithACVURL:", &PixToneCurveFilter::setPointsWithACVURL)
        .set("setRgbCompositeControlPoints:", &PixToneCurveFilter::setRgbCompositeControlPoints)
        .set("setRedControlPoints:", &PixToneCurveFilter::setRedControlPoints)
        .set("setGreenControlPoints:", &PixToneCurveFilter::setGreenControlPoints)
        .set("setBlueControlPoints:", &PixToneCurveFilter::setBlueControlPoints)
        .set("setRGBControlPoints:", &PixToneCurveFilter::setRGBControlPoints);
    registry.add<PixCropFilter>("PixCropFilter")
        .set("setCropRegion:", &PixCropFilter::setCropRegion,
             {"the region's left, top, width and height, as fractions of the picture", PixFilterRegistry::Range{0, 1},
              [](const std::vector<float>& region) -> std::optional<std::string> {
                  // Range{0, 1} bounds each value alone; this adds their sums. Left 0.75 with
                  // width 0.5 reaches 1.25 and is refused, though setCropRegion itself would
                  // accept it.
                  if (region[0] + region[2] > 1 || region[1] + region[3] > 1)
                      return "the region reaches past the picture";
                  return std::nullopt;
              }});
    registry.add<PixTransformFilter>("PixTransformFilter")
        .set("setAffineTransform:", &PixTransformFilter::setAffineTransform,
             {"a, b, c, d, tx, ty: a point (x, y) goes to (a x + c y + tx, b x + d y + ty)"})
        .set("setTransform3D:", &PixTransformFilter::setTransform3D,
             {"a 4 x 4 matrix, row by row, that a point (x, y, z, 1) is multiplied by"})
        .set("setIgnoreAspectRatio:", &PixTransformFilter::setIgnoreAspectRatio)
        .set("setAnchorTopLeft:", &PixTransformFilter::setAnchorTopLeft);
    // Registered with no keys.
    registry.add<PixLanczosResamplingFilter>("PixLanczosResamplingFilter");
    // Blends two pictures, so the entry is marked as taking a second one; passes are limited to 0
    // to 64.
    registry.add<PixPoissonBlendFilter>("PixPoissonBlendFilter")
        .set("setMix:", &PixPoissonBlendFilter::setMix)
        .set("setNumIterations:", &PixPoissonBlendFilter::setNumIterations,
             {"how many passes a frame takes", PixFilterRegistry::Range{0, 64}})
        .takesSecondPicture();
}

} // namespace zm
