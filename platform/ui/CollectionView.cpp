/*
 * A scrolling grid whose item counts come from a weakly held data source and whose frames come
 * from a FlowLayout. The result is cached in m_layout until the data, the flow, the delegate or
 * the bounds size changes. Counting, hit testing, visibility and scrolling all read layout(),
 * which rebuilds only when needed. After every layout pass and every offset change,
 * updateVisibleCells() asks the data source for cells at the visible index paths and hands them to
 * m_cells. A touch highlights one item, and lifting it on that item selects it; the single
 * selection is kept in m_selected.
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"
#include "platform/ui/Outlets.h"

#include <algorithm>
#include <cmath>

namespace ui {

int CollectionViewDataSource::numberOfSections(CollectionView&) {
    // One section unless the data source says otherwise.
    return 1;
}

void CollectionViewDelegate::didSelectItem(CollectionView&, const IndexPath&) {}

void CollectionViewDelegate::didHighlightItem(CollectionView&, const IndexPath&) {}

void CollectionViewDelegate::didUnhighlightItem(CollectionView&, const IndexPath&) {}

std::optional<core::Size> CollectionViewDelegate::sizeForItem(CollectionView&, const IndexPath&) {
    // Returning nothing gives FlowLayout no size for that item.
    return std::nullopt;
}

std::shared_ptr<CollectionView> CollectionView::create(const core::Rect& frame) {
    // The view is owned by a shared_ptr before setUp() sees it, which the shared_from_this() calls
    // further down rely on.
    auto view = std::shared_ptr<CollectionView>(new CollectionView(frame));
    setUp(view);
    return view;
}

CollectionView::CollectionView(const core::Rect& frame)
    : ScrollView(frame) {
    // Registered once here, so the delegate hears of an unhighlight from m_cells whichever call
    // ends it.
    m_cells.onUnhighlight([this](const IndexPath& path) {
        if (const std::shared_ptr<CollectionViewDelegate> delegate = m_delegate.lock())
            delegate->didUnhighlightItem(*this, path);
    });
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The same object also gets ScrollView's callbacks, and the layout is dropped because
    // sizeForItem may now answer differently.
    ScrollView::setDelegate(delegate);
    m_delegate = std::move(delegate);
    invalidateLayout();
}

void CollectionView::setFlowLayout(const FlowLayout& layout) {
    m_flow = layout;
    invalidateLayout();
}

void CollectionView::registerCell(std::string identifier, CellFactory factory) {
    m_cells.registerFactory(std::move(identifier), std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(std::string_view identifier,
                                                                        const IndexPath& indexPath) {
    std::shared_ptr<CollectionViewCell> cell = m_cells.dequeue(identifier);
    // A dequeue with no factory registered is logged and returns null.
    if (!cell) {
        core::log(core::LogLevel::Error, "collection view: no cell registered for \"" +
                                             std::string(identifier) + "\" (item " +
                                             std::to_string(indexPath.item) + ")");
        return nullptr;
    }
    // The cell is placed only if the index path exists in the current layout.
    if (const std::optional<core::Rect> frame = frameForItem(indexPath))
        placeCell(*cell, *frame);
    return cell;
}

void CollectionView::invalidateLayout() {
    m_layout.reset();
    setNeedsLayout();
}

void CollectionView::reloadData() {
    m_cells.recycleAll();
    // The selection is dropped because after a reload the same index path may name another item.
    m_selected.reset();
    invalidateLayout();
}

const FlowLayout::Result& CollectionView::layout() {
    // Scrolling moves the bounds origin, not the size, so it reuses the cache; a resize or an
    // invalidation rebuilds.
    if (m_layout && m_layoutSize == bounds().size)
        return *m_layout;
    std::vector<int> counts;
    const std::shared_ptr<CollectionViewDataSource> source = m_dataSource.lock();
    if (source) {
        // Negative counts from the source are taken as zero; without a source there are no
        // sections.
        const int sections = std::max(0, source->numberOfSections(*this));
        for (int section = 0; section < sections; ++section)
            counts.push_back(std::max(0, source->numberOfItems(*this, section)));
    }
    const std::shared_ptr<CollectionViewDelegate> delegate = m_delegate.lock();
    std::function<std::optional<core::Size>(const IndexPath&)> sizeOf;
    if (delegate)
        sizeOf = [this, &delegate](const IndexPath& path) { return delegate->sizeForItem(*this, path); };
    m_layoutSize = bounds().size;
    m_layout = m_flow.layOut(counts, m_layoutSize, sizeOf);
    // The scrollable range follows every new layout.
    setContentSize(m_layout->contentSize);
    return *m_layout;
}

int CollectionView::numberOfSections() {
    // Counts come from the cached layout, not from a fresh query to the data source.
    return int(layout().frames.size());
}

int CollectionView::numberOfItems(int section) {
    const FlowLayout::Result& result = layout();
    // A section out of range has zero items.
    return section >= 0 && size_t(section) < result.frames.size() ? int(result.frames[size_t(section)].size())
                                                                  : 0;
}

std::optional<core::Rect> CollectionView::frameForItem(const IndexPath& indexPath) {
    return layout().frame(indexPath);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    const FlowLayout::Result& result = layout();
    std::vector<IndexPath> visible;
    for (size_t section = 0; section < result.frames.size(); ++section) {
        for (size_t item = 0; item < result.frames[section].size(); ++item) {
            // Every item is tested, so the cost grows with the item count, not the number on
            // screen.
            if (isInSight(result.frames[section][item], bounds()))
                visible.push_back({int(section), int(item)});
        }
    }
    return visible;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    // The cells are brought up to date first, so they match the current offset.
    updateVisibleCells();
    return m_cells.all();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) {
    updateVisibleCells();
    return m_cells.at(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    return m_cells.indexPathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(core::Point point) {
    const FlowLayout::Result& result = layout();
    for (size_t section = 0; section < result.frames.size(); ++section) {
        for (size_t item = 0; item < result.frames[section].size(); ++item) {
            // The first frame containing the point wins, in section order and then item order.
            if (result.frames[section][item].contains(point))
                return IndexPath{int(section), int(item)};
        }
    }
    return std::nullopt;
}

void CollectionView::scrollToItem(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    const std::optional<core::Rect> frame = frameForItem(indexPath);
    // An index path not in the layout leaves the offset unchanged.
    if (!frame)
        return;
    const core::Size size = bounds().size;
    core::Point offset = contentOffset();
    // Each position sets one axis and keeps the other. For Top with a frame minY of 300 and a top
    // inset of 20, y becomes 280 before the clamp.
    switch (position) {
    case ScrollPosition::Top:
        offset.y = frame->minY() - contentInset().top;
        break;
    case ScrollPosition::CenteredVertically:
        offset.y = frame->midY() - size.height / 2;
        break;
    case ScrollPosition::Bottom:
        offset.y = frame->maxY() - size.height + contentInset().bottom;
        break;
    case ScrollPosition::Left:
        offset.x = frame->minX() - contentInset().left;
        break;
    case ScrollPosition::CenteredHorizontally:
        offset.x = frame->midX() - size.width / 2;
        break;
    case ScrollPosition::Right:
        offset.x = frame->maxX() - size.width + contentInset().right;
        break;
    case ScrollPosition::None:
        // None defers to scrollRectToVisible and skips the clamp below.
        scrollRectToVisible(*frame, animated);
        return;
    }
    const core::Point low = minimumContentOffset();
    const core::Point high = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)}, animated);
}

void CollectionView::setAllowsSelection(bool allows) {
    m_allowsSelection = allows;
    // Turning selection off ends any highlight in progress and clears the selection.
    if (!allows) {
        m_cells.endHighlight();
        if (m_selected)
            deselectItem(*m_selected);
    }
}

void CollectionView::selectItem(const IndexPath& indexPath) {
    // Only one item is selected at a time; selecting the selected path again just marks its cell
    // again.
    if (m_selected && *m_selected != indexPath)
        deselectItem(*m_selected);
    m_selected = indexPath;
    // An item that is off screen may have no cell; updateVisibleCells() marks it from m_selected
    // when it appears.
    if (const std::shared_ptr<CollectionViewCell> cell = cellForItem(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& indexPath) {
    // The selection is cleared only if it is this path, but the cell is unmarked either way.
    if (m_selected == indexPath)
        m_selected.reset();
    if (const std::shared_ptr<CollectionViewCell> cell = cellForItem(indexPath))
        cell->setSelected(false);
}

void CollectionView::connectOutlets(Outlets& outlets) {
    // The outlets are bound by name as weak references before ScrollView binds its own.
    outlets.weak("dataSource", m_dataSource);
    outlets.weak("delegate", m_delegate);
    ScrollView::connectOutlets(outlets);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleCells();
}

// Snaps the proposed offset so that an item's middle lands in the middle of the view. A flick of
// at least kFlickSpeed admits only items ahead in its direction; slower, any item counts. The
// chosen item is the one whose middle is nearest to where the proposed offset puts the view's
// middle. With a width of 200, the offset at 0, a proposal of 30 and middles at 100 and 300, rest
// picks 100 (x = 0), but a forward flick picks 300 (x = 200).
core::Point CollectionView::targetContentOffset(core::Point proposed, core::Point velocity) {
    if (!m_flow.pagesByItem)
        return proposed;
    const bool horizontal = m_flow.scrollDirection == ScrollDirection::Horizontal;
    auto along = [horizontal](core::Point point) { return horizontal ? point.x : point.y; };
    const float half = (horizontal ? bounds().width() : bounds().height()) / 2;
    const float middleNow = along(contentOffset()) + half;
    const float aim = along(proposed) + half;
    const float speed = along(velocity);
    // Where the content was let go counts within half a point: an item at rest in the middle is behind
    // a flick either way.
    auto ahead = [&](float middle) {
        if (speed >= kFlickSpeed)
            return middle > middleNow + 0.5f;
        if (speed <= -kFlickSpeed)
            return middle < middleNow - 0.5f;
        return true;
    };
    std::optional<float> nearest;
    std::optional<float> nearestAhead;
    for (const std::vector<core::Rect>& section : layout().frames) {
        for (const core::Rect& frame : section) {
            const float middle = horizontal ? frame.midX() : frame.midY();
            auto closer = [&](const std::optional<float>& than) {
                return !than || std::abs(middle - aim) < std::abs(*than - aim);
            };
            if (closer(nearest))
                nearest = middle;
            if (ahead(middle) && closer(nearestAhead))
                nearestAhead = middle;
        }
    }
    // Flicked past the last item there is none ahead: the nearest one.
    const std::optional<float> chosen = nearestAhead ? nearestAhead : nearest;
    if (!chosen)
        return proposed;
    return horizontal ? core::Point{*chosen - half, proposed.y} : core::Point{proposed.x, *chosen - half};
}

void CollectionView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    updateVisibleCells();
}

void CollectionView::updateVisibleCells() {
    // A strong reference keeps the view alive while data source callbacks run, even if they drop
    // its other owners.
    const std::shared_ptr<View> keep = shared_from_this();
    const std::shared_ptr<CollectionViewDataSource> source = m_dataSource.lock();
    m_cells.update([this] { return indexPathsForVisibleItems(); },
                   [this](const IndexPath& path) { return layout().frame(path).value_or(core::Rect{}); },
                   [&](const IndexPath& path, const core::Rect& frame) {
                       std::shared_ptr<CollectionViewCell> cell =
                           source ? source->cellForItem(*this, path) : nullptr;
                       // A null cell from the source leaves that item empty.
                       if (!cell)
                           return;
                       placeCell(*cell, frame);
                       // The selection is restored from m_selected, since a reused cell may still
                       // carry an old mark.
                       cell->setSelected(m_selected == path);
                       m_cells.show(*this, path, std::move(cell));
                   });
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
    // Only one touch is followed at a time: the first of a new set, and only while none is
    // tracked.
    if (m_cells.trackedTouch() || touches.empty() || !m_allowsSelection)
        return;
    const std::shared_ptr<View> keep = shared_from_this();
    const Touch& touch = *touches.front();
    const std::optional<IndexPath> path = indexPathForItemAtPoint(touch.locationInView(this));
    // No delegate call is made unless a highlight actually begins.
    if (!m_cells.beginHighlight(touch, path))
        return;
    if (const std::shared_ptr<CollectionViewDelegate> delegate = m_delegate.lock())
        delegate->didHighlightItem(*this, *path);
}

void CollectionView::touchesMoved(const TouchSet& touches, const Event&) {
    if (!m_cells.follows(touches) || !m_cells.highlighted())
        return;
    const std::optional<core::Rect> frame = frameForItem(*m_cells.highlighted());
    // Leaving the item's frame ends the highlight, so lifting the touch later selects nothing.
    if (!frame || !frame->contains(m_cells.trackedTouch()->locationInView(this)))
        m_cells.endHighlight();
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!m_cells.follows(touches))
        return;
    // The delegate called below may release the view, so a strong reference is held.
    const std::shared_ptr<View> keep = shared_from_this();
    const std::optional<IndexPath> path = m_cells.highlighted();
    // The highlight ends before the selection and the delegate call.
    m_cells.endHighlight();
    if (!path)
        return;
    selectItem(*path);
    if (const std::shared_ptr<CollectionViewDelegate> delegate = m_delegate.lock())
        delegate->didSelectItem(*this, *path);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event&) {
    // A cancelled touch ends the highlight without selecting.
    if (m_cells.follows(touches))
        m_cells.endHighlight();
}

} // namespace ui
