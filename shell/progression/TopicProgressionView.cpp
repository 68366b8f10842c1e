/*
 * Shows one topic's progress at the novice and master difficulties, a word and a row of dots each,
 * followed by the new-problem button. updateViews reads the selected difficulty and solved counts
 * from the shared TopicStatsDataController, fills the two CircleDrawerView rows and dims the
 * unselected side. organizeBottom sizes the words and rows, then places all five views left to
 * right, centred in the given width. A tap inside a side's band goes through highlight, which
 * stores a new choice and tells the delegate. Subviews are held weakly and each use tolerates a
 * missing one.
 */
#include "shell/progression/TopicProgressionView.h"

#include "platform/core/Localization.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "playground/views/GenericView.h"
#include "shell/progression/CircleDrawerView.h"
#include "shell/topics/TopicIdentifiers.h"
#include "shell/topics/TopicStatsDataController.h"

#include <algorithm>

namespace zm {

namespace {

// highlightedLabel compares the novice label's alpha with this exact value.
constexpr float kSelectedAlpha = 1;
constexpr float kDimmedAlpha = 0.25f;
// A label is as wide as its text and this much more, up to the widest.
constexpr float kLabelPadding = 2;
constexpr float kMaximumLabelWidth = 70;

// A missing view counts as zero wide, so layout can sum and step over absent outlets.
float widthOf(const ui::View* view) {
    return view ? view->frame().width() : 0;
}

void setWidth(ui::View* view, float width) {
    if (view)
        view->setBounds({0, 0, width, view->bounds().height()});
}

} // namespace

std::shared_ptr<TopicProgressionView> TopicProgressionView::create(const core::Rect& frame) {
    return std::shared_ptr<TopicProgressionView>(new TopicProgressionView(frame));
}

TopicProgressionView::TopicProgressionView(const core::Rect& frame)
    : View(frame) {}

void TopicProgressionView::connectOutlets(ui::Outlets& outlets) {
    outlets.weak("noviceLabel", m_noviceLabel);
    outlets.weak("masterLabel", m_masterLabel);
    outlets.weak("noviceCirclesView", m_noviceCirclesView);
    outlets.weak("masterCirclesView", m_masterCirclesView);
    outlets.weak("problemsButton", m_problemsButton);
    View::connectOutlets(outlets);
}

void TopicProgressionView::awakeFromNib() {
    View::awakeFromNib();
    if (const std::shared_ptr<ui::Label> label = noviceLabel())
        label->setText(core::localized("Novice"));
    if (const std::shared_ptr<ui::Label> label = masterLabel())
        label->setText(core::localized("Master"));
}

void TopicProgressionView::setTopicID(std::string topicID) {
    m_topicID = std::move(topicID);
    updateViews();
}

// Only the rows learn the flag; counts and highlight stay as they are.
void TopicProgressionView::setInProgress(bool inProgress) {
    m_inProgress = inProgress;
    for (const std::shared_ptr<CircleDrawerView>& row : {noviceCirclesView(), masterCirclesView()}) {
        if (row) {
            row->setProblemInProgress(inProgress);
            row->setNeedsDisplay();
        }
    }
}

// A difficulty that is neither novice nor master takes no branch, leaving the previous highlight.
// The store already holds the difficulty passed on, so highlight stops before selectDifficulty and
// the delegate.
void TopicProgressionView::updateViews() {
    TopicStatsDataController& store = TopicStatsDataController::sharedInstance();
    const std::string difficulty = store.difficultyForTopic(m_topicID);
    if (difficulty == AlgebraDifficultyNovice)
        highlightNovice();
    else if (difficulty == AlgebraDifficultyMaster)
        highlightMaster();

    const auto show = [&](const std::shared_ptr<CircleDrawerView>& row, std::string_view rowDifficulty) {
        if (!row)
            return;
        const uint32_t needed = TopicStatsDataController::numProblemsForTopic(m_topicID, rowDifficulty);
        row->setTotalCircles(needed);
        // Clamped to the row's total: with 4 needed and 6 solved, the row shows 4.
        row->setCompletedCircles(std::min(store.totalCompletedForTopic(m_topicID, rowDifficulty), needed));
    };
    show(noviceCirclesView(), AlgebraDifficultyNovice);
    show(masterCirclesView(), AlgebraDifficultyMaster);

    // Laid out again in the screen's next layout pass as well; there is nothing to fit without one.
    if (const ui::View* screen = superview())
        organizeBottom(screen->bounds().width());
}

void TopicProgressionView::highlightNovice() {
    highlight(AlgebraDifficultyNovice, novice(), master());
}

void TopicProgressionView::highlightMaster() {
    highlight(AlgebraDifficultyMaster, master(), novice());
}

// Opacities are applied before the store check, so re-highlighting the selected side still
// refreshes it, while only a real change is stored and reported.
void TopicProgressionView::highlight(std::string_view difficulty, const Side& selected, const Side& dimmed) {
    for (const auto& [side, alpha] :
         {std::pair{&selected, kSelectedAlpha}, std::pair{&dimmed, kDimmedAlpha}}) {
        if (side->label)
            side->label->setAlpha(alpha);
        if (side->circles) {
            side->circles->setAlpha(alpha);
            side->circles->setNeedsDisplay();
        }
    }
    TopicStatsDataController& store = TopicStatsDataController::sharedInstance();
    if (store.difficultyForTopic(m_topicID) == difficulty)
        return;
    store.selectDifficulty(difficulty, m_topicID);
    if (const std::shared_ptr<TopicProgressionDelegate> listener = delegate())
        listener->difficultyChanged();
}

// With no novice label this falls through to the master label, which may be null too.
std::shared_ptr<ui::Label> TopicProgressionView::highlightedLabel() const {
    const std::shared_ptr<ui::Label> novice = noviceLabel();
    return novice && novice->alpha() == kSelectedAlpha ? novice : masterLabel();
}

// Widths are fixed first because the centring total is built from them.
void TopicProgressionView::organizeBottom(float width) {
    const bool tablet = ui::Device::current().isTablet();
    // Between a row and what follows it, and between a word and its row.
    const float rowGap = tablet ? 20 : 5;
    const float labelGap = tablet ? 5 : 0;

    const Side sides[] = {novice(), master()};
    for (const Side& side : sides) {
        if (side.circles)
            setWidth(side.circles.get(), side.circles->requestedWidth());
        if (side.label) {
            const float text = gfx::measureText(side.label->text(), side.label->font()).width;
            setWidth(side.label.get(), std::min(text + kLabelPadding, kMaximumLabelWidth));
        }
    }
    const core::Rect frame = this->frame();
    setFrame({frame.minX(), frame.minY(), width, frame.height()});

    const std::shared_ptr<ui::Button> button = problemsButton();
    // Two label gaps (word to row) and two row gaps (novice row to master word, master row to
    // button). A missing view adds no width but place still adds its gap, so total and placement
    // agree. On a phone (gaps 5 and 0), button 120, words 50 and 48, rows 93 and 58 total 379; at
    // width 400 the line starts at x = 10.5.
    float total = widthOf(button.get()) + 2 * rowGap + 2 * labelGap;
    for (const Side& side : sides)
        total += widthOf(side.label.get()) + widthOf(side.circles.get());

    // Left to right along the middle; the dots stand a point lower than the words and the button.
    float x = (width - total) / 2;
    const float y = bounds().height() / 2;
    // Puts the view's middle-left at the running x, then steps past its width and the gap after
    // it; if total exceeds width, x starts negative and the line overhangs both edges equally.
    const auto place = [&](ui::View* view, float dy, float gapAfter) {
        if (view)
            moveViewTo(*view, {x, y + dy}, AnchorMiddleLeft);
        x += widthOf(view) + gapAfter;
    };
    for (const Side& side : sides) {
        place(side.label.get(), 0, labelGap);
        place(side.circles.get(), 1, rowGap);
    }
    place(button.get(), 0, 0);
}

// A side missing either view gets the null rect. The band covers the gap between word and row too,
// and takes the word to lie left of the row, as organizeBottom places it.
core::Rect TopicProgressionView::band(const Side& side) const {
    if (!side.label || !side.circles)
        return core::Rect::null();
    const float left = side.label->frame().minX();
    return {left, 0, side.circles->frame().maxX() - left, bounds().height()};
}

// Only the first touch counts, tested against the novice band first; a point in neither band, such
// as on the button, changes nothing.
void TopicProgressionView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    const core::Point point = touches.front()->locationInView(this);
    if (band(novice()).contains(point))
        highlightNovice();
    else if (band(master()).contains(point))
        highlightMaster();
}

} // namespace zm
