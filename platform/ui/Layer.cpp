/*
 * Keeps each layer's model values, works out what shows on screen from its running animations,
 * keeps its delegate's drawing and edits the layer tree. Every setter that can animate goes
 * through change(). Inside an animating view block, change() hands the new value to the block;
 * outside one, it drops the property's running animation. Either way it stores the value and calls
 * invalidate(), which flags the look and walks up to the root so the root's LayerHost is told.
 * Animations hold their start time from the current AnimationEngine; presentation() replays them
 * at the engine's now, and advanceAnimations() ends them frame by frame. drawing() asks the
 * delegate to draw only when display is needed or the scale changed.
 */
#include "platform/ui/Layer.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/ViewAnimationBlock.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace ui {

// Moves the anchor point to the origin, applies the transform there, then moves it to position, so
// the anchor lands on position. For example, bounds (0,0,100,50), anchor (0.5,0.5), identity
// transform and position (200,100) give an anchor of (50,25), and the bounds' corner (0,0) lands
// at (150,75).
core::AffineTransform LayerState::toSuperlayer() const {
    const float anchorX = bounds.origin.x + anchorPoint.x * bounds.size.width;
    const float anchorY = bounds.origin.y + anchorPoint.y * bounds.size.height;
    const core::AffineTransform aboutAnchor =
        core::AffineTransform::concat(core::AffineTransform::makeTranslation(-anchorX, -anchorY), transform);
    return core::AffineTransform::concat(aboutAnchor,
                                         core::AffineTransform::makeTranslation(position.x, position.y));
}

// With the example above, the frame is (150,75,100,50).
core::Rect LayerState::frame() const {
    return toSuperlayer().apply(bounds);
}

std::shared_ptr<Layer> Layer::create() {
    return std::shared_ptr<Layer>(new Layer);
}

Layer::Layer() = default;

Layer::~Layer() {
    // Ends every animation unfinished and takes the layer off the engine. The sublayers and mask
    // may still be owned elsewhere, so their back pointers are cleared rather than left pointing
    // at this layer.
    stopAll();
    for (const std::shared_ptr<Layer>& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_superlayer = nullptr;
}

template <class T> void Layer::change(LayerProperty property, T& field, const T& value) {
    // The engine is only looked up when there is a delegate, so only a view's layer animates
    // inside view animation blocks.
    AnimationEngine* engine = m_delegate ? AnimationEngine::current() : nullptr;
    if (ViewAnimationBlock* block = engine ? engine->innermostBlock() : nullptr; block && block->animates()) {
        // The block is called before the field is written, so it still sees the old model value.
        // The value is passed on even when it is unchanged.
        block->animate(*this, property, AnimatableValue(value));
        field = value;
        invalidate();
        return;
    }
    // Outside a block, an equal value changes nothing and leaves any running animation in place.
    if (field == value)
        return;
    // What the code sets outside an animation block is what shows.
    if (m_delegate)
        removeAnimation(keyFor(property));
    field = value;
    invalidate();
}

void Layer::setBounds(const core::Rect& bounds) {
    change(LayerProperty::Bounds, m_model.bounds, bounds);
}

void Layer::setPosition(core::Point position) {
    change(LayerProperty::Position, m_model.position, position);
}

void Layer::setAnchorPoint(core::Point anchorPoint) {
    // Goes around change(), so the anchor point never animates and never stops an animation.
    if (m_model.anchorPoint == anchorPoint)
        return;
    m_model.anchorPoint = anchorPoint;
    invalidate();
}

void Layer::setTransform(const core::AffineTransform& transform) {
    change(LayerProperty::Transform, m_model.transform, transform);
}

void Layer::setOpacity(float opacity) {
    change(LayerProperty::Opacity, m_model.opacity, opacity);
}

void Layer::setBackgroundColor(const core::Color& color) {
    change(LayerProperty::BackgroundColor, m_model.backgroundColor, color);
}

void Layer::setFrame(const core::Rect& frame) {
    // A transform with no turn or shear and no zero scale is the only case that resizes the
    // bounds. For example, with a = d = 2, bounds 50x20 and a present frame of 100x40, a target of
    // 120x40 gives bounds 60x20.
    const core::Rect target = frame.standardized();
    const core::AffineTransform& t = m_model.transform;
    core::Size size = m_model.bounds.size;
    if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
        // A side as long as it is now only moves. The frame is worked out where the layer stands, in
        // the superlayer's coordinates, which round its sides: taken back into the bounds at every
        // move, they would wander (a label moved again and again came to be narrower than its text).
        const core::Size current = this->frame().size;
        if (target.size.width != current.width)
            size.width = target.size.width / std::abs(t.a);
        if (target.size.height != current.height)
            size.height = target.size.height / std::abs(t.d);
    }
    // The bounds' origin is kept; only their size changes.
    setBounds({m_model.bounds.origin, size});
    // The anchor is placed at the same share of the target frame. Anchor (0.5,0.5) and target
    // (10,10,120,40) give position (70,30).
    setPosition({target.origin.x + m_model.anchorPoint.x * target.size.width,
                 target.origin.y + m_model.anchorPoint.y * target.size.height});
}

void Layer::setHidden(bool hidden) {
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    invalidate();
}

void Layer::setMasksToBounds(bool masks) {
    if (m_masksToBounds == masks)
        return;
    m_masksToBounds = masks;
    invalidate();
}

void Layer::setRasterizationScale(std::optional<float> scale) {
    // A scale that is not a positive number could only make an empty picture.
    if (scale && !(*scale > 0 && std::isfinite(*scale)))
        scale.reset();
    if (m_rasterizationScale == scale)
        return;
    m_rasterizationScale = scale;
    // The picture covers the sublayers, so the whole subtree is flagged, not just the look.
    m_changes.subtree = true;
    invalidate();
}

// Stroke start and end have no field here and answer the constants 0 and 1. The value after the
// switch covers anything outside the enum.
AnimatableValue Layer::modelValue(LayerProperty property) const {
    switch (property) {
    case LayerProperty::Position:
        return m_model.position;
    case LayerProperty::Bounds:
        return m_model.bounds;
    case LayerProperty::Transform:
        return m_model.transform;
    case LayerProperty::Opacity:
        return m_model.opacity;
    case LayerProperty::BackgroundColor:
        return m_model.backgroundColor;
    case LayerProperty::StrokeStart:
        return 0.0f;
    case LayerProperty::StrokeEnd:
        return 1.0f;
    }
    return 0.0f;
}

AnimatableValue Layer::presentationValue(LayerProperty property) const {
    AnimatableValue value = modelValue(property);
    if (m_animations.empty())
        return value;
    const AnimationEngine* engine = AnimationEngine::current();
    // Without an engine, the time is 0. Animations are applied in the order they were added, so
    // the last one showing a value for the property wins. One that shows nothing at this time
    // leaves the earlier value in place.
    const double now = engine ? engine->now() : 0;
    for (const RunningAnimation& running : m_animations) {
        if (running.animation.property() != property)
            continue;
        const Animation::Progress progress = running.animation.progressAt(now - running.startTime);
        if (running.animation.showsValue(progress))
            value = running.animation.valueAt(progress.fraction);
    }
    return value;
}

// A value whose type does not match the property is ignored. Stroke values are ignored too, since
// LayerState has no field for them.
void Layer::applyValue(LayerState& state, LayerProperty property, const AnimatableValue& value) {
    switch (property) {
    case LayerProperty::Position:
        if (const auto* point = std::get_if<core::Point>(&value))
            state.position = *point;
        break;
    case LayerProperty::Bounds:
        if (const auto* rect = std::get_if<core::Rect>(&value))
            state.bounds = *rect;
        break;
    case LayerProperty::Transform:
        if (const auto* transform = std::get_if<core::AffineTransform>(&value))
            state.transform = *transform;
        break;
    case LayerProperty::Opacity:
        if (const auto* opacity = std::get_if<float>(&value))
            state.opacity = *opacity;
        break;
    case LayerProperty::BackgroundColor:
        if (const auto* color = std::get_if<core::Color>(&value))
            state.backgroundColor = *color;
        break;
    case LayerProperty::StrokeStart:
    case LayerProperty::StrokeEnd:
        break;
    }
}

LayerState Layer::presentation() const {
    // Does the same as presentationValue(), but for every property in one pass.
    LayerState state = m_model;
    if (m_animations.empty())
        return state;
    const AnimationEngine* engine = AnimationEngine::current();
    const double now = engine ? engine->now() : 0;
    for (const RunningAnimation& running : m_animations) {
        const Animation::Progress progress = running.animation.progressAt(now - running.startTime);
        if (running.animation.showsValue(progress))
            applyValue(state, running.animation.property(), running.animation.valueAt(progress.fraction));
    }
    return state;
}

void Layer::setContents(std::shared_ptr<const gfx::Image> image) {
    m_contents = std::move(image);
    invalidate();
}

void Layer::setDelegate(LayerDelegate* delegate) {
    m_delegate = delegate;
    // A new delegate is asked to draw before it is shown.
    setNeedsDisplay();
}

void Layer::setNeedsDisplay() {
    m_needsDisplay = true;
    invalidate();
}

bool Layer::drawsOpaque(float scale) const {
    // True only for a drawing that is current and made at exactly this scale.
    return m_drawingOpaque && !m_needsDisplay && m_drawing && m_drawing->scale() == scale;
}

namespace {

// The insets that take `bounds` to `area`: negative where the area reaches past them.
EdgeInsets insetsFrom(const core::Rect& bounds, const core::Rect& area) {
    // All four values are negative or zero when the area contains the bounds. For example, bounds
    // (0,0,100,20) and area (-2,-1,106,22) give -1, -2, -1 and -4.
    return {area.minY() - bounds.minY(), area.minX() - bounds.minX(), bounds.maxY() - area.maxY(),
            bounds.maxX() - area.maxX()};
}

} // namespace

// Returns a reference to m_drawing, which stays valid until the next call changes it.
const std::shared_ptr<const gfx::Image>& Layer::drawing(float scale) {
    if (!m_delegate) {
        m_drawing.reset();
        return m_drawing;
    }
    // A kept drawing is reused at any scale when there is none (nothing to show), and only at its
    // own scale otherwise.
    if (!m_needsDisplay && (!m_drawing || m_drawing->scale() == scale))
        return m_drawing;
    m_needsDisplay = false;
    m_drawing.reset();
    // A delegate that has never drawn is first asked on a one-pixel canvas, so that a view without
    // content of its own costs no picture.
    if (!m_delegateDraws) {
        // The 1x1 probe bitmap is shared by every layer. Once a delegate has drawn,
        // m_delegateDraws stays true and the probe is skipped from then on.
        static const std::unique_ptr<gfx::Bitmap> probe = gfx::Bitmap::create(1, 1);
        gfx::Canvas canvas(*probe, 1);
        m_delegateDraws = m_delegate->drawLayer(canvas);
        if (!m_delegateDraws)
            return m_drawing;
    }
    const core::Rect& bounds = m_model.bounds;
    // m_needsDisplay is already cleared, so empty bounds leave no drawing until display is asked
    // for again.
    if (bounds.isEmpty())
        return m_drawing;
    // Uniting with the bounds keeps the area at least as large as the bounds, so the insets are
    // only ever zero or outward.
    const core::Rect area = m_delegate->drawingArea(bounds).united(bounds);
    m_drawingInsets = insetsFrom(bounds, area);
    gfx::ImageContext context(area.size, scale);
    // The delegate draws in bounds coordinates; this puts the area's origin at the picture's
    // top-left.
    context.canvas().translate(-area.origin.x, -area.origin.y);
    m_delegate->drawLayer(context.canvas());
    m_drawing = std::move(context).takeImage();
    // The painted box and the opacity are read before an empty drawing is dropped.
    m_drawingPaintedBounds = m_drawing ? m_drawing->bitmap().paintedBounds() : core::Rect{};
    m_drawingOpaque = m_drawing && m_drawing->bitmap().isOpaque();
    // A drawing without a single painted pixel is no drawing.
    if (m_drawingPaintedBounds.isEmpty())
        m_drawing.reset();
    return m_drawing;
}

void Layer::invalidate() {
    m_changes.look = true;
    treeChanged();
}

// Follows superlayer pointers, which a mask also has, to the root. A tree without a host tells no
// one, but its change flags stay set for the renderer.
void Layer::treeChanged() {
    Layer* root = this;
    while (root->m_superlayer)
        root = root->m_superlayer;
    if (root->m_host)
        root->m_host->layerTreeChanged();
}

void Layer::detachFromSuperlayer() {
    Layer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    m_superlayer = nullptr;
    // The mask is checked first: it points to this superlayer but is not among its sublayers.
    if (superlayer->m_mask.get() == this) {
        superlayer->m_mask.reset();
    } else {
        // Erasing may drop the last owner of this layer, so callers hold a reference while this
        // runs.
        std::erase_if(superlayer->m_sublayers,
                      [this](const std::shared_ptr<Layer>& sublayer) { return sublayer.get() == this; });
    }
    superlayer->treeChanged();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index) {
    assert(layer && layer.get() != this);
    if (!layer || layer.get() == this)
        return;
    // `layer`, held by value, keeps the layer alive while it moves out of its current place, which may
    // be this very list.
    if (layer->m_superlayer == this) {
        const auto current = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        if (static_cast<size_t>(current - m_sublayers.begin()) < index)
            --index;
    }
    layer->detachFromSuperlayer();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
    // The inserted layer's whole subtree is new to the renderer.
    layer->m_changes.subtree = true;
    treeChanged();
}

void Layer::removeFromSuperlayer() {
    // Needs the layer to be owned by a shared_ptr, which create() gives. The layer can be
    // destroyed when this returns.
    std::shared_ptr<Layer> keep = shared_from_this();
    detachFromSuperlayer();
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (m_mask == mask)
        return;
    // The old mask only loses its back pointer here; the assignment below releases it.
    if (m_mask)
        m_mask->m_superlayer = nullptr;
    // The new mask first leaves wherever it was, whether as a sublayer or as another layer's mask.
    if (mask)
        mask->detachFromSuperlayer();
    m_mask = std::move(mask);
    if (m_mask)
        m_mask->m_superlayer = this;
    m_changes.subtree = true;
    invalidate();
}

void Layer::addAnimation(const Animation& animation, std::string key) {
    const AnimationEngine* engine = AnimationEngine::current();
    // An animation added this way never blocks interaction.
    addRunningAnimation(animation, std::move(key), engine ? engine->innermostGroup() : nullptr, false);
}

void Layer::addRunningAnimation(const Animation& animation, std::string key,
                                std::shared_ptr<AnimationGroup> group, bool blocksInteraction) {
    AnimationEngine* engine = AnimationEngine::current();
    assert(engine && "animations need a running AnimationEngine");
    // Without an engine the animation is dropped.
    if (!engine)
        return;
    const LayerProperty property = animation.property();
    // Read before the keyed animation is removed, so the new one is resolved against what shows
    // now, including the one it replaces.
    const AnimatableValue presented = presentationValue(property);
    removeAnimation(key);
    // Joins before the animation is stored, so the group counts it.
    if (group)
        group->join();
    m_animations.push_back({std::move(key), animation.resolved(presented, modelValue(property)),
                            engine->now(), std::move(group), blocksInteraction, false});
    // The layer registers with the engine only once, until advanceAnimations() finds nothing still
    // moving.
    if (!m_registeredForAnimation) {
        m_registeredForAnimation = true;
        engine->track(*this);
    }
    invalidate();
}

void Layer::stop(RunningAnimation& running, bool finished) {
    // The flag keeps a group from being left twice and the delegate from being told twice.
    if (running.ended)
        return;
    running.ended = true;
    if (running.group)
        running.group->leave(finished);
    std::shared_ptr<AnimationDelegate> delegate = running.animation.delegate().lock();
    AnimationEngine* engine = AnimationEngine::current();
    if (delegate && engine) {
        // The callback runs later through the engine, not inside the loops of advanceAnimations()
        // or stopAll(). The animation is copied in because its entry may be erased.
        engine->post([delegate, animation = running.animation, finished] {
            delegate->animationDidStop(animation, finished);
        });
    }
}

void Layer::removeAnimation(std::string_view key) {
    // Keys are unique, since adding under a key removes the old animation first.
    const auto found = std::find_if(m_animations.begin(), m_animations.end(),
                                    [key](const RunningAnimation& running) { return running.key == key; });
    if (found == m_animations.end())
        return;
    stop(*found, false);
    m_animations.erase(found);
    invalidate();
}

void Layer::removeAllAnimations() {
    if (m_animations.empty())
        return;
    stopAll();
    invalidate();
}

void Layer::stopAll() {
    // The list is emptied before anything is stopped, and clear() makes the moved-from vector
    // certainly empty.
    std::vector<RunningAnimation> animations = std::move(m_animations);
    m_animations.clear();
    for (RunningAnimation& running : animations)
        stop(running, false);
    if (m_registeredForAnimation) {
        m_registeredForAnimation = false;
        if (AnimationEngine* engine = AnimationEngine::current())
            engine->untrack(*this);
    }
}

const Animation* Layer::animation(std::string_view key) const {
    for (const RunningAnimation& running : m_animations) {
        if (running.key == key)
            return &running.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const RunningAnimation& running : m_animations)
        keys.push_back(running.key);
    return keys;
}

bool Layer::blocksInteraction() const {
    return std::any_of(m_animations.begin(), m_animations.end(), [](const RunningAnimation& running) {
        // An ended animation kept only to fill forwards does not block.
        return running.blocksInteraction && !running.ended;
    });
}

bool Layer::advanceAnimations(double now) {
    bool moving = false;
    for (RunningAnimation& running : m_animations) {
        if (running.ended)
            continue;
        // An animation past its end stops as finished; groups learn it completed.
        if (running.animation.progressAt(now - running.startTime).phase == Animation::Progress::Phase::Over)
            stop(running, true);
        else
            moving = true;
    }
    const size_t before = m_animations.size();
    // Ended animations that are not removed on completion stay, to keep showing their last value.
    std::erase_if(m_animations, [](const RunningAnimation& running) {
        return running.ended && running.animation.isRemovedOnCompletion();
    });
    if (moving || m_animations.size() != before)
        invalidate();
    // Clearing the flag lets the next added animation register the layer with the engine again.
    if (!moving)
        m_registeredForAnimation = false;
    return moving;
}

// A plain layer draws nothing of its own here.
void Layer::drawContent(gfx::Canvas&) const {}

core::Rect Layer::drawingExtents() const {
    const LayerState state = presentation();
    // A delegate that is still to draw may draw anything.
    const bool delegateDraws = m_delegate && (m_needsDisplay || m_drawing);
    if (!delegateDraws)
        return state.backgroundColor.alpha() > 0 || m_contents ? state.bounds : core::Rect::null();
    // Where the delegate draws past the bounds, as they are now: the drawing kept, or the one to make.
    const EdgeInsets reach = m_needsDisplay ? insetsFrom(m_model.bounds, m_delegate->drawingArea(m_model.bounds))
                                            : m_drawingInsets;
    return reach.inset(state.bounds).united(state.bounds);
}

} // namespace ui
