/*
 * Registers the edge-detection filters with a registry by class name, each with the setters a
 * configuration may call, keyed like "setTexelWidth:". addWithTexelSize adds the neighbour steps;
 * addSobelFamilyMember adds edge strength on top of that. Each returns the registration so a
 * caller can chain setters that only one filter has.
 */
#include "framework/pipeline/PixFilterCatalog.h"

#include "framework/filters/edges/PixCannyEdgeDetectionFilter.h"
#include "framework/filters/edges/PixDirectionalNonMaximumSuppressionFilter.h"
#include "framework/filters/edges/PixDirectionalSobelEdgeDetectionFilter.h"
#include "framework/filters/edges/PixNonMaximumSuppressionFilter.h"
#include "framework/filters/edges/PixPrewittEdgeDetectionFilter.h"
#include "framework/filters/edges/PixSobelEdgeDetectionFilter.h"
#include "framework/filters/edges/PixThresholdEdgeDetectionFilter.h"
#include "framework/filters/edges/PixThresholdedNonMaximumSuppressionFilter.h"
#include "framework/filters/edges/PixWeakPixelInclusionFilter.h"
#include "framework/filters/edges/PixXYDerivativeFilter.h"
#include "framework/pipeline/PixFilterRegistry.h"

namespace zm {

namespace {

// A filter with the neighbour steps every member of the family takes.
template <class Filter>
PixFilterRegistry::Registration<Filter> addWithTexelSize(PixFilterRegistry& registry, const std::string& name) {
    // `Filter` must have setTexelWidth and setTexelHeight, or the template does not compile.
    auto registration = registry.add<Filter>(name);
    // set returns something that takes set again, so both setters are chained onto one
    // registration.
    registration.set("setTexelWidth:", &Filter::setTexelWidth).set("setTexelHeight:", &Filter::setTexelHeight);
    return registration;
}

// A member of the Sobel family, which also takes an edge strength.
template <class Filter>
PixFilterRegistry::Registration<Filter> addSobelFamilyMember(PixFilterRegistry& registry, const std::string& name) {
    // Builds on addWithTexelSize, so a Sobel family member gets all three setters.
    auto registration = addWithTexelSize<Filter>(registry, name);
    registration.set("setEdgeStrength:", &Filter::setEdgeStrength);
    return registration;
}

} // namespace

// A configuration makes the thresholded suppression filter in its plain colour space.
void registerEdgeDetectionFilters(PixFilterRegistry& registry) {
    // The four filters whose shaders take an edge strength; the threshold one also takes a
    // threshold.
    addSobelFamilyMember<PixSobelEdgeDetectionFilter>(registry, "PixSobelEdgeDetectionFilter");
    addSobelFamilyMember<PixPrewittEdgeDetectionFilter>(registry, "PixPrewittEdgeDetectionFilter");
    addSobelFamilyMember<PixXYDerivativeFilter>(registry, "PixXYDerivativeFilter");
    addSobelFamilyMember<PixThresholdEdgeDetectionFilter>(registry, "PixThresholdEdgeDetectionFilter")
        .set("setThreshold:", &PixThresholdEdgeDetectionFilter::setThreshold);
    // The directional Sobel and the stages after it get the neighbour steps but no edge strength.
    addWithTexelSize<PixDirectionalSobelEdgeDetectionFilter>(registry, "PixDirectionalSobelEdgeDetectionFilter");
    addWithTexelSize<PixDirectionalNonMaximumSuppressionFilter>(registry, "PixDirectionalNonMaximumSuppressionFilter")
        .set("setUpperThreshold:", &PixDirectionalNonMaximumSuppressionFilter::setUpperThreshold)
        .set("setLowerThreshold:", &PixDirectionalNonMaximumSuppressionFilter::setLowerThreshold);
    addWithTexelSize<PixWeakPixelInclusionFilter>(registry, "PixWeakPixelInclusionFilter");
    addWithTexelSize<PixNonMaximumSuppressionFilter>(registry, "PixNonMaximumSuppressionFilter");
    addWithTexelSize<PixThresholdedNonMaximumSuppressionFilter>(registry, "PixThresholdedNonMaximumSuppressionFilter")
        .set("setThreshold:", &PixThresholdedNonMaximumSuppressionFilter::setThreshold);
    // Canny registers with texel steps too, though its setTexelWidth and setTexelHeight reach only
    // the gradient stage inside the group, not the blur or the thinning.
    addWithTexelSize<PixCannyEdgeDetectionFilter>(registry, "PixCannyEdgeDetectionFilter")
        .set("setBlurSize:", &PixCannyEdgeDetectionFilter::setBlurSize)
        .set("setUpperThreshold:", &PixCannyEdgeDetectionFilter::setUpperThreshold)
        .set("setLowerThreshold:", &PixCannyEdgeDetectionFilter::setLowerThreshold);
}

} // namespace zm
