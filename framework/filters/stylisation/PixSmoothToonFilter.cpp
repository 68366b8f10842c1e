/*
 * Builds the smooth toon filter as a group in which the blur feeds the toon filter. The group's
 * setters pass their values on to the two filters.
 */
#include "framework/filters/stylisation/PixSmoothToonFilter.h"

namespace zm {

std::shared_ptr<PixSmoothToonFilter> PixSmoothToonFilter::create() {
    return std::shared_ptr<PixSmoothToonFilter>(new PixSmoothToonFilter);
}

PixSmoothToonFilter::PixSmoothToonFilter()
    : m_blurFilter(PixGaussianBlurFilter::create())
    , m_toonFilter(PixToonFilter::create()) {
    addFilter(m_blurFilter);
    addFilter(m_toonFilter);
    // Frames enter the group at the blur, and the toon filter sends out the group's output, so the
    // blur must feed the toon filter inside the group.
    m_blurFilter->addTarget(m_toonFilter);
    setInitialFilters({m_blurFilter});
    setTerminalFilter(m_toonFilter);
    // These first values go to the member filters through the group's forwarding setters.
    setBlurSize(0.5f);
    setThreshold(0.2f);
    setQuantizationLevels(10.0f);
}

} // namespace zm
