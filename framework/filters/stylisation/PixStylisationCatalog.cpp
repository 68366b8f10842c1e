/*
 * Registers each stylisation filter under its class name, together with the setters that can be
 * called by name. Each setter name ends in a colon and points to the member function that receives
 * the value.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/stylisation/PixBloomFilter.h"
#include "framework/filters/stylisation/PixCGAColorspaceFilter.h"
#include "framework/filters/stylisation/PixCrosshatchFilter.h"
#include "framework/filters/stylisation/PixKuwaharaFilter.h"
#include "framework/filters/stylisation/PixKuwaharaRadius3Filter.h"
#include "framework/filters/stylisation/PixMosaicFilter.h"
#include "framework/filters/stylisation/PixPosterizeFilter.h"
#include "framework/filters/stylisation/PixSketchFilter.h"
#include "framework/filters/stylisation/PixSmoothToonFilter.h"
#include "framework/filters/stylisation/PixThresholdSketchFilter.h"
#include "framework/filters/stylisation/PixToonFilter.h"
#include "framework/filters/stylisation/PixVignetteFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

// The vignette's colour and the mosaic's tile sizes keep their first settings.
void registerStylisationFilters(PixFilterRegistry& registry) {
    registry.add<PixToonFilter>("PixToonFilter")
        .set("setTexelWidth:", &PixToonFilter::setTexelWidth)
        .set("setTexelHeight:", &PixToonFilter::setTexelHeight)
        .set("setThreshold:", &PixToonFilter::setThreshold)
        .set("setQuantizationLevels:", &PixToonFilter::setQuantizationLevels);
    // Only the blur size goes to the blur. The other four settings are forwarded to the inner toon
    // filter.
    registry.add<PixSmoothToonFilter>("PixSmoothToonFilter")
        .set("setBlurSize:", &PixSmoothToonFilter::setBlurSize)
        .set("setTexelWidth:", &PixSmoothToonFilter::setTexelWidth)
        .set("setTexelHeight:", &PixSmoothToonFilter::setTexelHeight)
        .set("setThreshold:", &PixSmoothToonFilter::setThreshold)
        .set("setQuantizationLevels:", &PixSmoothToonFilter::setQuantizationLevels);
    registry.add<PixSketchFilter>("PixSketchFilter")
        .set("setTexelWidth:", &PixSketchFilter::setTexelWidth)
        .set("setTexelHeight:", &PixSketchFilter::setTexelHeight)
        .set("setEdgeStrength:", &PixSketchFilter::setEdgeStrength);
    // Takes the same settings as the sketch filter plus a threshold.
    registry.add<PixThresholdSketchFilter>("PixThresholdSketchFilter")
        .set("setTexelWidth:", &PixThresholdSketchFilter::setTexelWidth)
        .set("setTexelHeight:", &PixThresholdSketchFilter::setTexelHeight)
        .set("setEdgeStrength:", &PixThresholdSketchFilter::setEdgeStrength)
        .set("setThreshold:", &PixThresholdSketchFilter::setThreshold);
    // The radius is held to 16 by the setter.
    registry.add<PixKuwaharaFilter>("PixKuwaharaFilter").set("setRadius:", &PixKuwaharaFilter::setRadius);
    // This filter and the two below registered without setters have fixed shaders, so they have
    // nothing to set.
    registry.add<PixKuwaharaRadius3Filter>("PixKuwaharaRadius3Filter");
    registry.add<PixPosterizeFilter>("PixPosterizeFilter").set("setColorLevels:", &PixPosterizeFilter::setColorLevels);
    // The spacing is raised to at least one pixel of the input's width when it is set.
    registry.add<PixCrosshatchFilter>("PixCrosshatchFilter")
        .set("setCrossHatchSpacing:", &PixCrosshatchFilter::setCrossHatchSpacing)
        .set("setLineWidth:", &PixCrosshatchFilter::setLineWidth);
    registry.add<PixCGAColorspaceFilter>("PixCGAColorspaceFilter");
    registry.add<PixVignetteFilter>("PixVignetteFilter")
        .set("setVignetteCenter:", &PixVignetteFilter::setVignetteCenter)
        .set("setVignetteStart:", &PixVignetteFilter::setVignetteStart)
        .set("setVignetteEnd:", &PixVignetteFilter::setVignetteEnd);
    registry.add<PixBloomFilter>("PixBloomFilter");
    // setTileSet returns a status. A tile set that cannot be read keeps the previous tiles.
    registry.add<PixMosaicFilter>("PixMosaicFilter")
        .set("setTileSet:", &PixMosaicFilter::setTileSet)
        .set("setNumTiles:", &PixMosaicFilter::setNumTiles)
        .set("setColorOn:", &PixMosaicFilter::setColorOn);
}

} // namespace zm
