/*
 * Builds and lays out one subtraction row of a long division on the digit grid. The row holds the
 * number being divided above, the product below it with a minus at its left, a rule under them and
 * the difference under the rule. The first digit brought down turns the difference into a new
 * appended number, and from then on that number is the one lit, hit and listed. The free helpers
 * light digits under a moving divisor, read lit digits as a number and grow hitboxes; the row uses
 * them to judge the next divisor drop. The row keeps only a weak link to its host playground.
 */
#include "longdivision/views/ExprViewSegment.h"

#include "longdivision/model/OpMinus.h"
#include "longdivision/views/ColumnGrid.h"
#include "platform/core/Log.h"
#include "playground/PlaygroundView.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <limits>

namespace zm {

std::vector<std::shared_ptr<ExprViewSoloist>>
highlightedDigits(const std::vector<std::shared_ptr<ExprViewSoloist>>& views) {
    std::vector<std::shared_ptr<ExprViewSoloist>> lit;
    for (const auto& view : views) {
        if (view->isHighlighted())
            lit.push_back(view);
    }
    return lit;
}

// Digits are read left to right as a decimal, e.g. 2 then 3 gives 23; the cap is 2^40, and 2^40 ×
// 10 + 9 still fits in 64 bits, so the loop cannot overflow.
int64_t numberOfDigits(const std::vector<std::shared_ptr<ExprViewSoloist>>& digits) {
    int64_t number = 0;
    for (const auto& digit : digits) {
        // More digits than 32 bits can hold never make a row: the number only has to stay above them.
        number = std::min<int64_t>(number * 10 + digit->solo()->coef(), int64_t(1) << 40);
    }
    return number;
}

// Lighting is sticky: digits stay lit once touched, and a call darkens only the last lit digit,
// when the rect has left it, so sweeping off a number leaves the digits before it lit.
void highlightDigitsUnder(const std::vector<std::shared_ptr<ExprViewSoloist>>& digits, const core::Rect& rect) {
    for (const auto& digit : digits) {
        if (digit->getHitbox().intersects(rect))
            digit->highlight();
    }
    const auto lit = highlightedDigits(digits);
    if (!lit.empty() && !lit.back()->getHitbox().intersects(rect))
        lit.back()->dehighlight();
}

core::Rect grownHitbox(const core::Rect& box) {
    // Negative insets grow the box by half its size on each side around the same centre, e.g. x 0
    // to 20 becomes -10 to 30.
    return box.insetBy(-box.width() / 2, -box.height() / 2);
}

std::shared_ptr<ExprViewSegment> ExprViewSegment::create(std::shared_ptr<ExprSegment> segment,
                                                         PlaygroundView& playgroundView) {
    std::shared_ptr<ExprViewSegment> row(new ExprViewSegment);
    // shared_from_this needs the host to be owned by a shared_ptr already; the weak link keeps the
    // row from holding its host alive.
    row->m_playgroundView = std::static_pointer_cast<PlaygroundView>(playgroundView.shared_from_this());
    row->m_segment = std::move(segment);
    row->m_productView = ExprViewSoloistDigits::create(row->m_segment->product()->coef(), playgroundView);
    row->m_differenceView = ExprViewSoloistDigits::create(row->m_segment->difference()->coef(), playgroundView);
    row->m_aboveView = ExprViewSoloistDigits::create(row->m_segment->aboveExpr()->coef(), playgroundView);
    row->m_multipleView = ExprViewSoloist::create(row->m_segment->multiple(), playgroundView);
    row->m_minusView = OpView::create<OpViewMinus>(std::make_shared<OpMinus>(), playgroundView);
    row->m_lineView = OpViewDivide::create(
        std::make_shared<OpDivide>(row->m_segment->product(), row->m_segment->difference()), playgroundView);
    // The width is set once here; setFontSize below sets it again once the product and minus have
    // their final sizes.
    row->m_lineView->setWidth(row->ruleWidth());
    row->setFontSize(playgroundView.baseFontSize(), false);
    row->setColor(playgroundView.expressionColor());
    return row;
}

const ExprViewSoloistDigits& ExprViewSegment::workingView() const {
    return m_appendedRemainderView ? *m_appendedRemainderView : *m_differenceView;
}

float ExprViewSegment::ruleWidth() const {
    // The rule runs from the minus across the product: minus width, one space, product width.
    return m_productView->getWidth() + m_productView->space() + m_minusView->getWidth();
}

bool ExprViewSegment::validateDropDownDigit(const ExprView& dragged) const {
    const core::Rect working = workingView().getHitbox();
    // The target is the working number's box shifted one width right, the place a brought-down
    // digit would take.
    return dragged.getHitbox().intersects(working.offsetBy(working.width(), 0));
}

void ExprViewSegment::acceptDropDownDigit(const std::shared_ptr<ExprView>& digit) {
    // Only a plain single-digit view is accepted; any other dragged view is ignored.
    if (!isExactly<ExprViewSoloist>(digit))
        return;
    if (!m_appendedRemainderView) {
        const std::shared_ptr<PlaygroundView> host = m_playgroundView.lock();
        // With the host gone no number can be made, so the drop is dropped.
        if (!host)
            return;
        m_appendedRemainderView = ExprViewSoloistDigits::create(m_differenceView->number(), *host);
        // Leading zeroes must show, so a difference of 0 followed by a brought 4 reads "04".
        m_appendedRemainderView->setShowForwardZeroes(true);
        m_appendedRemainderView->moveTo(m_differenceView->getPointAtPosition(AnchorTopLeft), AnchorTopLeft);
        // The appended number starts at the difference's top-left and replaces it on screen.
        m_differenceView->clear();
    }
    m_appendedRemainderView->appendDigitView(std::static_pointer_cast<ExprViewSoloist>(digit));
}

void ExprViewSegment::movingDenominator(const ExprView& divisor) {
    checkHighlight(divisor.getHitbox());
}

void ExprViewSegment::checkHighlight(const core::Rect& rect) {
    highlightDigitsUnder(workingView().digitViews(), rect);
}

std::shared_ptr<ExprSegment> ExprViewSegment::droppedDenominator(const ExprViewSoloistDigits& divisor) const {
    // A row can only come from a number that has had digits brought down.
    if (!m_appendedRemainderView)
        return nullptr;
    const auto& digits = m_appendedRemainderView->digitViews();
    const auto lit = highlightedDigits(digits);
    if (lit.empty())
        return nullptr;
    // The divisor must cover the first significant digit.
    const auto significant =
        std::ranges::find_if(digits, [](const auto& digit) { return digit->solo()->coef() != 0; });
    // When every digit is 0 there is no significant digit and this check passes; the size check
    // below decides.
    if (significant != digits.end() && std::ranges::find(lit, *significant) == lit.end())
        return nullptr;
    const int64_t number = numberOfDigits(lit);
    // E.g. appended "23" with divisor 5: lit 2 alone gives 2 < 5 and is refused, 2 and 3 give 23
    // and start a row, and 3 alone is refused above since 2 is unlit.
    if (number < divisor.number() || number > std::numeric_limits<int32_t>::max())
        return nullptr;
    return ExprSegment::create(ExprSoloist::soloWithCoef(int32_t(number)), m_segment->denominator());
}

void ExprViewSegment::moveToCenterY(float y, int32_t column, const ColumnGrid& grid) {
    const float r = rowHeight();
    const std::shared_ptr<PlaygroundView> host = m_playgroundView.lock();
    // Without a host the gap is 0, and the rows pack closer.
    const float g = host ? host->space() : 0;
    m_aboveView->moveToCenterYRightAlignedAtColumn(y, column, grid);
    m_productView->setShrunk(m_shrunk);
    m_productView->moveToCenterYRightAlignedAtColumn(y + r, column, grid);
    m_minusView->moveTo(m_productView->getPointAtPosition(AnchorMiddleLeft), AnchorMiddleRight);
    const core::Point productTopRight = m_productView->getPointAtPosition(AnchorTopRight);
    m_lineView->moveTo({productTopRight.x, productTopRight.y + r + 2 * g}, AnchorTopRight);
    // The difference is centred half a row below the rule's top, which lies a row plus two gaps
    // under the product's top.
    const float differenceY = productTopRight.y + r + 2 * g + r / 2;
    m_differenceView->moveToCenterYRightAlignedAtColumn(differenceY, column, grid);
    if (m_appendedRemainderView) {
        const int32_t brought =
            int32_t(m_appendedRemainderView->digitViews().size()) - int32_t(m_differenceView->digitViews().size());
        // The appended number's right edge moves right by the digits brought down, e.g. difference
        // "2" and appended "23" put it at column + 1.
        m_appendedRemainderView->moveToCenterYRightAlignedAtColumn(differenceY, column + brought, grid);
    }
}

void ExprViewSegment::moveEverythingToY(float y) {
    // Only the vertical centre changes; each view keeps its x.
    for (const std::shared_ptr<ui::View>& view : getViewList())
        view->setCenter({view->center().x, y});
}

std::shared_ptr<ExprViewSoloistDigits> ExprViewSegment::getRemainderViewFromPoint(core::Point point) const {
    // Once digits are brought down the difference is off the screen: what is left is the appended
    // number ("01" leaves 1, not the hidden 0).
    const std::shared_ptr<ExprViewSoloistDigits>& working =
        m_appendedRemainderView ? m_appendedRemainderView : m_differenceView;
    return grownHitbox(working->getHitbox()).contains(point) ? working : nullptr;
}

// With an appended number, the corner is its top-left shifted right by its width.
core::Point ExprViewSegment::getRelevantTopRight() const {
    if (!m_appendedRemainderView)
        return m_differenceView->getPointAtPosition(AnchorTopRight);
    const core::Point topLeft = m_appendedRemainderView->getPointAtPosition(AnchorTopLeft);
    return {topLeft.x + m_appendedRemainderView->getWidth(), topLeft.y};
}

core::Point ExprViewSegment::getTopLeft() const {
    return m_aboveView->getPointAtPosition(AnchorTopLeft);
}

void ExprViewSegment::moveTo(core::Point, Anchor anchor) {
    // The point is ignored; the row is placed through moveToCenterY, and any anchor but
    // AnchorTopRight only logs a warning.
    if (anchor != AnchorTopRight)
        core::log(core::LogLevel::Warning, "need to use AnchorTopRight for ExprViewSegment");
}

ViewList ExprViewSegment::getViewList() const {
    ViewList views = m_productView->getViewList();
    appendAll(views, m_aboveView->getViewList());
    appendAll(views, m_multipleView->getViewList());
    // Only the working number is listed, so a difference replaced by an appended number is left
    // out; getGenericSubviews lists both.
    appendAll(views, workingView().getViewList());
    views.push_back(m_lineView);
    views.push_back(m_minusView);
    return views;
}

GenericViewList ExprViewSegment::getGenericSubviews() const {
    GenericViewList views{m_productView, m_aboveView, m_differenceView, m_multipleView, m_lineView, m_minusView};
    if (m_appendedRemainderView)
        views.push_back(m_appendedRemainderView);
    return views;
}

GenericViewList ExprViewSegment::getBaseNodeGenericViews() const {
    GenericViewList views = m_productView->getBaseNodeGenericViews();
    appendAll(views, m_differenceView->getBaseNodeGenericViews());
    appendAll(views, m_aboveView->getBaseNodeGenericViews());
    appendAll(views, m_multipleView->getBaseNodeGenericViews());
    if (m_appendedRemainderView)
        appendAll(views, m_appendedRemainderView->getBaseNodeGenericViews());
    views.push_back(m_lineView);
    views.push_back(m_minusView);
    return views;
}

float ExprViewSegment::getWidth() const {
    // The widest of the three numbers; the minus and any appended number do not widen the row.
    return std::max({m_differenceView->getWidth(), m_productView->getWidth(), m_aboveView->getWidth()});
}

float ExprViewSegment::getPureWidth() const {
    return std::max(m_differenceView->getPureWidth(), m_productView->getPureWidth());
}

float ExprViewSegment::getHeight() const {
    // Two number heights, two spaces and the rule's thickness.
    return 2 * m_differenceView->getHeight() + 2 * space() + m_lineView->frame().height();
}

core::Rect ExprViewSegment::getHitbox() const {
    // The number above is outside the hitbox; only the product and the difference count.
    return m_differenceView->getHitbox().united(m_productView->getHitbox());
}

void ExprViewSegment::setSpace(float space) {
    ExprView::setSpace(space);
    m_productView->setSpace(space);
    m_differenceView->setSpace(space);
    m_aboveView->setSpace(space);
}

void ExprViewSegment::setFontSize(float size, bool animated) {
    GridExprView::setFontSize(size, animated);
    // A new font size clears the shrink, so moveToCenterY lays the product out at full size again.
    m_shrunk = false;
    m_productView->setFontSize(size, animated);
    m_differenceView->setFontSize(size, animated);
    m_aboveView->setFontSize(size, animated);
    m_lineView->setFontSize(size, animated);
    m_minusView->setFontSize(size, animated);
    if (m_appendedRemainderView)
        m_appendedRemainderView->setFontSize(size, animated);
    // The rule is sized after the product and minus so ruleWidth reads their new widths; its
    // thickness is 5% of the difference's height, e.g. 2 for a height of 40.
    m_lineView->setWidth(ruleWidth());
    m_lineView->setHeight(float(0.05 * double(m_differenceView->getHeight())));
    m_lineView->setNeedsDisplay();
}

std::string ExprViewSegment::description() const {
    return "<row " + m_segment->description() + ">";
}

} // namespace zm
