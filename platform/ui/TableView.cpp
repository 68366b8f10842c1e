/*
 * Implements a sectioned, vertically scrolling list of rows whose sizes and contents come from a
 * data source and a delegate, both held weakly. Geometry is a Layout of per-section header, row
 * and footer rectangles, cached for one bounds width and rebuilt after invalidateLayout or a width
 * change; building it also sets the content size and rebuilds heading and footnote views. Cells
 * are requested from the data source only for rows in sight, through the m_cells pool, on each
 * layout pass and each scroll. A touch highlights a row, and lifting it on that row runs
 * willSelectRow, then deselection, then selection callbacks; one selected index path is kept in
 * m_selected.
 */
#include "platform/ui/TableView.h"

#include "platform/gfx/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Horizontal margin on each side of a heading or footnote title; titleHeight measures against the
// width less twice this.
constexpr float titleInset = 15;
constexpr float groupedGap = 18; // above a grouped section without a header title
constexpr float groupedFooterGap = 10;
const core::Color titleColor = core::Color::rgb255(109, 109, 114);
const core::Color groupedBackground = core::Color::rgb255(239, 239, 244);

gfx::Font titleFont() {
    return gfx::Font::system(13);
}

float titleHeight(const std::string& title, float width) {
    // Measures for the width left after both margins, but never under one point, so a table
    // narrower than 30 points still measures.
    return gfx::measureText(gfx::AttributedText(title, titleFont()), std::max(1.0f, width - 2 * titleInset))
        .height;
}

// Where a title label stands in the space `frame` of its heading or footnote.
core::Rect titleFrame(const core::Rect& frame) {
    // Falls back to the whole frame when the margins leave a null rectangle.
    return frame.insetBy(titleInset, 0).isNull() ? frame : frame.insetBy(titleInset, 0);
}

std::shared_ptr<Label> titleLabel(const std::string& text, const core::Rect& frame, bool footer) {
    auto label = Label::create(titleFrame(frame));
    label->setText(text);
    label->setFont(titleFont());
    label->setTextColor(titleColor);
    // Footnotes wrap over any number of lines while headings keep to one; updateSupplements uses
    // this to tell a kept footnote label from a heading label.
    label->setNumberOfLines(footer ? 0 : 1);
    return label;
}

} // namespace

// Data source defaults: one section with no titles; an empty title means no heading or footnote
// text.
int TableViewDataSource::numberOfSections(TableView&) {
    return 1;
}

std::string TableViewDataSource::titleForHeader(TableView&, int) {
    return {};
}

std::string TableViewDataSource::titleForFooter(TableView&, int) {
    return {};
}

// Delegate defaults: nullopt leaves a height to the table's own rules, no custom header view is
// given, and selection goes to the tapped row unchanged.
std::optional<float> TableViewDelegate::heightForRow(TableView&, const IndexPath&) {
    return std::nullopt;
}

std::optional<float> TableViewDelegate::heightForHeader(TableView&, int) {
    return std::nullopt;
}

std::shared_ptr<View> TableViewDelegate::viewForHeader(TableView&, int) {
    return nullptr;
}

// Returning another index path redirects the selection and nullopt cancels it, as touchesEnded
// shows.
std::optional<IndexPath> TableViewDelegate::willSelectRow(TableView&, const IndexPath& indexPath) {
    return indexPath;
}

void TableViewDelegate::didSelectRow(TableView&, const IndexPath&) {}

void TableViewDelegate::didDeselectRow(TableView&, const IndexPath&) {}

void TableViewDelegate::willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}

void TableViewDelegate::accessoryButtonTapped(TableView&, const IndexPath&) {}

std::shared_ptr<TableView> TableView::create(const core::Rect& frame, Style style) {
    // Tables are made here, owned by a shared_ptr, because showCell and the touch handlers call
    // shared_from_this, which needs such an owner.
    auto view = std::shared_ptr<TableView>(new TableView(frame, style));
    setUp(view);
    return view;
}

TableView::TableView(const core::Rect& frame, Style style)
    : ScrollView(frame) {
    setStyle(style);
    setAlwaysBounceVertical(true);
}

void TableView::setStyle(Style style) {
    m_style = style;
    // Switching back to plain resets the background to white, replacing any colour set earlier.
    setBackgroundColor(style == Style::Grouped ? groupedBackground : core::Color::white());
    invalidateLayout();
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    // A new data source discards every shown cell and the selection.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The same object also becomes the scroll view's delegate; the weak copy kept here is what
    // table callbacks use.
    ScrollView::setDelegate(delegate);
    m_delegate = std::move(delegate);
    invalidateLayout();
}

void TableView::setRowHeight(float height) {
    m_rowHeight = std::max(0.0f, height);
    invalidateLayout();
}

void TableView::registerCell(std::string identifier, ReusePool<TableViewCell>::Factory factory) {
    m_cells.registerFactory(std::move(identifier), std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(std::string_view identifier) {
    return m_cells.dequeue(identifier);
}

void TableView::invalidateLayout() {
    // Dropping the cached layout makes the next layout() ask the data source again; setNeedsLayout
    // schedules the pass that redisplays cells.
    m_layout.reset();
    setNeedsLayout();
}

void TableView::reloadData() {
    m_cells.recycleAll();
    // Row indices may mean other rows after a reload, so the selection is dropped.
    m_selected.reset();
    invalidateLayout();
}

const TableView::Layout& TableView::layout() {
    if (m_layout && m_layoutWidth == bounds().width())
        return *m_layout;
    const float width = bounds().width();
    m_layout = layoutForWidth(width);
    m_layoutWidth = width;
    // Content height is the sum of every header, row and footer; heading and footnote views are
    // rebuilt to match the new layout.
    setContentSize({width, m_layout->height});
    updateSupplements();
    return *m_layout;
}

core::Size TableView::sizeThatFits(core::Size size) const {
    // Laying the sections out asks the data source and the delegate, which are handed the table; it
    // changes nothing of the table.
    const float height = const_cast<TableView&>(*this).layoutForWidth(size.width).height;
    return {size.width, std::min(size.height, height)};
}

TableView::Layout TableView::layoutForWidth(float width) {
    const std::shared_ptr<TableViewDataSource> source = m_dataSource.lock();
    const std::shared_ptr<TableViewDelegate> delegate = m_delegate.lock();
    const bool grouped = m_style == Style::Grouped;
    Layout result;
    float y = 0;
    // Without a data source there are no sections; a negative count is treated as zero.
    const int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    for (int section = 0; section < sections; ++section) {
        SectionLayout& laid = result.sections.emplace_back();
        laid.top = y;
        const std::string header = source->titleForHeader(*this, section);
        const std::optional<float> asked =
            delegate ? delegate->heightForHeader(*this, section) : std::nullopt;
        // The delegate's answer wins, clamped at zero; else a title's measured height plus 20
        // grouped or 8 plain; else 18 grouped or 0 plain. A grouped section with no titles and 3
        // rows of 44 is 18 + 132 + 10 = 160 tall.
        const float headerHeight = asked             ? std::max(0.0f, *asked)
                                   : !header.empty() ? titleHeight(header, width) + (grouped ? 20 : 8)
                                   : grouped         ? groupedGap
                                                     : 0;
        laid.header = {0, y, width, headerHeight};
        y += headerHeight;
        const int rows = std::max(0, source->numberOfRows(*this, section));
        for (int row = 0; row < rows; ++row) {
            const std::optional<float> height =
                delegate ? delegate->heightForRow(*this, {section, row}) : std::nullopt;
            // A row the delegate gives no height takes m_rowHeight; negative answers clamp to
            // zero.
            laid.rows.push_back({0, y, width, std::max(0.0f, height.value_or(m_rowHeight))});
            y += laid.rows.back().height();
        }
        const std::string footer = source->titleForFooter(*this, section);
        const float footerHeight =
            !footer.empty() ? titleHeight(footer, width) + 16 : (grouped ? groupedFooterGap : 0);
        laid.footer = {0, y, width, footerHeight};
        y += footerHeight;
    }
    result.height = y;
    return result;
}

void TableView::updateSupplements() {
    for (const std::shared_ptr<View>& view : m_supplements)
        view->removeFromSuperview();
    m_supplements.clear();
    // A title label that reads and sits as before is kept, so that a row's update does not draw every
    // heading and footnote again.
    std::vector<std::shared_ptr<Label>> madeBefore = std::exchange(m_titleLabels, {});
    const auto addTitle = [&](const std::string& text, const core::Rect& frame, bool footer) {
        const auto same = std::find_if(madeBefore.begin(), madeBefore.end(), [&](const std::shared_ptr<Label>& old) {
            return old && old->text() == text && old->frame() == titleFrame(frame) &&
                   (old->numberOfLines() == 0) == footer;
        });
        std::shared_ptr<Label> label =
            same != madeBefore.end() ? std::exchange(*same, nullptr) : titleLabel(text, frame, footer);
        m_titleLabels.push_back(label);
        m_supplements.push_back(std::move(label));
    };
    const std::shared_ptr<TableViewDataSource> source = m_dataSource.lock();
    const std::shared_ptr<TableViewDelegate> delegate = m_delegate.lock();
    // With no data source or no layout the table ends with no headings or footnotes, and every old
    // label is released.
    if (!source || !m_layout)
        return;
    for (size_t section = 0; section < m_layout->sections.size(); ++section) {
        const SectionLayout& laid = m_layout->sections[section];
        // A delegate's header view fills the whole header space and replaces the title.
        if (std::shared_ptr<View> header =
                delegate ? delegate->viewForHeader(*this, int(section)) : nullptr) {
            header->setFrame(laid.header);
            m_supplements.push_back(std::move(header));
        } else if (const std::string title = source->titleForHeader(*this, int(section)); !title.empty()) {
            // The title sits at the bottom of its space, over the rows it heads.
            const float height = titleHeight(title, laid.header.width());
            // The label ends 6 points above the bottom of its space: a plain header of title
            // height h plus 8 puts it 2 points down, a grouped one of h plus 20 puts it 14 down.
            addTitle(title, {laid.header.minX(), laid.header.maxY() - height - 6, laid.header.width(), height}, false);
        }
        if (const std::string footer = source->titleForFooter(*this, int(section)); !footer.empty())
            addTitle(footer, laid.footer.insetBy(0, 8), true);
    }
    for (const std::shared_ptr<View>& view : m_supplements)
        addSubview(view);
}

int TableView::numberOfSections() {
    return int(layout().sections.size());
}

int TableView::numberOfRows(int section) {
    const Layout& laid = layout();
    return section >= 0 && size_t(section) < laid.sections.size()
               ? int(laid.sections[size_t(section)].rows.size())
               : 0;
}

std::optional<core::Rect> TableView::rectForRow(const IndexPath& indexPath) {
    const Layout& laid = layout();
    // Any section or row out of range, negative included, gives nullopt.
    if (indexPath.section < 0 || size_t(indexPath.section) >= laid.sections.size())
        return std::nullopt;
    const std::vector<core::Rect>& rows = laid.sections[size_t(indexPath.section)].rows;
    if (indexPath.row() < 0 || size_t(indexPath.row()) >= rows.size())
        return std::nullopt;
    return rows[size_t(indexPath.row())];
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(core::Point point) {
    const Layout& laid = layout();
    // A linear scan of every row; a point on a header, a footer or past the last row gives
    // nullopt.
    for (size_t section = 0; section < laid.sections.size(); ++section) {
        const std::vector<core::Rect>& rows = laid.sections[section].rows;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].contains(point))
                return IndexPath{int(section), int(row)};
        }
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    const Layout& laid = layout();
    std::vector<IndexPath> visible;
    for (size_t section = 0; section < laid.sections.size(); ++section) {
        const std::vector<core::Rect>& rows = laid.sections[section].rows;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (isInSight(rows[row], bounds()))
                visible.push_back({int(section), int(row)});
        }
    }
    return visible;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Shown cells are brought up to date first, so the result matches the current offset and data.
    updateVisibleCells();
    return m_cells.all();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) {
    updateVisibleCells();
    return m_cells.at(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Looks the cell up in the pool without a layout pass, which lets the accessory callback find
    // a reused cell's current row.
    return m_cells.indexPathOf(cell);
}

void TableView::scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    const std::optional<core::Rect> rect = rectForRow(indexPath);
    if (!rect)
        return;
    // Top puts the row just under the top inset, e.g. a row at 440 with a 64 point inset gives
    // offset 376; Middle centres it; Bottom aligns its bottom above the bottom inset. Every result
    // is clamped to the scrollable range.
    float y = contentOffset().y;
    const float height = bounds().height();
    switch (position) {
    case ScrollPosition::Top:
        y = rect->minY() - contentInset().top;
        break;
    case ScrollPosition::Middle:
        y = rect->midY() - height / 2;
        break;
    case ScrollPosition::Bottom:
        y = rect->maxY() - height + contentInset().bottom;
        break;
    case ScrollPosition::None:
        scrollRectToVisible(*rect, animated);
        return;
    }
    setContentOffset({contentOffset().x, std::clamp(y, minimumContentOffset().y, maximumContentOffset().y)},
                     animated);
}

void TableView::selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position) {
    // An index path outside the layout is ignored and the previous selection stays.
    if (!rectForRow(indexPath))
        return;
    if (m_selected && *m_selected != indexPath)
        deselectRow(*m_selected, animated);
    m_selected = indexPath;
    if (const std::shared_ptr<TableViewCell> cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    // m_selected is cleared only when it names this row, but a shown cell at the path is
    // unselected either way.
    if (m_selected == indexPath)
        m_selected.reset();
    if (const std::shared_ptr<TableViewCell> cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
}

void TableView::connectOutlets(Outlets& outlets) {
    // Both outlets fill weak fields, so the table keeps neither object alive.
    outlets.weak("dataSource", m_dataSource);
    outlets.weak("delegate", m_delegate);
    ScrollView::connectOutlets(outlets);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Each layout pass and each scroll re-checks which rows are in sight, after the scroll view
    // has done its own work.
    updateVisibleCells();
}

void TableView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    updateVisibleCells();
}

std::shared_ptr<TableViewCell> TableView::showCell(const IndexPath& path, const core::Rect& frame) {
    const std::shared_ptr<TableViewDataSource> source = m_dataSource.lock();
    // A data source that returns no cell leaves the row empty.
    std::shared_ptr<TableViewCell> cell = source ? source->cellForRow(*this, path) : nullptr;
    if (!cell)
        return nullptr;
    placeCell(*cell, frame);
    // A reused cell takes its selected state from m_selected, without animation.
    cell->setSelected(m_selected == path);
    // Holds the table weakly and looks up the cell's row only when tapped, so a cell reused for
    // another row reports its new row and a destroyed table does nothing.
    cell->m_accessoryTapped = [weak = std::weak_ptr<TableView>(
                                   std::static_pointer_cast<TableView>(shared_from_this())),
                               shown = cell.get()] {
        const std::shared_ptr<TableView> table = weak.lock();
        const std::optional<IndexPath> path = table ? table->indexPathForCell(*shown) : std::nullopt;
        if (const std::shared_ptr<TableViewDelegate> delegate = table ? table->m_delegate.lock() : nullptr;
            path && delegate)
            delegate->accessoryButtonTapped(*table, *path);
    };
    if (const std::shared_ptr<TableViewDelegate> delegate = m_delegate.lock())
        delegate->willDisplayCell(*this, *cell, path);
    m_cells.show(*this, path, cell);
    return cell;
}

void TableView::updateVisibleCells() {
    // Holds the table alive while data source and delegate calls run, since they could drop its
    // last other owner mid-update.
    const std::shared_ptr<View> keep = shared_from_this();
    m_cells.update([this] { return indexPathsForVisibleRows(); },
                   [this](const IndexPath& path) { return rectForRow(path).value_or(core::Rect{}); },
                   [this](const IndexPath& path, const core::Rect& frame) { showCell(path, frame); });
}

std::optional<IndexPath> TableView::rowUnder(const Touch& touch) {
    const std::optional<IndexPath> row = indexPathForRowAtPoint(touch.locationInView(this));
    // A cell that takes no touches can be neither highlighted nor selected.
    if (const std::shared_ptr<TableViewCell> cell = row ? cellForRow(*row) : nullptr;
        cell && !cell->isUserInteractionEnabled())
        return std::nullopt;
    return row;
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    // Only the first touch is tracked; rowUnder gives nullopt off every row or on a cell that
    // takes no touches.
    if (!touches.empty())
        m_cells.beginHighlight(*touches.front(), rowUnder(*touches.front()));
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
    // Moving off the highlighted row drops the highlight, and moving back never restores it, since
    // only touchesBegan begins one.
    if (m_cells.follows(touches) && m_cells.highlighted() &&
        rowUnder(*m_cells.trackedTouch()) != m_cells.highlighted())
        m_cells.endHighlight();
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
    // Only the touch that began the highlight ends it; any other touch is ignored.
    if (!m_cells.follows(touches))
        return;
    const std::shared_ptr<View> keep = shared_from_this();
    const std::optional<IndexPath> tapped = m_cells.highlighted();
    // The highlight is cleared before any delegate call, whatever follows.
    m_cells.endHighlight();
    if (!tapped)
        return;
    const std::shared_ptr<TableViewDelegate> delegate = m_delegate.lock();
    const std::optional<IndexPath> chosen = delegate ? delegate->willSelectRow(*this, *tapped) : tapped;
    // A redirected row outside the layout is dropped without notice.
    if (!chosen || !rectForRow(*chosen))
        return;
    // The old row is deselected and reported before the new one is selected, so didDeselectRow
    // always precedes didSelectRow; tapping the selected row again skips this but still calls
    // didSelectRow.
    if (m_selected && *m_selected != *chosen) {
        const IndexPath previous = *m_selected;
        deselectRow(previous, false);
        if (delegate)
            delegate->didDeselectRow(*this, previous);
    }
    selectRow(*chosen, false);
    if (delegate)
        delegate->didSelectRow(*this, *chosen);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event&) {
    // A cancelled touch only clears the highlight; nothing is selected.
    if (m_cells.follows(touches))
        m_cells.endHighlight();
}

} // namespace ui
