/*
 * Lays out and hit-tests the head of a long division: the divisor, a ")" label with bracket
 * artwork over it, the bar over the dividend, the dividend's digits, and, once present, a
 * quotient, an "r" label and a remainder. create builds the pieces from the model and sizes them
 * through setFontSize, and moveTo places them left to right from a middle-left point. getWidth,
 * getHeight and the view lists are built from the same pieces and grow while remainder mode is on
 * or a remainder view exists. Drags are answered here: a moving divisor lights dividend digits,
 * acceptDenominator turns the lit leading digits into a new row, and acceptRemainder shows the
 * dropped remainder and stores it in the model.
 */
#include "longdivision/views/ExprViewLongDivision.h"

#include "longdivision/views/ExprViewSegment.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "playground/PlaygroundView.h"
#include "playground/views/AnchorGeometry.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace zm {

namespace {

// Tests against the hitbox grown by grownHitbox, so a finger slightly off a small digit still
// counts; getDigitViewFromPoint alone tests exact boxes.
bool near(const IGenericView& view, core::Point point) {
    return grownHitbox(view.getHitbox()).contains(point);
}

} // namespace

std::shared_ptr<ExprViewLongDivision> ExprViewLongDivision::create(std::shared_ptr<ExprLongDivision> longDivision,
                                                                   PlaygroundView& playgroundView) {
    std::shared_ptr<ExprViewLongDivision> view(new ExprViewLongDivision);
    // Held weakly and locked when needed, so the head does not own its playground;
    // setRemainderModeActive and acceptRemainder skip their playground work once it is gone.
    view->m_playgroundView = std::static_pointer_cast<PlaygroundView>(playgroundView.shared_from_this());
    view->m_longDivison = std::move(longDivision);
    const ExprLongDivision& model = *view->m_longDivison;
    // The divisor is laid out as one row rather than on the column grid; its dot position is
    // recorded, but its dot view is hidden below.
    view->m_denominatorView = ExprViewSoloistDigits::create(model.denominator()->coef(), playgroundView);
    view->m_denominatorView->setColumnLayout(false);
    view->m_denominatorView->setDotPosition(model.denominatorDotPosition());
    view->m_numeratorView = ExprViewSoloistDigits::create(model.numerator(), playgroundView);
    view->m_numeratorView->setDotPosition(model.numeratorDotPosition());
    view->m_denominatorView->setHideDotView(true);
    // The bar over the dividend: it draws a line and stands for no operator of its own.
    view->m_opViewDivide = OpViewDivide::create(nullptr, playgroundView);
    view->m_opViewDivide->setWidth(view->getWidth());
    view->m_dividerViewLeft = GenericLabel::create(")", fontNamed("Verdana", 20));
    // Artwork for a black expression colour only when it is the black colour itself.
    view->m_dividerImage = ui::ImageView::create(ui::imageNamed(
        playgroundView.expressionColor().isBlackConstant() ? "divider-left-black.png" : "divider-left.png"));
    view->m_remainderLabel = GenericLabel::create("r", fontNamed(kGeorgia, 20));
    // Called without animation and only after every subview exists, because setFontSize may fit
    // the bracket artwork to the ")" label and size the bar.
    view->setFontSize(playgroundView.baseFontSize(), false);
    view->setColor(playgroundView.expressionColor());
    return view;
}

void ExprViewLongDivision::setRemainderModeActive(bool active) {
    // The flag is set before the label changes, since getWidth and the view lists read it.
    m_remainderModeActive = active;
    if (!active) {
        m_remainderLabel->clear();
    } else if (const std::shared_ptr<PlaygroundView> host = m_playgroundView.lock()) {
        host->showGenericView(*m_remainderLabel);
    }
}

std::shared_ptr<ExprSegment> ExprViewLongDivision::acceptDenominator(const ExprView& dropped) const {
    // Only this head's own divisor is accepted, and only when the lit dividend digits start at its
    // first digit; anything else returns nullptr.
    if (&dropped != m_denominatorView.get())
        return nullptr;
    const auto& digits = m_numeratorView->digitViews();
    const auto lit = highlightedDigits(digits);
    if (lit.empty() || lit.front() != digits.front())
        return nullptr;
    const int64_t divisor = m_longDivison->denominator()->coef();
    // The lit digits read as one number, so lit 1 and 2 give 12.
    const int64_t number = numberOfDigits(lit);
    // The shortest leading part the divisor goes into (without its last digit it must not reach it);
    // or, when it goes into no part, the whole dividend, for a row with the digit 0 that leaves it all.
    const bool whole = lit.size() == digits.size() && number < divisor;
    // With dividend 1234 and divisor 12, lit "1" is refused (below 12 and not the whole dividend),
    // lit "12" passes, and lit "123" is refused below because "12" already reaches 12. With
    // dividend 5 and divisor 7, the lit "5" is the whole dividend, so a row for 5 is made. Numbers
    // past int32 are refused before the cast below.
    if ((number < divisor && !whole) || number > std::numeric_limits<int32_t>::max())
        return nullptr;
    if (lit.size() > 1 && numberOfDigits({lit.begin(), lit.end() - 1}) >= divisor)
        return nullptr;
    // The partial dividend is a new term; the divisor term is the model's own, shared with the
    // row.
    return ExprSegment::create(ExprSoloist::soloWithCoef(int32_t(number)), m_longDivison->denominator());
}

void ExprViewLongDivision::movingDenominator(const ExprView& divisor) {
    // Relit on every move from the divisor's current hitbox.
    checkHighlight(divisor.getHitbox());
}

void ExprViewLongDivision::checkHighlight(const core::Rect& rect) {
    highlightDigitsUnder(m_numeratorView->digitViews(), rect);
}

std::shared_ptr<ExprViewSoloistDigits> ExprViewLongDivision::getDenominatorViewFromPoint(core::Point point) const {
    return near(*m_denominatorView, point) ? m_denominatorView : nullptr;
}

std::shared_ptr<ExprView> ExprViewLongDivision::getExprViewFromPoint(core::Point point) const {
    return getDenominatorViewFromPoint(point);
}

// The divisor wins when near the point; otherwise the first dividend digit from `index` onward
// that is near it, and digits before `index` are never returned.
std::shared_ptr<ExprView> ExprViewLongDivision::getExprViewFromPoint(core::Point point, uint32_t index) const {
    if (std::shared_ptr<ExprView> divisor = getExprViewFromPoint(point))
        return divisor;
    const auto& digits = m_numeratorView->digitViews();
    for (size_t k = index; k < digits.size(); ++k) {
        if (near(*digits[k], point))
            return digits[k];
    }
    return nullptr;
}

std::shared_ptr<ExprViewSoloist> ExprViewLongDivision::getNumeratorDigitFromPoint(core::Point point,
                                                                                  uint32_t index) const {
    const auto& digits = m_numeratorView->digitViews();
    // An index past the last digit returns nullptr even when some digit is near the point.
    if (index >= digits.size())
        return nullptr;
    // The digit at `index` is preferred; otherwise the search restarts at the first digit, so a
    // finger over an earlier digit still finds it.
    if (near(*digits[index], point))
        return digits[index];
    const auto found = std::ranges::find_if(digits, [&](const auto& digit) { return near(*digit, point); });
    return found == digits.end() ? nullptr : *found;
}

std::shared_ptr<GenericLabel> ExprViewLongDivision::getDotViewFromPoint(core::Point point) const {
    // With no dot in the dividend, its dot view is never offered to a finger.
    if (m_numeratorView->dotPosition() == ExprViewSoloistDigits::kNoDot)
        return nullptr;
    return near(*m_numeratorView->dotView(), point) ? m_numeratorView->dotView() : nullptr;
}

// Before a quotient exists there is nothing to find; afterwards the first quotient digit whose
// exact box contains the point wins.
std::shared_ptr<ExprViewSoloist> ExprViewLongDivision::getDigitViewFromPoint(core::Point point) const {
    if (!m_answerView)
        return nullptr;
    for (const auto& digit : m_answerView->digitViews()) {
        if (digit->getHitbox().contains(point))
            return digit;
    }
    return nullptr;
}

std::shared_ptr<ExprViewSoloist> ExprViewLongDivision::getPatternDigitFromPoint(
    core::Point point, const std::vector<std::shared_ptr<ExprViewSoloist>>& tapped) const {
    if (!m_answerView)
        return nullptr;
    const auto& digits = m_answerView->digitViews();
    // Digits at an index of `dot` or more count as after the point.
    const uint32_t dot = m_answerView->dotPosition();
    const std::optional<std::string>& pattern = m_longDivison->pattern();
    // A digit reaches half its size beyond its box, so a wide digit reaches into its neighbour's:
    // of the digits within reach, the one whose middle is nearest the finger.
    auto nearest = [&point](const std::vector<std::shared_ptr<ExprViewSoloist>>& candidates,
                            const std::function<bool(size_t)>& offered) -> std::shared_ptr<ExprViewSoloist> {
        std::shared_ptr<ExprViewSoloist> best;
        // Its starting 0 is only compared once `best` is set, so it never beats a real distance.
        float bestDistance = 0;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (!offered(k) || !near(*candidates[k], point))
                continue;
            // Only the horizontal distance between the finger and the digit's centre decides
            // between overlapping digits.
            const float distance = std::abs(candidates[k]->getPointAtPosition(AnchorCenter).x - point.x);
            if (!best || distance < bestDistance) {
                best = candidates[k];
                bestDistance = distance;
            }
        }
        return best;
    };
    // First a digit after the point, not yet tapped, that the pattern has.
    if (auto found = nearest(digits, [&](size_t k) {
            if (k < dot || std::ranges::find(tapped, digits[k]) != tapped.end())
                return false;
            // A digit qualifies when its digit character occurs in the pattern string, so with
            // pattern "142857" a 3 is passed over; with no pattern, every untapped digit after the
            // point qualifies.
            return !pattern || pattern->find(std::to_string(digits[k]->solo()->coef())) != std::string::npos;
        }))
        return found;
    // Then one already tapped.
    if (auto found = nearest(tapped, [](size_t) { return true; }))
        return found;
    // Then any digit after the point that is on screen.
    return nearest(digits, [&](size_t k) {
        const ViewList views = digits[k]->getViewList();
        // A digit counts as shown when the last view in its list is in a view tree.
        return k >= dot && !views.empty() && views.back()->superview();
    });
}

bool ExprViewLongDivision::validateRemainder(const ExprView& dragged) const {
    const core::Rect label = m_remainderLabel->getHitbox();
    // The slot is the "r" label's box shifted right by its own width, so a label from x 100 to 110
    // gives a slot from 110 to 120; any overlap accepts.
    return dragged.getHitbox().intersects(label.offsetBy(label.width(), 0));
}

void ExprViewLongDivision::acceptRemainder(const ExprViewSoloistDigits& dropped) {
    const std::shared_ptr<PlaygroundView> host = m_playgroundView.lock();
    if (!host)
        return;
    // What is left is below the divisor, within 32 bits.
    const auto term = ExprSoloist::soloWithCoef(int32_t(dropped.number()));
    m_remainderView = ExprViewSoloist::create(term, *host);
    // The remainder appears at the centre of the dropped number.
    m_remainderView->moveTo(dropped.getPointAtPosition(AnchorCenter), AnchorCenter);
    host->showExprView(m_remainderView.get());
    // The model stores the same term the view shows.
    m_longDivison->setRemainder(term);
}

void ExprViewLongDivision::updateWidth() {
    // The bar spans the head's width less the divisor, so it also reaches over the room getWidth
    // reserves for "r" and the remainder.
    m_opViewDivide->setWidth(getWidth() - m_denominatorView->getWidth());
    m_opViewDivide->setNeedsDisplay();
}

float ExprViewLongDivision::getCenterXForColumn(int32_t column) const {
    const auto& digits = m_numeratorView->digitViews();
    // A negative column steps left from the first digit's centre by column widths, so column -2 is
    // two widths left of digit 0; this reads the first digit, so the dividend must have at least
    // one.
    if (column < 0)
        return digits.front()->getPointAtPosition(AnchorCenter).x - float(-column) * colWidth();
    if (size_t(column) < digits.size())
        return digits[size_t(column)]->getPointAtPosition(AnchorCenter).x;
    // Columns past the last digit give 0.
    return 0;
}

void ExprViewLongDivision::moveTo(core::Point point, Anchor anchor) {
    const std::optional<core::Point> middleLeft = middleLeftForAnchor(point, anchor, {getWidth(), getHeight()});
    // An anchor that yields no middle-left point moves nothing.
    if (!middleLeft)
        return;
    const float s = space();
    const auto [x, y] = *middleLeft;
    m_denominatorView->moveTo({x, y}, AnchorMiddleLeft);
    const float c = x + m_denominatorView->getWidth();
    m_dividerViewLeft->moveTo({c - s, y}, AnchorMiddleLeft);
    // The bracket art starts where the divisor ends, half a space lower, with the ")" label tucked
    // one space back under it; it is moved before the bar because the bar's position is read from
    // its frame.
    moveViewTo(*m_dividerImage, {c, y + s / 2}, AnchorMiddleLeft);
    const core::Rect bracket = m_dividerImage->frame();
    m_opViewDivide->moveTo({bracket.minX() + s, bracket.minY()}, AnchorTopLeft);
    // The dividend starts three spaces after the divisor, the same 3 spaces getWidth and
    // getPureWidth count.
    m_numeratorView->moveTo({c + 3 * s, y}, AnchorMiddleLeft);
}

void ExprViewLongDivision::setFontSize(float size, bool animated) {
    // Read before the base call changes it.
    const float before = baseFontSize();
    GridExprView::setFontSize(size, animated);
    // Relayout is skipped only when the size is unchanged and the bar already covers the dividend.
    if (size == before && m_opViewDivide->frame().width() >= m_numeratorView->getWidth())
        return;
    const core::Rect paren = m_dividerViewLeft->getHitbox();
    // The art is fitted inside the ")" label, inset by an eighth of its width and height on each
    // side; the bar's height below follows the art's height.
    m_dividerImage->setFrame(paren.insetBy(paren.width() / 8, paren.height() / 8));
    m_opViewDivide->setWidth(getWidth() - m_denominatorView->getWidth());
    m_opViewDivide->setHeight(float(0.1078 * double(m_dividerImage->frame().height())));
    m_opViewDivide->setNeedsDisplay();
}

float ExprViewLongDivision::getWidth() const {
    const float s = space();
    // With a space of 4, a dividend 40 wide and a divisor 20 wide, this is 40 + 20 + 12 = 72.
    float width = m_numeratorView->getWidth() + m_denominatorView->getWidth() + 3 * s;
    if (m_remainderModeActive)
        width += 2 * s + 2 * m_remainderLabel->getWidth();
    if (m_remainderView)
        width += m_remainderView->getWidth() - m_remainderLabel->getWidth();
    return width;
}

float ExprViewLongDivision::getHeight() const {
    // Twice the dividend's height plus a space and the bar; the divisor's height plays no part.
    return 2 * m_numeratorView->getHeight() + space() + m_opViewDivide->frame().height();
}

float ExprViewLongDivision::getPureWidth() const {
    return m_numeratorView->getPureWidth() + m_denominatorView->getPureWidth() + 3 * space();
}

core::Rect ExprViewLongDivision::getHitbox() const {
    // Only the dividend and the divisor count; the bar, the quotient and the remainder lie outside
    // this box.
    return m_numeratorView->getHitbox().united(m_denominatorView->getHitbox());
}

ViewList ExprViewLongDivision::getViewList() const {
    // Holds the bracket art but not the ")" label; the "r" label is included only while remainder
    // mode is on.
    ViewList views = m_numeratorView->getViewList();
    appendAll(views, m_denominatorView->getViewList());
    views.push_back(m_opViewDivide);
    views.push_back(m_dividerImage);
    if (m_remainderView)
        appendAll(views, m_remainderView->getViewList());
    if (m_remainderModeActive)
        appendAll(views, m_remainderLabel->getViewList());
    if (m_answerView)
        appendAll(views, m_answerView->getViewList());
    return views;
}

GenericViewList ExprViewLongDivision::getGenericSubviews() const {
    // Lists the ")" label and the "r" label whatever the mode, but not the bracket art.
    GenericViewList views{m_numeratorView, m_denominatorView, m_dividerViewLeft, m_opViewDivide, m_remainderLabel};
    if (m_remainderView)
        views.push_back(m_remainderView);
    return views;
}

GenericViewList ExprViewLongDivision::getBaseNodeGenericViews() const {
    GenericViewList views = m_numeratorView->getBaseNodeGenericViews();
    appendAll(views, m_denominatorView->getBaseNodeGenericViews());
    views.push_back(m_dividerViewLeft);
    views.push_back(m_opViewDivide);
    appendAll(views, m_remainderLabel->getBaseNodeGenericViews());
    if (m_remainderView)
        appendAll(views, m_remainderView->getBaseNodeGenericViews());
    return views;
}

std::string ExprViewLongDivision::description() const {
    return "<long division " + m_longDivison->description() + ">";
}

} // namespace zm
