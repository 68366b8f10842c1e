/*
 * Shows a whole number as a row of single-digit soloist views plus a decimal-point label. create
 * splits the number's decimal text into one view per digit, moving the minus sign onto the first
 * digit's coefficient. Appending and removing digits keep m_number in step with the digit views.
 * Placement goes either through the middle-left layout, where digits take a column each or their
 * own widths and the point opens a quarter column, or through the grid-based moveToCenterY. The
 * size queries follow the same layout. listedDigits marks leading zeros, which getViewList leaves
 * off screen, while the generic lists still carry every digit and the point label.
 */
#include "longdivision/views/ExprViewSoloistDigits.h"

#include "longdivision/views/ColumnGrid.h"
#include "longdivision/views/DecimalSeparator.h"
#include "playground/PlaygroundView.h"
#include "playground/views/AnchorGeometry.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <limits>

namespace zm {

std::shared_ptr<ExprViewSoloistDigits> ExprViewSoloistDigits::create(int64_t number, PlaygroundView& playgroundView) {
    std::shared_ptr<ExprViewSoloistDigits> view(new ExprViewSoloistDigits);
    // The host is held weakly; shared_from_this needs the host to be owned by a shared_ptr
    // already.
    view->m_playgroundView = std::static_pointer_cast<PlaygroundView>(playgroundView.shared_from_this());
    view->m_number = number;
    view->m_dotView =
        GenericLabel::create(localizedDecimalString(), fontNamed(kGeorgia, playgroundView.baseFontSize()));
    bool negative = false;
    // For -12, the '-' only sets the flag, so the views are −1 and 2; only the digit right after
    // the sign is negated.
    for (const char character : std::to_string(number)) {
        if (character == '-') {
            negative = true;
            continue;
        }
        const int32_t digit = character - '0';
        view->m_digitViews.push_back(
            ExprViewSoloist::create(ExprSoloist::soloWithCoef(negative ? -digit : digit), playgroundView));
        negative = false;
    }
    // The font size and colour are set after all digits exist, so that setFontSize reaches each
    // digit and the point label.
    view->setFontSize(playgroundView.baseFontSize(), false);
    view->setColor(playgroundView.expressionColor());
    return view;
}

void ExprViewSoloistDigits::setDotPosition(uint32_t position) {
    m_dotPosition = position;
    // Giving a position turns column layout on; setting kNoDot leaves the layout as it was.
    if (position != kNoDot)
        m_columnLayout = true;
}

void ExprViewSoloistDigits::setHideDotView(bool hide) {
    // Returning early on no change keeps the label from being shown on the host a second time.
    if (hide == m_hideDotView)
        return;
    m_hideDotView = hide;
    if (hide) {
        m_dotView->clear();
    } else if (const std::shared_ptr<PlaygroundView> host = playgroundView()) {
        host->showGenericView(*m_dotView);
    }
}

void ExprViewSoloistDigits::appendDigitView(std::shared_ptr<ExprViewSoloist> digitView) {
    // Written after the number's digits: a negative number grows away from 0 ("-5" and 3 read -53).
    const int64_t digit = digitView->solo()->coef();
    int64_t grown = 0;
    // For 12 and 3 this gives 123; for −5 and 3 it subtracts, giving −53; if either step
    // overflows, the number is clamped to the 64-bit minimum or maximum, by sign.
    if (__builtin_mul_overflow(m_number, 10, &grown) || __builtin_add_overflow(grown, m_number < 0 ? -digit : digit, &grown))
        grown = m_number < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    m_number = grown;
    m_digitViews.push_back(std::move(digitView));
}

void ExprViewSoloistDigits::removeLastDigitView() {
    if (m_digitViews.empty())
        return;
    m_digitViews.back()->clear();
    m_digitViews.pop_back();
    // Integer division truncates toward zero: −53 becomes −5, and 7 becomes 0.
    m_number /= 10;
}

void ExprViewSoloistDigits::moveTo(core::Point point, Anchor anchor) {
    // When no middle-left point can be derived for the anchor, nothing moves.
    if (const std::optional<core::Point> middleLeft =
            middleLeftForAnchor(point, anchor, {getWidth(), getHeight()}))
        layOutFromMiddleLeft(*middleLeft);
}

void ExprViewSoloistDigits::layOutFromMiddleLeft(core::Point point) {
    const float w = colWidth();
    float left = point.x;
    // The point starts an eighth of a column left of the current edge, and the edge then moves on
    // by a quarter column.
    auto placeDot = [&] { m_dotView->moveTo({left - w / 8, point.y}, AnchorMiddleLeft); };
    for (size_t index = 0; index < m_digitViews.size(); ++index) {
        ExprViewSoloist& digit = *m_digitViews[index];
        // With w = 20, position 1 and x = 0: digit 0 is centred at 10, the point starts at 17.5,
        // and digit 1 is centred at 35.
        if (index == m_dotPosition) {
            placeDot();
            left += w / 4;
        }
        if (m_columnLayout) {
            digit.moveTo({left + w / 2, point.y}, AnchorCenter);
            left += w;
        } else {
            digit.moveTo({left, point.y}, AnchorMiddleLeft);
            left += digit.getWidth();
        }
    }
    // A position equal to the digit count puts the point after the last digit.
    if (m_dotPosition == m_digitViews.size())
        placeDot();
}

void ExprViewSoloistDigits::moveToCenterY(float y, int32_t column, const ColumnGrid& grid, bool rightAligned) {
    const int32_t count = int32_t(m_digitViews.size());
    for (int32_t index = 0; index < count; ++index) {
        ExprViewSoloist& digit = *m_digitViews[size_t(index)];
        if (!rightAligned) {
            digit.moveTo({grid.getCenterXForColumn(column + index), y}, AnchorCenter);
            continue;
        }
        // With 3 digits at column 5, the digits land in columns 3, 4 and 5.
        float x = grid.getCenterXForColumn(column - (count - 1 - index));
        if (digit.solo()->coef() < 0)
            x -= digit.getWidth() / 4;
        digit.moveTo({x, y}, AnchorCenter);
    }
}

void ExprViewSoloistDigits::moveToTopLeft(core::Point point, float columnWidth) {
    for (size_t index = 0; index < m_digitViews.size(); ++index)
        m_digitViews[index]->moveTo({point.x + float(index) * columnWidth, point.y}, AnchorTopLeft);
}

core::Point ExprViewSoloistDigits::getDotViewBottomLeftAtDotIndex(int32_t index) const {
    // Outside column layout there is no column to measure from, so the default point is returned.
    if (!m_columnLayout)
        return {};
    // A point before the first digit reports its label's own frame.
    if (index == 0 && m_dotPosition == 0)
        return pointAtAnchorInRect(m_dotView->frame(), AnchorBottomLeft);
    const core::Point bottomLeft = getPointAtPosition(AnchorBottomLeft);
    // With bottom-left x = 100, colWidth 20 and index 2, this gives 100 + 40 − 2.5 = 137.5.
    return {bottomLeft.x + float(index) * colWidth() - colWidth() / 8, bottomLeft.y};
}

core::Point ExprViewSoloistDigits::getPointAtPosition(Anchor anchor) const {
    core::Point point = ExprView::getPointAtPosition(anchor);
    if ((anchor == AnchorTopLeft || anchor == AnchorBottomLeft) && !m_digitViews.empty()) {
        // With a 20-wide column and a 14-wide first glyph, the left anchors move 3 further left,
        // to the column's edge.
        const float overhang = (colWidth() - m_digitViews.front()->getWidth()) / 2;
        if (overhang > 0)
            point.x -= overhang;
    }
    return point;
}

float ExprViewSoloistDigits::getWidth() const {
    float width = 0;
    if (m_columnLayout) {
        width = colWidth() * float(m_digitViews.size());
    } else {
        for (const auto& digit : m_digitViews)
            width += digit->getWidth();
    }
    // The point's quarter column counts toward the width even while the point is hidden.
    return m_dotPosition != kNoDot ? width + colWidth() / 4 : width;
}

float ExprViewSoloistDigits::getHeight() const {
    float height = 0;
    for (const auto& digit : m_digitViews)
        height = std::max(height, digit->getHeight());
    return height;
}

float ExprViewSoloistDigits::getPureWidth() const {
    float width = 0;
    for (const auto& digit : m_digitViews)
        width += digit->getPureWidth();
    return width;
}

core::Rect ExprViewSoloistDigits::getHitbox() const {
    // Starting from the null rect, a view with no digits reports the null rect.
    core::Rect box = core::Rect::null();
    for (const auto& digit : m_digitViews)
        box = box.united(digit->getHitbox());
    return box;
}

std::vector<bool> ExprViewSoloistDigits::listedDigits() const {
    // The last digit before a shown point (of a number without one, the last digit) is no leading
    // zero, and neither is a digit after it: 0.05 shows all three, 00 shows 0.
    const bool pointShown = m_dotPosition != kNoDot && !m_hideDotView;
    // units is the index of the last digit that is never a leading zero: dotPosition − 1 when a
    // point is shown (0 when it is 0), otherwise the last index.
    const size_t units = pointShown ? std::max<size_t>(m_dotPosition, 1) - 1 : m_digitViews.size() - 1;
    std::vector<bool> listed;
    bool significant = m_showForwardZeroes;
    for (size_t index = 0; index < m_digitViews.size(); ++index) {
        // Once one digit is significant, every later digit is too; for 0, 0 with no point this
        // gives false, true, so 00 shows as 0.
        significant = significant || m_digitViews[index]->solo()->coef() != 0 || index >= units;
        listed.push_back(significant);
    }
    return listed;
}

ViewList ExprViewSoloistDigits::getViewList() const {
    ViewList views;
    const std::vector<bool> listed = listedDigits();
    for (size_t index = 0; index < m_digitViews.size(); ++index) {
        if (!listed[index])
            continue;
        appendAll(views, m_digitViews[index]->getViewList());
    }
    // The point joins the on-screen list only when it is set and not hidden, but the generic lists
    // below always include its label.
    if (m_dotPosition != kNoDot && !m_hideDotView)
        views.push_back(m_dotView);
    return views;
}

GenericViewList ExprViewSoloistDigits::getGenericSubviews() const {
    GenericViewList subviews;
    for (const auto& digit : m_digitViews) {
        appendAll(subviews, digit->getGenericSubviews());
    }
    subviews.push_back(m_dotView);
    return subviews;
}

GenericViewList ExprViewSoloistDigits::getBaseNodeGenericViews() const {
    GenericViewList views;
    for (const auto& digit : m_digitViews) {
        appendAll(views, digit->getBaseNodeGenericViews());
    }
    appendAll(views, m_dotView->getBaseNodeGenericViews());
    return views;
}

// The digits are searched left to right, and the first one that answers wins.
std::shared_ptr<ExprView> ExprViewSoloistDigits::getExprViewFromPoint(core::Point point) const {
    for (const auto& digit : m_digitViews) {
        if (std::shared_ptr<ExprView> found = digit->getExprViewFromPoint(point))
            return found;
    }
    return nullptr;
}

void ExprViewSoloistDigits::setSpace(float space) {
    // The base class is updated first, and then each digit, so every digit keeps the same gap as
    // the row.
    ExprView::setSpace(space);
    for (const auto& digit : m_digitViews)
        digit->setSpace(space);
}

void ExprViewSoloistDigits::setFontSize(float size, bool animated) {
    GridExprView::setFontSize(size, animated);
    for (const auto& digit : m_digitViews)
        digit->setFontSize(size, animated);
    m_dotView->setFontSize(size, animated);
}

std::string ExprViewSoloistDigits::description() const {
    return "<digits " + std::to_string(m_number) + ">";
}

std::string ExprViewSoloistDigits::localizedDecimalString() {
    return userDecimalSeparator();
}

} // namespace zm
