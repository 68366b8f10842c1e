/*
 * Keeps a source's ordered target list, with each target's slot in a parallel vector, and the one
 * output texture it hands out. Changing or copying the list, and creating or deleting the texture,
 * go through runSynchronouslyOnContextQueue, so a caller on any thread waits while the work runs
 * on the processing queue. Attaching gives a target the output texture and this object as its
 * texture delegate; detaching undoes both in a fixed order. Read-back, forced sizes and cleanup
 * here are defaults that do nothing or return empty, for sources to override. The oriented image
 * path turns the read pixels upright through PixImageAsSeen.
 */
#include "framework/core/PixOutput.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixAudioEncodingTarget.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"

#include <algorithm>

namespace zm {

// Every target is detached before the texture goes, so no target keeps this object as its
// delegate. The qualified calls name this class's own versions, which is also what a call made
// from a destructor reaches.
PixOutput::~PixOutput() {
    PixOutput::removeAllTargets();
    PixOutput::deleteOutputTexture();
}

void PixOutput::setInputTextureForTarget(PixInput& target, int textureIndex) {
    target.setInputTexture(textureForOutput(), textureIndex);
}

// Reads m_targets directly, without queueing, so the caller must already be on the processing
// queue.
void PixOutput::notifyTargetsAboutNewOutputTexture() {
    for (std::size_t position = 0; position < m_targets.size(); ++position)
        setInputTextureForTarget(*m_targets[position], textureIndexOfTarget(position));
}

// The list is copied on the queue, so the caller gets a snapshot that later adds and removes do
// not change.
std::vector<std::shared_ptr<PixInput>> PixOutput::targets() const {
    std::vector<std::shared_ptr<PixInput>> copy;
    runSynchronouslyOnContextQueue([&] { copy = m_targets; });
    return copy;
}

// The slot is asked of the target before anything is queued. A target that asks to be ignored
// becomes the single ignored target and replaces any earlier one.
void PixOutput::addTarget(const std::shared_ptr<PixInput>& newTarget) {
    if (!newTarget)
        return;
    addTarget(newTarget, newTarget->nextAvailableTextureIndex());
    if (newTarget->shouldIgnoreUpdatesToThisTarget())
        setTargetToIgnoreForUpdates(newTarget.get());
}

void PixOutput::setTargetToIgnoreForUpdates(PixInput* target) {
    runSynchronouslyOnContextQueue([&] { m_targetToIgnoreForUpdates = target; });
}

void PixOutput::addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) {
    if (!newTarget)
        return;
    // Asked outside the queue, as PixInput allows for this question.
    const bool wantsMonochrome = newTarget->wantsMonochromeInput();
    runSynchronouslyOnContextQueue([&] {
        // A target already in the list keeps its first slot, and nothing is handed over to it
        // again.
        if (std::find(m_targets.begin(), m_targets.end(), newTarget) != m_targets.end())
            return;
        // The texture and the delegate reach the target before it joins the list that frame pushes
        // walk.
        setInputTextureForTarget(*newTarget, textureLocation);
        newTarget->setTextureDelegate(this, textureLocation);
        m_targets.push_back(newTarget);
        m_targetTextureIndices.push_back(textureLocation);
        // This flag only falls: a single target that does not want monochrome keeps it false until
        // removeAllTargets resets it, and removeTarget leaves it as it is.
        m_allTargetsWantMonochromeData = m_allTargetsWantMonochromeData && wantsMonochrome;
    });
}

void PixOutput::removeTarget(const std::shared_ptr<PixInput>& targetToRemove) {
    if (!targetToRemove)
        return;
    runSynchronouslyOnContextQueue([&] {
        const auto found = std::find(m_targets.begin(), m_targets.end(), targetToRemove);
        if (found == m_targets.end())
            return;
        // Cleared here so the raw pointer never outlives the target's place in the list.
        if (m_targetToIgnoreForUpdates == targetToRemove.get())
            m_targetToIgnoreForUpdates = nullptr;
        // The position is taken before anything is erased, so both parallel vectors lose the same
        // entry.
        const auto position = found - m_targets.begin();
        detach(*targetToRemove, m_targetTextureIndices[position]);
        m_targetTextureIndices.erase(m_targetTextureIndices.begin() + position);
        m_targets.erase(found);
        // The stream is ended only after the target has left the list, and only in this path;
        // removeAllTargets never ends streams.
        targetToRemove->endProcessing();
    });
}

void PixOutput::removeAllTargets() {
    runSynchronouslyOnContextQueue([&] {
        for (std::size_t position = 0; position < m_targets.size(); ++position)
            detach(*m_targets[position], textureIndexOfTarget(position));
        m_targets.clear();
        m_targetTextureIndices.clear();
        m_allTargetsWantMonochromeData = true;
        // The ignored target was one of these; a later target at the same address must not inherit it.
        m_targetToIgnoreForUpdates = nullptr;
    });
}

// Targets see these calls in exactly this order: texture 0, zero size, null delegate, no rotation.
void PixOutput::detach(PixInput& target, int textureIndex) {
    target.setInputTexture(0, textureIndex);
    target.setInputSize({}, textureIndex);
    target.setTextureDelegate(nullptr, textureIndex);
    target.setInputRotation(PixInputRotationNone, textureIndex);
}

// By default this does nothing; a source that processes at a forced size overrides it.
void PixOutput::forceProcessingAtSize(core::Size) {}

void PixOutput::forceProcessingAtSizeRespectingAspectRatio(core::Size) {}

// By default this only logs; a source that has an image to free overrides it.
void PixOutput::cleanupOutputImage() {
    core::log(core::LogLevel::Warning, "WARNING: Undefined image cleanup");
}

// By default there is nothing to read, so both image paths below give nullptr.
gl::RgbaImage PixOutput::newImageFromCurrentlyProcessedOutput() {
    return {};
}

gl::RgbaImage PixOutput::newImageFromCurrentlyProcessedOutputWithOrientation(ImageOrientation) {
    return newImageFromCurrentlyProcessedOutput();
}

std::shared_ptr<const gfx::Image> PixOutput::imageFromCurrentlyProcessedOutput() {
    return imageFromCurrentlyProcessedOutputWithOrientation(ImageOrientationUp);
}

std::shared_ptr<const gfx::Image>
PixOutput::imageFromCurrentlyProcessedOutputWithOrientation(ImageOrientation imageOrientation) {
    // Example: a 3 x 2 read-back taken with Left becomes a 2 x 3 image.
    const gl::RgbaImage pixels = PixImageAsSeen(
        newImageFromCurrentlyProcessedOutputWithOrientation(imageOrientation), imageOrientation);
    if (pixels.empty())
        return nullptr;
    // The row stride is four bytes per pixel with no padding, which is the layout PixImageAsSeen
    // writes.
    return gfx::Image::fromPixels(pixels.bytes, pixels.width, pixels.height, pixels.width * 4,
                                  gfx::PixelLayout::StraightRGBA, 1.0f);
}

void PixOutput::conserveMemoryForNextFrame() {
    runSynchronouslyOnContextQueue([&] {
        // The flag is set on this source, and the request goes on to every target except the
        // ignored one, so the whole chain below conserves memory.
        m_shouldConserveMemoryForNextFrame = true;
        for (const auto& target : m_targets) {
            if (target.get() != m_targetToIgnoreForUpdates)
                target->conserveMemoryForNextFrame();
        }
    });
}

void PixOutput::textureNoLongerNeededForTarget(PixInput*) {
    // A source that never counted its readers (a still image) keeps its texture.
    if (m_outputTextureRetainCount == 0)
        return;
    // Each target that finishes lowers the count, and the last one frees the image. Example: with
    // two readers the count is 2; the first call leaves 1, and the second reaches 0 and runs
    // cleanupOutputImage.
    if (--m_outputTextureRetainCount == 0)
        cleanupOutputImage();
}

void PixOutput::setFrameProcessingCompletionBlock(FrameProcessingCompletionBlock block) {
    runSynchronouslyOnContextQueue([&] { m_frameProcessingCompletionBlock = std::move(block); });
}

void PixOutput::setAudioEncodingTarget(std::shared_ptr<PixAudioEncodingTarget> newValue) {
    // Unlike the other setters, this one is not queued.
    m_audioEncodingTarget = std::move(newValue);
    if (m_audioEncodingTarget && !m_audioEncodingTarget->hasAudioTrack())
        m_audioEncodingTarget->setHasAudioTrack(true);
}

// The options take effect only when a texture is next created, because
// initializeOutputTextureIfNeeded reads them only at that point.
void PixOutput::setOutputTextureOptions(const GPUTextureOptions& options) {
    runSynchronouslyOnContextQueue([&] { m_outputTextureOptions = options; });
}

void PixOutput::initializeOutputTextureIfNeeded() {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // An existing texture keeps its old parameters, even if the options have changed since it
        // was made.
        if (m_outputTexture)
            return;
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &m_outputTexture);
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        static_cast<GLint>(m_outputTextureOptions.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        static_cast<GLint>(m_outputTextureOptions.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_outputTextureOptions.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_outputTextureOptions.wrapT));
        // Leaves texture unit 0 with nothing bound once the parameters are set.
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void PixOutput::deleteOutputTexture() {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        if (m_outputTexture) {
            glDeleteTextures(1, &m_outputTexture);
            // Reset to 0, so a repeated call does nothing and the next
            // initializeOutputTextureIfNeeded makes a fresh texture.
            m_outputTexture = 0;
        }
    });
}

} // namespace zm
