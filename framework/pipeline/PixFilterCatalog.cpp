/*
 * Builds the framework's shared filter registry once, on first use, by having each filter family
 * add its filters.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

const PixFilterRegistry& PixFilterRegistry::shared() {
    // A function-local static: its initialiser runs once, and every later call returns the same
    // registry.
    static const PixFilterRegistry registry = [] {
        PixFilterRegistry made;
        registerColorAdjustmentFilters(made);
        registerBlurAndMorphologyFilters(made);
        registerBlendAndLookupFilters(made);
        registerCurveAndGeometryFilters(made);
        registerDistortionAndPixellationFilters(made);
        registerEdgeDetectionFilters(made);
        registerStylisationFilters(made);
        registerImageAnalysisFilters(made);
        registerGeneratorAndVoronoiFilters(made);
        return made;
    }();
    return registry;
}

} // namespace zm
