/*
 * Lays out a long division on its host view and adds its subtraction rows one at a time.
 * Construction builds the point band, the Go button and the "what pattern" label, and create wires
 * the button back to the playground. The host is fetched through pView on every call, and most
 * methods return at once when it or the division view is gone. insertHorizontalSegment grows
 * m_segmentViews and the quotient. resizeToFitWithSegments then picks a font size through
 * calculateFontSize, and moveToPivotOffsetX places every piece on the dividend's digit columns.
 */
#include "longdivision/LDPlaygroundMain.h"

#include "longdivision/LDPlaygroundView.h"
#include "longdivision/PlaygroundBeginningDecimal.h"
#include "longdivision/PlaygroundMultiples.h"
#include "longdivision/QVImageMaster.h"
#include "platform/core/Localization.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/views/Baggage.h"
#include "playground/views/Fonts.h"
#include "playground/views/GenericView.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// Length, in seconds, of the glide used by moveToFinalStateAnimated(true).
constexpr double kSettleDuration = 0.4;
// Ceiling on the base font size on phones; tablets have no ceiling.
constexpr float kPhoneFontCap = 80;

bool isTablet() {
    return ui::Device::current().isTablet();
}

} // namespace

// Builds the three overlay views without adding any to the host. The band ignores touches so they
// reach the digits beneath it. The label first covers the host's upper half until
// placeFindPatternLabel sizes it.
LDPlaygroundMain::LDPlaygroundMain(LDPlaygroundView& playgroundView)
    : PlaygroundMain(playgroundView) {
    // A 10 by 10 placeholder; resizeToFitWithSegments sets its real width and height.
    m_dotPoleView = ui::View::create({0, 0, 10, 10});
    m_dotPoleView->setBackgroundColor(core::Color::white(0.75f, 0.25f));
    m_dotPoleView->setUserInteractionEnabled(false);
    m_repeatingGoButton = QVImageMaster::makeGoButton();
    m_repeatingGoButton->setFrame({0, 0, 70, 40});
    const core::Rect host = playgroundView.frame();
    m_patternLabel = ui::Label::create({0, 0, host.width(), host.height() * 0.5f});
    m_patternLabel->setBackgroundColor(core::Color::black().withAlpha(0.9f));
    m_patternLabel->setTextColor(core::Color::white());
    m_patternLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_patternLabel->setFont(fontNamed(kGeorgia, isTablet() ? 70 : 30));
    m_patternLabel->setText(core::Localization::main().localizedString("WhatPattern", ""));
}

// Build through here rather than the constructor: only this wires the Go button. shared_from_this,
// used by the animated layout and the decimal shifter, also needs the shared ownership made here.
std::shared_ptr<LDPlaygroundMain> LDPlaygroundMain::create(LDPlaygroundView& playgroundView) {
    auto playground = std::make_shared<LDPlaygroundMain>(playgroundView);
    std::weak_ptr<LDPlaygroundMain> weakPlayground = playground;
    // The handler holds a weak pointer so the button, which the playground owns, does not keep the
    // playground alive; a tap after it is destroyed does nothing.
    playground->m_repeatingGoButton->addTarget(ui::ControlEvent::TouchUpInside, [weakPlayground](ui::Control&) {
        if (auto self = weakPlayground.lock())
            self->checkRepeating();
    });
    return playground;
}

// Stops the ghost timer so it cannot fire into a destroyed playground.
LDPlaygroundMain::~LDPlaygroundMain() {
    if (m_ghostTimer)
        m_ghostTimer->invalidate();
}

// An unchecked downcast; it relies on the base's view being the LDPlaygroundView passed to the
// constructor.
std::shared_ptr<LDPlaygroundView> LDPlaygroundMain::pView() const {
    return std::static_pointer_cast<LDPlaygroundView>(playgroundView());
}

// Does not clear rows left from an earlier problem; it only swaps the division view and sets the
// state to Working.
void LDPlaygroundMain::setLongDivisionExpr(std::shared_ptr<ExprLongDivision> longDivision) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (longDivision == m_longDivisionExpr || !longDivision || !host)
        return;
    m_longDivisionExpr = std::move(longDivision);
    m_longDivisionExprView = ExprViewLongDivision::create(m_longDivisionExpr, *host);
    host->enableTouchInput();
    m_problemState = LDProblemStateWorking;
}

void LDPlaygroundMain::setRepeatingDecimalLine(std::shared_ptr<OpViewDivide> bar, uint32_t startIndex,
                                               uint32_t endIndex) {
    m_repeatingDecimalLineView = std::move(bar);
    m_answerRepeatingStartIndex = startIndex;
    m_answerRepeatingEndIndex = endIndex;
}

// A raw pointer, valid only while the division view keeps its quotient.
ExprViewSoloistDigits* LDPlaygroundMain::answerView() const {
    return m_longDivisionExprView ? m_longDivisionExprView->answerView().get() : nullptr;
}

bool LDPlaygroundMain::shifterOpen() const {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    return host && isExactly<PlaygroundBeginningDecimal>(host->modalPlayground());
}

void LDPlaygroundMain::showDotPole(LDPlaygroundView& host) {
    host.insertSubview(m_dotPoleView, 0);
}

// Font sizes are fixed before anything is shown, so the layout at the end uses final sizes.
void LDPlaygroundMain::drawInitialState() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    resizeToFitWithSegments(true);
    stopGhostAnimation();
    ExprViewSoloistDigits& dividend = *m_longDivisionExprView->numeratorView();
    if (dividend.dotPosition() != ExprViewSoloistDigits::kNoDot) {
        dividend.setHideDotView(false);
        showDotPole(*host);
    }
    host->showExprView(m_longDivisionExprView.get());
    // The first row's upper number is cleared here as well as in insertHorizontalSegment, so a
    // redraw shows the same rows.
    for (size_t index = 0; index < m_segmentViews.size(); ++index) {
        host->showExprView(m_segmentViews[index].get());
        if (index == 0)
            m_segmentViews[0]->aboveView()->clear();
    }
    // Raises the agent's views again, since the rows just shown would otherwise cover them.
    if (agentExprView()) {
        for (const std::shared_ptr<ui::View>& view : agentExprView()->getViewList())
            host->bringToFront(*view);
    }
    if (m_problemState == LDProblemStateFindingPattern)
        host->addSubview(m_patternLabel);
    moveToPivot();
    // The ghost hint starts only after layout, so it moves from final positions.
    animateCorrectGhost();
}

void LDPlaygroundMain::moveToPivotOffsetX(float offsetX) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    ExprViewLongDivision& division = *m_longDivisionExprView;
    ExprViewSoloistDigits& dividend = *division.numeratorView();
    const float s = division.space();
    const bool shifter = shifterOpen();
    // Top margin: 50 on a tablet and 30 on a phone, or 30 and 10 while the shifter is open in demo
    // mode.
    float top = 30;
    if (isTablet())
        top = shifter && m_demoMode ? 30 : 50;
    else
        top = shifter && m_demoMode ? 10 : 30;

    // For example, a host 400 wide with offsetX -20 puts the division's top centre at x = 180.
    float x = host->frame().width() * 0.5f + offsetX;
    // A repeating quotient grows long on a phone: the division starts half a column further left.
    if (!isTablet() && m_longDivisionExpr->isRepeatingDecimal() &&
        uint32_t(dividend.digitViews().size()) - dividend.dotPosition() >= 4)
        x -= division.colWidth() * 0.5f;
    division.moveTo({x, top}, AnchorTopCenter);

    // The band is re-centred on the dividend's point at each layout; its width and height are kept
    // and its top is 0.
    const core::Point point = dividend.dotView()->getPointAtPosition(AnchorCenter);
    const core::Rect band = m_dotPoleView->frame();
    m_dotPoleView->setFrame({point.x - band.width() / 2, 0, band.width(), band.height()});

    // The quotient, the "r" label and the remainder go first on one line at d.y + s, left to
    // right, with a gap of s between the quotient and the label and between the label and the
    // remainder.
    const core::Point d = dividend.getPointAtPosition(AnchorTopLeft);
    ExprViewSoloistDigits* quotient = answerView();
    const float quotientWidth = quotient ? quotient->getWidth() : 0;
    if (quotient)
        quotient->moveTo({d.x, d.y + s}, AnchorBottomLeft);
    division.remainderLabel()->moveTo({d.x + quotientWidth + s, d.y + s}, AnchorBottomLeft);
    if (division.remainderView())
        division.remainderView()->moveTo(
            {d.x + quotientWidth + division.remainderLabel()->getWidth() + 2 * s, d.y + s}, AnchorBottomLeft);

    const float firstDigitY = dividend.digitViews().front()->getPointAtPosition(AnchorCenter).y;
    // The quotient is then re-placed by column: left-aligned at column 0 through this grid, so its
    // digit k sits over dividend digit k, a row height plus half a space from the first digit's
    // centre.
    if (quotient)
        quotient->moveToCenterYLeftAlignedAtColumn(firstDigitY - division.rowHeight() - 0.5f * s, 0, *this);

    // Rows: each under the last digit it brought down, stepping over the quotient's zeros for digits
    // brought down without a row of their own.
    int32_t column = m_segmentViews.empty() ? 0 : int32_t(m_segmentViews.front()->aboveView()->digitViews().size()) - 1;
    // Each row is centred on the previous row's difference, so rows chain down from the dividend.
    float y = firstDigitY;
    const auto& quotientDigits = quotient ? quotient->digitViews() : std::vector<std::shared_ptr<ExprViewSoloist>>{};
    // For example, a first row over one digit starts at column 0. If quotient digit 1 is a flagged
    // zero, the second row skips it and lands at column 2.
    for (size_t index = 0; index < m_segmentViews.size(); ++index) {
        if (index > 0) {
            ++column;
            while (size_t(column) < quotientDigits.size() && quotientDigits[size_t(column)]->nonSegmentZero())
                ++column;
        }
        m_segmentViews[index]->moveToCenterY(y, column, *this);
        y = m_segmentViews[index]->differenceView()->getPointAtPosition(AnchorCenter).y;
    }

    // The quotient's separate point follows the dividend's point column, only when the dividend
    // has a point.
    if (dividend.dotPosition() != ExprViewSoloistDigits::kNoDot && m_answerDotView)
        m_answerDotView->moveTo({dividend.dotView()->getPointAtPosition(AnchorBottomLeft).x, d.y + s},
                                AnchorBottomLeft);

    // The bar is redrawn only while both indices fall within the quotient and start does not pass
    // end; otherwise it stays where it was.
    if (m_repeatingDecimalLineView && quotient && m_answerRepeatingEndIndex < quotientDigits.size() &&
        m_answerRepeatingStartIndex <= m_answerRepeatingEndIndex) {
        const core::Point start = quotientDigits[m_answerRepeatingStartIndex]->getPointAtPosition(AnchorTopLeft);
        const core::Point end = quotientDigits[m_answerRepeatingEndIndex]->getPointAtPosition(AnchorTopRight);
        m_repeatingDecimalLineView->setWidth(end.x - start.x);
        // Thickness is 5% of the dividend's height: a dividend 60 high gives a 3-point bar.
        m_repeatingDecimalLineView->setHeight(0.05f * dividend.getHeight());
        m_repeatingDecimalLineView->setNeedsDisplay();
        m_repeatingDecimalLineView->moveTo({start.x, start.y + 2 * s}, AnchorBottomLeft);
    }

    if (quotient) {
        const core::Point middleRight = quotient->getPointAtPosition(AnchorMiddleRight);
        // The button's centre sits two thirds of its width beyond the quotient's right edge: 40
        // points for a 60-wide button.
        m_repeatingGoButton->setCenter({middleRight.x + m_repeatingGoButton->frame().width() / 1.5f, middleRight.y});
    }
    if (m_problemState == LDProblemStateFindingPattern)
        placeFindPatternLabel();
}

// The animated path captures a shared pointer, so the playground lives until the glide ends.
void LDPlaygroundMain::moveToFinalStateAnimated(bool animated) {
    if (!animated) {
        moveToPivot();
        return;
    }
    ui::animate({.duration = kSettleDuration,
                 .options = ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState},
                [self = std::static_pointer_cast<LDPlaygroundMain>(shared_from_this())] { self->moveToPivot(); });
}

// Rows are cleared but stay in m_segmentViews; the point band and the repeating bar are taken off
// the host.
void LDPlaygroundMain::clear() {
    PlaygroundMain::clear();
    // The overlap timer would go on lighting views that are no longer shown.
    stopGhostAnimation();
    if (ExprViewSoloistDigits* quotient = answerView())
        quotient->clear();
    for (const auto& row : m_segmentViews)
        row->clear();
    if (m_answerDotView)
        m_answerDotView->clear();
    for (const auto& bar : m_lineSegments)
        bar->removeFromSuperview();
    m_dotPoleView->removeFromSuperview();
    if (m_repeatingDecimalLineView)
        m_repeatingDecimalLineView->removeFromSuperview();
}

// The width is the division view's alone; the height adds every row.
core::Size LDPlaygroundMain::getContentSize() const {
    if (!m_longDivisionExprView)
        return {};
    float height = m_longDivisionExprView->getHeight();
    for (const auto& row : m_segmentViews)
        height += row->getHeight();
    return {m_longDivisionExprView->getWidth(), height};
}

float LDPlaygroundMain::getCenterXForColumn(int32_t column) const {
    return m_longDivisionExprView ? m_longDivisionExprView->getCenterXForColumn(column) : 0;
}

// Returns -1 for a column past the dividend's last digit. It reads the division view without
// checking it, so one must be set.
float LDPlaygroundMain::xPosAtColumn(uint32_t column) const {
    const auto& digits = m_longDivisionExprView->numeratorView()->digitViews();
    return column < digits.size() ? digits[column]->getPointAtPosition(AnchorMiddleLeft).x : -1;
}

// Row 0 is the dividend's bottom edge; row r is the bottom of row r-1's difference; -1 past the
// last row.
float LDPlaygroundMain::yPosAtRow(uint32_t row) const {
    if (row == 0)
        return m_longDivisionExprView->numeratorView()->getPointAtPosition(AnchorBottomLeft).y;
    if (row - 1 >= m_segmentViews.size())
        return -1;
    return m_segmentViews[row - 1]->differenceView()->getPointAtPosition(AnchorBottomLeft).y;
}

// One less than the first row's upper digit count. For example, a first row over "23" puts one
// leading zero before its digit.
uint32_t LDPlaygroundMain::calculateDigitDifference() const {
    if (m_segmentViews.empty())
        return 0;
    return uint32_t(m_segmentViews.front()->aboveView()->digitViews().size()) - 1;
}

void LDPlaygroundMain::insertHorizontalSegment(const std::shared_ptr<ExprSegment>& segment, Baggage* bag,
                                               bool showModal, bool solveSegments) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!segment || !host || !m_longDivisionExprView)
        return;
    // The bag is given the division view before the row changes it.
    if (bag)
        bag->addExprView(m_longDivisionExprView);
    m_segments.push_back(segment);
    auto row = ExprViewSegment::create(segment, *host);
    m_segmentViews.push_back(row);
    host->showExprView(row.get());

    // Builds a 0 digit; the flag marks zeros moveToPivotOffsetX steps over when placing rows.
    auto zero = [&host](bool nonSegmentZero) {
        auto digit = ExprViewSoloist::create(ExprSoloist::soloWithCoef(0), *host);
        digit->setNonSegmentZero(nonSegmentZero);
        return digit;
    };
    ExprViewLongDivision& division = *m_longDivisionExprView;
    // For a later row, one flagged 0 goes in per extra dividend digit the row pulled: a row
    // pulling 3 digits adds two zeros before its own digit.
    if (division.answerView()) {
        for (uint32_t k = 1; k < segment->digitsPulledFromNumerator(); ++k)
            division.answerView()->appendDigitView(zero(true));
        division.answerView()->appendDigitView(row->multipleView());
    } else {
        // The first row: the quotient's leading zeros, off the screen, then the row's digit.
        const uint32_t leading = calculateDigitDifference();
        // The first pass makes the quotient from the number 0; each further pass appends an
        // unflagged 0.
        for (uint32_t k = 0; k < leading; ++k) {
            if (!division.answerView())
                division.setAnswerView(ExprViewSoloistDigits::create(0, *host));
            else
                division.answerView()->appendDigitView(zero(false));
        }
        if (division.answerView()) {
            division.answerView()->appendDigitView(row->multipleView());
        } else {
            // With no leading zeros, the quotient starts from the row's digit (or 0 when not
            // solving), and its digit views are replaced by the row's multiple view.
            const int32_t digit = solveSegments ? segment->multiple()->coef() : 0;
            auto quotient = ExprViewSoloistDigits::create(digit, *host);
            quotient->mutableDigitViews() = {row->multipleView()};
            division.setAnswerView(quotient);
        }
        ExprViewSoloistDigits& quotient = *division.answerView();
        // The quotient takes the dividend's point column; any separate answer point is dropped in
        // favour of the quotient's own.
        quotient.setDotPosition(division.numeratorView()->dotPosition());
        if (m_answerDotView) {
            quotient.setHideDotView(false);
            m_answerDotView->clear();
            m_answerDotView = nullptr;
        }
    }
    if (m_segmentViews.size() == 1)
        row->aboveView()->clear();
    host->showExprView(division.answerView().get());
    // Layout without animation gives the new row positions. The row is then moved to its upper
    // number's height, fonts are resized for the extra row, and the animated layout runs.
    moveToFinalStateAnimated(false);
    row->moveEverythingToY(row->aboveView()->getPointAtPosition(AnchorCenter).y);
    resizeToFitWithSegments(true, showModal);
    moveToFinalStateAnimated(true);
    if (showModal) {
        stopGhostAnimation();
        // The ghost stops first so it does not act over the chooser.
        host->showModalPlayground(PlaygroundMultiples::create(segment, *host));
    }
}

void LDPlaygroundMain::calculateFontSize(bool withSegments, bool spaceForButtons) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExpr)
        return;
    // 90% of the host width is used, less 165 points (tablet) or 65 (phone) when room is kept for
    // the chooser's buttons.
    float width = host->bounds().width() * 0.9f;
    const float height = host->bounds().height();
    // Reset so every shown row counts toward the height.
    m_hideNumSegments = 0;
    if (spaceForButtons)
        width -= isTablet() ? 165 : 65;
    const float base = host->baseFontSize();
    const std::string text = m_longDivisionExpr->getSizeApproxString();
    const core::Size small = gfx::measureText(text, fontNamed(kGeorgia, base));
    const core::Size large = gfx::measureText(text, fontNamed(kGeorgia, base + 10));
    // Two text heights per row plus two for the dividend and quotient; two when rows are left out.
    const float rows = withSegments ? 2 * float(m_segmentViews.size() - m_hideNumSegments) + 2 : 2;
    // Extrapolates from sizes base and base+10. For example, width 900 with widths 300 and 400
    // gives 10·600/100 = 60, so the size is base+60 unless the height allows less.
    const float byWidth = 10 * (width - small.width) / (large.width - small.width);
    const float byHeight = 10 * (height - rows * small.height) / (rows * large.height - rows * small.height);
    float size = base + std::min(byWidth, byHeight);
    if (!isTablet())
        size = std::min(size, kPhoneFontCap);
    host->setBaseFontSize(size);
}

// Every view gets the same size without relayout; the caller lays them out afterwards.
void LDPlaygroundMain::resizeToFitWithSegments(bool withSegments, bool spaceForButtons) {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    calculateFontSize(withSegments, spaceForButtons);
    const float size = host->baseFontSize();
    m_longDivisionExprView->setFontSize(size, false);
    for (const auto& row : m_segmentViews)
        row->setFontSize(size, false);
    if (m_answerDotView)
        m_answerDotView->setFontSize(size, false);
    if (ExprViewSoloistDigits* quotient = answerView())
        quotient->setFontSize(size, false);

    ExprViewSoloistDigits& dividend = *m_longDivisionExprView->numeratorView();
    const core::Rect band = m_dotPoleView->frame();
    // The band becomes 0.8 of the dividend's point width and as tall as the host; the point is
    // then centred in it.
    m_dotPoleView->setFrame({band.midX(), band.height(), 0.8f * dividend.dotView()->frame().width(), host->frame().height()});
    dividend.dotView()->moveTo({m_dotPoleView->frame().midX(), m_dotPoleView->frame().midY()}, AnchorCenter);

    // The button is at least 60 wide, and three quarters as tall as it is wide, both floored.
    const float side = std::max(60.0f, dividend.digitViews().front()->getHitbox().height());
    const core::Point center = m_repeatingGoButton->center();
    m_repeatingGoButton->setFrame({center, {std::floor(side), std::floor(0.75f * side)}});
    m_repeatingGoButton->titleLabel().setFont(fontNamed(kGeorgia, size));
}

// Closes the shifter, drops the points of both numbers and removes the band before the glide.
void LDPlaygroundMain::removeDecimals() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    host->popModalPlayground();
    for (ExprViewSoloistDigits* number : {m_longDivisionExprView->numeratorView().get(),
                                          m_longDivisionExprView->denominatorView().get()}) {
        number->setDotPosition(ExprViewSoloistDigits::kNoDot);
        number->dotView()->clear();
    }
    m_dotPoleView->removeFromSuperview();
    moveToFinalStateAnimated(true);
}

void LDPlaygroundMain::showDecimalPlayground() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || !m_longDivisionExprView)
        return;
    stopGhostAnimation();
    // The shifter opens with the dividend's point after its first digit and the divisor's before
    // its first.
    m_longDivisionExprView->numeratorView()->setDotPosition(1);
    m_longDivisionExprView->denominatorView()->setDotPosition(0);
    host->showExprView(m_longDivisionExprView.get());
    moveToFinalStateAnimated(true);
    host->showModalPlayground(PlaygroundBeginningDecimal::create(
        *host, std::static_pointer_cast<LDPlaygroundMain>(shared_from_this())));
}

// The label spans the host's width from the divider's bottom edge to the host's bottom, only while
// the pattern is sought.
void LDPlaygroundMain::placeFindPatternLabel() {
    const std::shared_ptr<LDPlaygroundView> host = pView();
    if (!host || m_problemState != LDProblemStateFindingPattern || !m_longDivisionExprView)
        return;
    const float y = viewPointAtPosition(*m_longDivisionExprView->dividerImage(), AnchorBottomLeft).y;
    m_patternLabel->setFrame({0, y, host->frame().width(), host->frame().height() - y});
}

} // namespace zm
