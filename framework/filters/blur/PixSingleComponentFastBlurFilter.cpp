/*
 * Sets up the fast blur to work on the red channel as luminance, by passing RedAsLuminance to its
 * base.
 */
#include "framework/filters/blur/PixSingleComponentFastBlurFilter.h"

namespace zm {

std::shared_ptr<PixSingleComponentFastBlurFilter> PixSingleComponentFastBlurFilter::create() {
    return std::shared_ptr<PixSingleComponentFastBlurFilter>(new PixSingleComponentFastBlurFilter);
}

PixSingleComponentFastBlurFilter::PixSingleComponentFastBlurFilter()
    : PixFastBlurFilter(PixBlurredChannels::RedAsLuminance) {}

} // namespace zm
