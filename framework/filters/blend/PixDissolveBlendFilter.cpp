/*
 * Builds the dissolve by giving the mix blend base its expression: mixturePercent 0.25 takes 0.75
 * of the base and 0.25 of the overlay.
 */
#include "framework/filters/blend/PixDissolveBlendFilter.h"

namespace zm {

std::shared_ptr<PixDissolveBlendFilter> PixDissolveBlendFilter::create() {
    return std::shared_ptr<PixDissolveBlendFilter>(new PixDissolveBlendFilter);
}

PixDissolveBlendFilter::PixDissolveBlendFilter()
    : PixMixBlendFilter("mix(base, overlay, mixturePercent)") {}

} // namespace zm
