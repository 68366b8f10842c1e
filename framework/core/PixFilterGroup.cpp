/*
 * Forwards a group's two sides to its members: whatever a source tells the group as a target goes
 * to the initial filters, and whatever is asked of it as a source goes to the terminal filter, so
 * targets added to the group are kept by that filter. Forced sizes go to every registered member
 * instead. For each frame, newFrameReadyAtTime sets a retain count to the number of initial
 * filters and textureNoLongerNeededForTarget counts it down, so the delegate stored by
 * setTextureDelegate hears only when the count reaches zero. The members and the initial and
 * terminal filters must be set before these calls; with none set, the output calls do nothing or
 * return empty values.
 */
#include "framework/core/PixFilterGroup.h"

#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixFilterGroup> PixFilterGroup::create() {
    // The constructor is protected, which std::make_shared cannot reach, so the group is built
    // with new and wrapped here.
    return std::shared_ptr<PixFilterGroup>(new PixFilterGroup);
}

void PixFilterGroup::addFilter(std::shared_ptr<PixFilterNode> newFilter) {
    // Duplicates are not checked: a member added twice is in the list twice and is forced to a
    // size twice.
    m_filters.push_back(std::move(newFilter));
}

std::shared_ptr<PixFilterNode> PixFilterGroup::filterAtIndex(std::size_t filterIndex) const {
    // An index past the end gives nullptr rather than throwing; with two members, index 2 returns
    // nullptr.
    return filterIndex < m_filters.size() ? m_filters[filterIndex] : nullptr;
}

// Output side

void PixFilterGroup::addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) {
    // Without a terminal filter the target is dropped, not kept: setting a terminal filter
    // afterwards does not carry it over.
    if (m_terminalFilter)
        m_terminalFilter->addTarget(newTarget, textureLocation);
}

void PixFilterGroup::removeTarget(const std::shared_ptr<PixInput>& targetToRemove) {
    if (m_terminalFilter)
        m_terminalFilter->removeTarget(targetToRemove);
}

void PixFilterGroup::removeAllTargets() {
    if (m_terminalFilter)
        m_terminalFilter->removeAllTargets();
}

void PixFilterGroup::setTargetToIgnoreForUpdates(PixInput* target) {
    if (m_terminalFilter)
        m_terminalFilter->setTargetToIgnoreForUpdates(target);
}

void PixFilterGroup::setFrameProcessingCompletionBlock(FrameProcessingCompletionBlock block) {
    // With no terminal filter the block is discarded.
    if (m_terminalFilter)
        m_terminalFilter->setFrameProcessingCompletionBlock(std::move(block));
}

gl::RgbaImage PixFilterGroup::newImageFromCurrentlyProcessedOutput() {
    return m_terminalFilter ? m_terminalFilter->newImageFromCurrentlyProcessedOutput() : gl::RgbaImage{};
}

core::Size PixFilterGroup::outputFrameSize() const {
    return m_terminalFilter ? m_terminalFilter->outputFrameSize() : core::Size{};
}

bool PixFilterGroup::hasProcessedFrame() const {
    return m_terminalFilter && m_terminalFilter->hasProcessedFrame();
}

void PixFilterGroup::prepareForImageCapture() {
    if (m_terminalFilter)
        m_terminalFilter->prepareForImageCapture();
}

void PixFilterGroup::forceProcessingAtSize(core::Size frameSize) {
    // Unlike the input calls, these loop over m_filters, so a member fed from outside the group is
    // forced too.
    for (const auto& filter : m_filters)
        filter->forceProcessingAtSize(frameSize);
}

void PixFilterGroup::forceProcessingAtSizeRespectingAspectRatio(core::Size frameSize) {
    for (const auto& filter : m_filters)
        filter->forceProcessingAtSizeRespectingAspectRatio(frameSize);
}

void PixFilterGroup::textureNoLongerNeededForTarget(PixInput*) {
    // Counted down from the number of initial filters at each frame: the source hears of the last one.
    if (m_outputTextureRetainCount == 0)
        return;
    // The zero check before the decrement keeps an extra release, whether before any frame or
    // after the count has already run out, from wrapping the unsigned count. The source is told
    // only on the step from one to zero, and only if a delegate was given.
    if (--m_outputTextureRetainCount == 0 && m_firstTextureDelegate)
        m_firstTextureDelegate->textureNoLongerNeededForTarget(this);
}

// Input side

void PixFilterGroup::newFrameReadyAtTime(PixFrameTime frameTime, int textureIndex) {
    // Reset at every frame, before any initial filter is told, since one may give the texture back
    // while the loop is still running. With no initial filters the count is zero and the frame
    // goes nowhere.
    m_outputTextureRetainCount = static_cast<unsigned>(m_initialFilters.size());
    for (const auto& filter : m_initialFilters) {
        // Compared as shared pointers, so only that exact object is skipped; it still gets the
        // texture, size and rotation from the loops below.
        if (filter != m_inputFilterToIgnoreForUpdates)
            filter->newFrameReadyAtTime(frameTime, textureIndex);
    }
}

void PixFilterGroup::setInputTexture(GLuint newInputTexture, int textureIndex) {
    for (const auto& filter : m_initialFilters)
        filter->setInputTexture(newInputTexture, textureIndex);
}

void PixFilterGroup::setTextureDelegate(PixTextureDelegate* newTextureDelegate, int textureIndex) {
    // The group, not the outer delegate, becomes each initial filter's delegate, so their releases
    // pass through textureNoLongerNeededForTarget and are counted before the stored delegate is
    // told.
    m_firstTextureDelegate = newTextureDelegate;
    for (const auto& filter : m_initialFilters)
        filter->setTextureDelegate(this, textureIndex);
}

void PixFilterGroup::setInputSize(core::Size newSize, int textureIndex) {
    for (const auto& filter : m_initialFilters)
        filter->setInputSize(newSize, textureIndex);
}

void PixFilterGroup::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    for (const auto& filter : m_initialFilters)
        filter->setInputRotation(newInputRotation, textureIndex);
}

void PixFilterGroup::endProcessing() {
    for (const auto& filter : m_initialFilters)
        filter->endProcessing();
}

void PixFilterGroup::conserveMemoryForNextFrame() {
    for (const auto& filter : m_initialFilters)
        filter->conserveMemoryForNextFrame();
}

bool PixFilterGroup::wantsMonochromeInput() const {
    for (const auto& filter : m_initialFilters) {
        if (!filter->wantsMonochromeInput())
            return false;
    }
    // Reached when no initial filter refused, so an empty list gives true.
    return true;
}

void PixFilterGroup::setCurrentlyReceivingMonochromeInput(bool newValue) {
    for (const auto& filter : m_initialFilters)
        filter->setCurrentlyReceivingMonochromeInput(newValue);
}

void PixFilterGroup::destroyFilterFBO() {
    for (const auto& filter : m_initialFilters)
        filter->destroyFilterFBO();
}

} // namespace zm
