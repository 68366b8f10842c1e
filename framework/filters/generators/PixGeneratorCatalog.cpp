/*
 * Registers the six generator and Voronoi filter classes with a filter registry under their class
 * names, each with the setters it exposes by selector-style name. The line and crosshair
 * generators are marked as giving no picture from their input, with the reason. The Voronoi
 * consumer is marked as taking a second picture. Both Voronoi filters share one size rule,
 * kVoronoiSize, so the diagram and its reader accept the same sizes.
 */
#include "framework/filters/generators/PixCrosshairGenerator.h"
#include "framework/filters/generators/PixJFAVoronoiFilter.h"
#include "framework/filters/generators/PixLineGenerator.h"
#include "framework/filters/generators/PixPerlinNoiseFilter.h"
#include "framework/filters/generators/PixSolidColorGenerator.h"
#include "framework/filters/generators/PixVoronoiConsumerFilter.h"
#include "framework/pipeline/PixFilterCatalog.h"
#include "framework/pipeline/PixFilterRegistry.h"

#include <cmath>

namespace zm {

namespace {

// A Voronoi diagram and its reader measure in one square power of two.
const PixFilterRegistry::Taking kVoronoiSize{
    "the width and height in pixels of the diagram's frame, one power of two", PixFilterRegistry::Range{1, 4096},
    [](const std::vector<float>& size) -> std::optional<std::string> {
        // A size passes only when both sides are equal and the width survives rounding down to a
        // power of two: 300 gives log2 about 8.23, floor 8, exp2 256, which differs and is
        // rejected, while 256 gives 8 and back 256.
        if (size[0] != size[1] || std::exp2(std::floor(std::log2(size[0]))) != size[0])
            return "the size is not one power of two both ways";
        return std::nullopt;
    }};

} // namespace

// A solid colour generator keeps its first colour.
void registerGeneratorAndVoronoiFilters(PixFilterRegistry& registry) {
    registry.add<PixSolidColorGenerator>("PixSolidColorGenerator")
        .set("setUseExistingAlpha:", &PixSolidColorGenerator::setUseExistingAlpha);
    registry.add<PixLineGenerator>("PixLineGenerator")
        .set("setLineWidth:", &PixLineGenerator::setLineWidth)
        .givesNoPicture("it draws the lines that code gives it, not the frames it receives");
    registry.add<PixCrosshairGenerator>("PixCrosshairGenerator")
        .set("setCrosshairWidth:", &PixCrosshairGenerator::setCrosshairWidth)
        .givesNoPicture("it draws the crosshairs that code gives it, not the frames it receives");
    registry.add<PixPerlinNoiseFilter>("PixPerlinNoiseFilter").set("setScale:", &PixPerlinNoiseFilter::setScale);
    registry.add<PixJFAVoronoiFilter>("PixJFAVoronoiFilter")
        .set("setSizeInPixels:", &PixJFAVoronoiFilter::setSizeInPixels, kVoronoiSize);
    registry.add<PixVoronoiConsumerFilter>("PixVoronoiConsumerFilter")
        .set("setSizeInPixels:", &PixVoronoiConsumerFilter::setSizeInPixels, kVoronoiSize)
        .takesSecondPicture();
}

} // namespace zm
