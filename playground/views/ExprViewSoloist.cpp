/*
 * A single term's view: coefficient, variable and exponent, each its own label. Creation either
 * takes over the labels of the term's old view from the move's record or makes fresh ones from the
 * playground's fonts and colour and places them where the record says. Visibility rules decide
 * which labels count for width, hit box, layout and the platform views handed to the host; the
 * exponent sits raised after the ink of the last shown label at half the font size. A tap turns
 * the term into a factorization step: a power of a number written out as repeated factors, the
 * term's factor pairs, a choice among several, or a refused step that makes the term shake.
 */
#include "playground/views/ExprViewSoloist.h"

#include "model/ExprProduct.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepReplace.h"
#include "playground/PlaygroundView.h"
#include "playground/views/AnchorGeometry.h"
#include "playground/views/Baggage.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/NumberLabel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zm {

namespace {

// A power of a number written out as a product has this many factors at most; a larger power is
// refused like a term without a factorization.
constexpr int32_t kMaxWrittenOutPower = 12;

// Appends in order, keeping the order of the labels within the list.
void append(GenericViewList& list, const GenericViewList& more) {
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

// configureDefaults must run first, since the record is searched by the term that it stores.
std::shared_ptr<ExprViewSoloist> ExprViewSoloist::create(std::shared_ptr<ExprSoloist> solo,
                                                         PlaygroundView& playgroundView, Baggage* bag) {
    std::shared_ptr<ExprViewSoloist> view(new ExprViewSoloist);
    view->configureDefaults(std::move(solo), playgroundView);
    // A surviving term keeps its old labels as they stand: text, font, colour and place.
    const auto old =
        bag ? std::dynamic_pointer_cast<ExprViewSoloist>(bag->getExistingViewForObj(view->m_solo.get()))
            : nullptr;
    if (old) {
        // The old and new views now share these labels. Only the base font size is set, not the
        // labels' sizes, so they keep their size and place.
        view->m_coefLabel = old->m_coefLabel;
        view->m_varLabel = old->m_varLabel;
        view->m_exponentLabel = old->m_exponentLabel;
        view->setBaseFontSize(playgroundView.baseFontSize());
        return view;
    }
    // A term without a record entry is left where its fresh labels start.
    view->makeLabels(playgroundView);
    if (const ZMPosPtr start = bag ? bag->getPositionForObj(view->m_solo.get()) : nullptr)
        view->moveTo(start->point(), start->anchor());
    return view;
}

std::shared_ptr<ExprViewSoloist>
ExprViewSoloist::copyWithPlaygroundView(PlaygroundView& playgroundView) const {
    // No record is passed, so the copy gets labels of its own, centred where this view's centre
    // is.
    std::shared_ptr<ExprViewSoloist> copy = create(m_solo, playgroundView);
    copy->moveTo(getPointAtPosition(AnchorCenter), AnchorCenter);
    return copy;
}

void ExprViewSoloist::configureDefaults(std::shared_ptr<ExprSoloist> solo,
                                        const PlaygroundView& playgroundView) {
    // Rewrites the model node itself, before it is stored, so every later reader of the term sees
    // kNumVar.
    if (solo->var() == "null")
        solo->setVar(kNumVar);
    m_solo = std::move(solo);
    m_numberFontName = playgroundView.numberFontName();
    m_varFontName = playgroundView.varFontName();
}

// The exponent label starts at full size; setFontSize then halves it, and the colour comes last so
// it reaches every new label.
void ExprViewSoloist::makeLabels(const PlaygroundView& playgroundView) {
    const gfx::Font numberFont = fontNamed(m_numberFontName, playgroundView.baseFontSize());
    const gfx::Font varFont = fontNamed(m_varFontName, playgroundView.baseFontSize());
    m_coefLabel = NumberLabel::create(coefText(), numberFont);
    m_varLabel = GenericLabel::create(m_solo->var(), varFont);
    m_exponentLabel = NumberLabel::create(std::to_string(m_solo->exponent()), numberFont);
    setFontSize(playgroundView.baseFontSize(), false);
    setColor(playgroundView.expressionColor());
}

std::string ExprViewSoloist::coefText() const {
    // A variable term with coefficient -1 shows only the sign, as in -x.
    if (m_solo->varIsNotNum() && m_solo->coef() == -1)
        return "-";
    return std::to_string(m_solo->coef());
}

bool ExprViewSoloist::isCoefVisible() const {
    // A number always shows its coefficient; a variable term hides a coefficient of 1, so 1x is
    // drawn as x.
    return m_solo->varIsNum() || m_solo->coef() != 1;
}

bool ExprViewSoloist::isVarVisible() const {
    return m_solo->varIsNotNum();
}

bool ExprViewSoloist::isExponentVisible() const {
    // Any exponent other than 1 is shown, 0 and negative ones included.
    return m_solo->exponent() != 1;
}

float ExprViewSoloist::exponentLean() const {
    // The lean applies only after a letter: a plain number's exponent begins at the number's box
    // edge.
    return isExponentVisible() && isVarVisible() ? m_varLabel->inkOverhang() : 0;
}

float ExprViewSoloist::pureExponentLean() const {
    return isExponentVisible() && isVarVisible() ? m_varLabel->pureInkOverhang() : 0;
}

void ExprViewSoloist::setObj(ModelObjectPtr obj) {
    setExpr(std::dynamic_pointer_cast<Expr>(obj));
}

// Anything other than a single term is ignored; the labels' texts are not changed in either case.
void ExprViewSoloist::setExpr(ExprPtr expr) {
    if (auto solo = std::dynamic_pointer_cast<ExprSoloist>(expr))
        m_solo = std::move(solo);
}

// Only visible labels are returned, in the order coefficient, letter, exponent, so hidden ones are
// never put on the host.
ViewList ExprViewSoloist::getViewList() const {
    ViewList views;
    if (isCoefVisible())
        views = m_coefLabel->getViewList();
    if (isVarVisible())
        views.push_back(asPlatformView(m_varLabel));
    if (isExponentVisible()) {
        const ViewList exponent = m_exponentLabel->getViewList();
        views.insert(views.end(), exponent.begin(), exponent.end());
    }
    return views;
}

// All three labels are included whether shown or not, so styling reaches hidden labels too.
GenericViewList ExprViewSoloist::getGenericSubviews() const {
    GenericViewList subviews = m_coefLabel->getGenericSubviews();
    append(subviews, m_varLabel->getGenericSubviews());
    append(subviews, m_exponentLabel->getGenericSubviews());
    return subviews;
}

GenericViewList ExprViewSoloist::getBaseNodeGenericViews() const {
    return {sharedAs()};
}

// The exponent is left out: the box covers only the coefficient and letter shown.
core::Rect ExprViewSoloist::getHitbox() const {
    core::Rect hitbox = core::Rect::null();
    if (isCoefVisible())
        hitbox = m_coefLabel->getHitbox();
    if (isVarVisible())
        hitbox = hitbox.united(m_varLabel->getHitbox());
    return hitbox;
}

// Widened to the right by the exponent's lean and width, so a tap on the exponent counts, though
// the box's height stays that of the base line.
bool ExprViewSoloist::containsPoint(core::Point point) const {
    core::Rect area = getHitbox();
    if (isExponentVisible() && !area.isNull())
        area.size.width += exponentLean() + m_exponentLabel->getWidth();
    return area.contains(point);
}

// Example: coefficient 2 and letter x with exponent 3 adds the letter's overhang and the
// exponent's width to 2 and x.
float ExprViewSoloist::getWidth() const {
    float width = 0;
    if (isCoefVisible())
        width += m_coefLabel->getWidth();
    if (isVarVisible())
        width += m_varLabel->getWidth();
    if (isExponentVisible())
        width += exponentLean() + m_exponentLabel->getWidth();
    return width;
}

float ExprViewSoloist::getPureWidth() const {
    float width = 0;
    if (isCoefVisible())
        width += m_coefLabel->getPureWidth();
    if (isVarVisible())
        width += m_varLabel->getPureWidth();
    if (isExponentVisible())
        width += pureExponentLean() + m_exponentLabel->getPureWidth();
    return width;
}

// The raised exponent is left out of the height.
float ExprViewSoloist::getHeight() const {
    float height = 0;
    if (isCoefVisible())
        height = m_coefLabel->getHeight();
    if (isVarVisible())
        height = std::max(height, m_varLabel->getHeight());
    return height;
}

core::Point ExprViewSoloist::getTopLeft() const {
    return isCoefVisible() ? m_coefLabel->getTopLeft() : m_varLabel->getTopLeft();
}

// The top-left comes from the full width with the exponent but the height without it; an anchor
// outside the nine leaves the labels where they are.
void ExprViewSoloist::moveTo(core::Point point, Anchor anchor) {
    const std::optional<core::Point> topLeft = topLeftForAnchor(point, anchor, {getWidth(), getHeight()});
    if (!topLeft)
        return;
    auto [x, y] = *topLeft;
    const IGenericView* last = nullptr;
    if (isCoefVisible()) {
        m_coefLabel->moveTo({x, y}, AnchorTopLeft);
        x += m_coefLabel->getWidth();
        last = m_coefLabel.get();
    }
    if (isVarVisible()) {
        m_varLabel->moveTo({x, y}, AnchorTopLeft);
        last = m_varLabel.get();
    }
    // The exponent's bottom-left corner goes to the middle of the last label's right edge, so the
    // exponent's baseline sits at mid-height of the letter or number.
    if (isExponentVisible() && last) {
        // Raised at the right of the letter as it is drawn: the exponent begins where an italic
        // letter's ink ends, not where its box does.
        const core::Point corner = last->getPointAtPosition(AnchorMiddleRight);
        m_exponentLabel->moveTo({corner.x + exponentLean(), corner.y}, AnchorBottomLeft);
    }
}

std::shared_ptr<ExprView> ExprViewSoloist::viewWithExpr(const Expr* expr) const {
    return expr && expr == m_solo.get() ? sharedAs() : nullptr;
}

// The view never matches itself, and the boxes must meet before the nodes are compared.
std::shared_ptr<ExprView> ExprViewSoloist::getOverlappingExactMatchExprView(const ExprView& dragged) const {
    const ExprPtr draggedExpr = dragged.getExpr();
    if (&dragged != this && draggedExpr && getHitbox().intersects(dragged.getHitbox()) &&
        m_solo->isExactMatch(*draggedExpr))
        return sharedAs();
    return nullptr;
}

// Unlike containsPoint, only the coefficient and letter count here, not the exponent.
std::shared_ptr<ExprView> ExprViewSoloist::getExprViewFromPoint(core::Point point) const {
    if ((isCoefVisible() && m_coefLabel->containsPoint(point)) ||
        (isVarVisible() && m_varLabel->containsPoint(point)))
        return sharedAs();
    return nullptr;
}

std::shared_ptr<Step> ExprViewSoloist::stepFromTap(core::Point point) const {
    if (!containsPoint(point))
        return nullptr;
    // A power of a number is written out as a product of its factors. -3^2 is -(3^2): the sign
    // stands apart as -1 before the copies of 3, since (-3) * (-3) would be 9.
    if (m_solo->varIsNum() && m_solo->exponent() >= 2) {
        // The magnitude of the smallest coefficient has no 32-bit form.
        const int32_t coef = m_solo->coef();
        // Example: coefficient -3 with exponent 2 gives the factors -1, 3, 3; an exponent of 13 is
        // refused at once.
        if (m_solo->exponent() > kMaxWrittenOutPower || coef == std::numeric_limits<int32_t>::min())
            return std::make_shared<StepFail>(std::vector<ExprPtr>{m_solo});
        std::vector<ExprPtr> factors;
        if (coef < 0)
            factors.push_back(ExprSoloist::soloWithCoef(-1));
        for (int32_t i = 0; i < m_solo->exponent(); ++i) {
            // Each copy keeps the term's letter but takes exponent 1 and the coefficient's
            // magnitude.
            auto factor = std::static_pointer_cast<ExprSoloist>(m_solo->copy());
            factor->setExponent(1);
            factor->setCoef(std::abs(coef));
            factors.push_back(factor);
        }
        return StepFactorize::stepFactorizeWithOg(m_solo, ExprProduct::productWithArray(factors));
    }
    // Two or more pairs let the player choose; exactly one is applied directly.
    std::vector<std::shared_ptr<ExprProduct>> pairs = m_solo->getFactorizedProductPairs();
    if (pairs.size() >= 2)
        return std::make_shared<StepFactorizeChoices>(std::move(pairs), m_solo);
    if (pairs.size() == 1)
        return StepFactorize::stepFactorizeWithOg(m_solo, pairs.front());
    // Nothing to split: a product starting with 1, which the step refuses, so the term shakes.
    if (m_solo->coef() == 0 || ExprSoloist::isNegativeOne(m_solo.get()))
        return StepFactorize::stepFactorizeWithOg(
            m_solo,
            ExprProduct::productWithArray({ExprSoloist::soloWithCoef(1), ExprSoloist::soloWithCoef(-1)}));
    // Any other number without a pair is -2147483648, which is -1 times a number past 32 bits: it
    // shakes all the same.
    if (m_solo->varIsNum() && m_solo->exponent() == 1)
        return std::make_shared<StepFail>(std::vector<ExprPtr>{m_solo});
    return nullptr;
}

std::vector<std::shared_ptr<GenericLabel>> ExprViewSoloist::getVarLabelsForVar(const std::string& var) const {
    if (m_solo->var() == var)
        return {m_varLabel};
    return {};
}

// Only the coefficient label takes the spacing unit; it may not exist yet when the base size is
// first set.
void ExprViewSoloist::setSpace(float space) {
    ExprView::setSpace(space);
    if (m_coefLabel)
        m_coefLabel->setSpace(space);
}

// The base implementation is not called: coefficient and letter take the full size and the
// exponent half, so size 40 sets the exponent at 20.
void ExprViewSoloist::setFontSize(float size, bool animated) {
    setBaseFontSize(size);
    GenericViewList full = m_coefLabel->getGenericSubviews();
    append(full, m_varLabel->getGenericSubviews());
    for (const std::shared_ptr<IGenericView>& subview : full)
        subview->setFontSize(size, animated);
    for (const std::shared_ptr<IGenericView>& subview : m_exponentLabel->getGenericSubviews())
        subview->setFontSize(size / 2, animated);
}

std::string ExprViewSoloist::description() const {
    return m_solo->description();
}

// Only an exact ExprViewSoloist counts; a subclass of it is refused.
bool acceptableView(const IGenericView* view) {
    return isExactly<ExprViewSoloist>(view);
}

} // namespace zm
