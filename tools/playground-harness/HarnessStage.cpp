/*
 * Puts one expression into a playground view that fills an application's window. It registers
 * itself as the view's play delegate, which writes the expression's text to the log after each
 * executed step and counts refused steps. A recording input container serves as the view's
 * keyboard host. resolve turns a script target into a screen point, either given directly or taken
 * as the centre of a visible label found by text and occurrence.
 */
#include "tools/playground-harness/HarnessStage.h"

#include "model/steps/Step.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/testing/RecordingInputContainer.h"
#include "playground/views/ExprView.h"
#include "playground/views/GenericLabel.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace zm {

std::shared_ptr<HarnessStage> HarnessStage::create(ui::Application& application, ExprPtr expr,
                                                   std::ostream& log) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<HarnessStage> stage(new HarnessStage(log));
    ui::Window& window = application.window();
    stage->m_playgroundView = PlaygroundView::create(window.bounds());
    window.addSubview(stage->m_playgroundView);
    stage->m_playgroundView->setPlayDelegate(stage);
    stage->m_keyboardHost =
        std::make_shared<testing::RecordingInputContainer>(window, stage->m_playgroundView);
    stage->m_playgroundView->setContainerInputDelegate(stage->m_keyboardHost);
    // The problem is set after the delegate and keyboard host are wired, so the start line below
    // logs the expression just loaded.
    stage->m_playgroundView->setNewProblem(std::move(expr));
    log << "start: " << stage->text() << std::endl;
    return stage;
}

std::string HarnessStage::text() const {
    const std::shared_ptr<PlaygroundMain>& main = m_playgroundView->mainPlayground();
    // Empty when there is no main playground or it holds no expression yet.
    return main && main->mainExpr() ? main->mainExpr()->description() : std::string();
}

core::Result<core::Point> HarnessStage::resolve(const host::ScriptTarget& target) const {
    if (target.point)
        return *target.point;
    const std::shared_ptr<PlaygroundMain>& main = m_playgroundView->mainPlayground();
    std::vector<std::shared_ptr<GenericLabel>> shown;
    if (main && main->mainExprView()) {
        for (const std::shared_ptr<ui::View>& view : main->mainExprView()->getViewList()) {
            auto label = std::dynamic_pointer_cast<GenericLabel>(view);
            // Only labels with nonzero alpha count, so faded-out labels are never matched.
            if (label && label->alpha() > 0)
                shown.push_back(label);
        }
    }
    // In reading order: left to right, then top to bottom.
    std::ranges::sort(shown, [](const auto& a, const auto& b) {
        const core::Rect fa = a->frame(), fb = b->frame();
        return fa.minX() != fb.minX() ? fa.minX() < fb.minX() : fa.minY() < fb.minY();
    });
    std::vector<std::shared_ptr<GenericLabel>> labels;
    std::ranges::copy_if(shown, std::back_inserter(labels),
                         [&](const auto& label) { return label->text() == target.text; });
    // Occurrences count from 1: "#2" with a single matching label fails here and lists every
    // visible label's text instead.
    if (size_t(target.occurrence) > labels.size()) {
        // A term is several labels (coefficient, letter, exponent): say which there are.
        std::string texts;
        for (const std::shared_ptr<GenericLabel>& label : shown)
            texts += (texts.empty() ? "\"" : ", \"") + label->text() + "\"";
        return core::Error{"Harness",
                           1,
                           "no label \"" + target.text + "\" #" + std::to_string(target.occurrence) + " in " +
                               text() + " (its labels: " + texts + ")",
                           {}};
    }
    // The occurrence is converted to a zero-based index into the sorted matches.
    const core::Rect frame = labels[size_t(target.occurrence) - 1]->frame();
    return core::Point{frame.midX(), frame.midY()};
}

void HarnessStage::executedStep(const std::shared_ptr<Step>& step) {
    // A null step is not logged.
    if (step)
        m_log << "  " << step->description() << " -> " << text() << std::endl;
}

void HarnessStage::didErrorStep() {
    // The count is what refusals() reports.
    ++m_refusals;
    m_log << "  refused" << std::endl;
}

} // namespace zm
