/*
 * Turns a view or a bare layer into frames: each update snapshots the layer with the platform
 * renderer at the device scale, uploads the bytes into the output texture on the processing queue,
 * then tells every target its input size and a frame time. Both factories run one update before
 * returning, so the element's clock starts at 0 from its creation.
 */
#include "framework/UI/PixUIElement.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"

#include <cassert>

namespace zm {

std::shared_ptr<PixUIElement> PixUIElement::create(std::shared_ptr<ui::View> inputView) {
    assert(inputView);
    // Aliasing constructor: the layer pointer shares ownership of the view, so the layer stays
    // alive as long as the element holds it.
    std::shared_ptr<ui::Layer> layer(inputView, &inputView->layer());
    std::shared_ptr<PixUIElement> element(new PixUIElement(std::move(inputView), std::move(layer)));
    element->update();
    return element;
}

std::shared_ptr<PixUIElement> PixUIElement::create(std::shared_ptr<ui::Layer> inputLayer) {
    assert(inputLayer);
    std::shared_ptr<PixUIElement> element(new PixUIElement(nullptr, std::move(inputLayer)));
    element->update();
    return element;
}

PixUIElement::PixUIElement(std::shared_ptr<ui::View> inputView, std::shared_ptr<ui::Layer> inputLayer)
    : m_view(std::move(inputView))
    , m_layer(std::move(inputLayer)) {}

core::Size PixUIElement::layerSizeInPixels() const {
    const core::Size points = m_layer->bounds().size;
    // A 4 x 2 point layer at scale 2 gives 8 x 4 pixels.
    const float scale = ui::Device::current().scale;
    return {points.width * scale, points.height * scale};
}

void PixUIElement::update() {
    const double now = core::currentClock()->mediaTime();
    // The first update stamps 0; later ones add the clock time since the previous update, so
    // creating at clock 10, then updating at 10 and at 10.5, stamps 0, 0 and 0.5 seconds.
    m_time = m_time.isValid() ? PixFrameTime::seconds(m_time.inSeconds() + (now - m_actualTimeOfLastUpdate))
                              : PixFrameTime::seconds(0);
    m_actualTimeOfLastUpdate = now;

    // Drawn here, where views live; the picture is top row first, as textures are uploaded.
    const auto picture = ui::Renderer::snapshot(*m_layer, ui::Device::current().scale);
    const gfx::Bitmap* pixels = picture ? &picture->bitmap() : nullptr;
    const core::Size size = pixels ? core::Size{float(pixels->width()), float(pixels->height())} : core::Size{};

    initializeOutputTextureIfNeeded();
    runSynchronouslyOnContextQueue([&] {
        // Without a usable context or a picture, nothing is uploaded and no target is told of a
        // frame.
        if (!PixContext::useImageProcessingContext() || !pixels)
            return;
        assert(pixels->bytesPerRow() == pixels->width() * 4);
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels->width(), pixels->height(), 0, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, pixels->bytes());
        glBindTexture(GL_TEXTURE_2D, 0);

        // Iterates copies of both target lists, which share positions, so the loop works on a
        // fixed snapshot.
        const auto targets = m_targets;
        const auto textureIndices = m_targetTextureIndices;
        for (std::size_t position = 0; position < targets.size(); ++position) {
            if (targets[position].get() == targetToIgnoreForUpdates())
                continue;
            targets[position]->setInputSize(size, textureIndices[position]);
            targets[position]->newFrameReadyAtTime(m_time, textureIndices[position]);
        }
    });
}

} // namespace zm
