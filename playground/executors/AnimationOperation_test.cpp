/*
 * Checks that an animation operation without a duration of its own changes a view's model value at
 * once and animates its presentation, and that an operation queued after it does not run until
 * about half a second has passed.
 */
#include "playground/executors/AnimationOperation.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// Without a duration of its own, an animation of a gesture takes half a second, and holds the gesture
// that long.
TEST(AnimationOperation, AnimatesItsBlockOverHalfASecondByDefault) {
    host::HeadlessHost host(ui::Device{ui::Idiom::Phone, 1});
    auto view = ui::View::create({0, 0, 10, 10});
    host.window().addSubview(view);
    const auto operation = AnimationOperation::animationOperationAnimationBlock([&] { view->setAlpha(0); });
    EXPECT_EQ(operation->duration(), 0.5f);

    core::OperationQueue queue(core::DispatchQueue::main());
    // The queue stays suspended until both operations are added and the start time is read, so the
    // measured gap covers only the animation's hold.
    queue.setSuspended(true);
    queue.addOperation(operation);
    // -1 means the following operation has not run yet, since the host's clock never reads a
    // negative time.
    double next = -1;
    queue.addOperation([&] { next = host.now(); });
    const double started = host.now();
    queue.setSuspended(false);
    // At 0.25 s, halfway through, the view is still fading and the next operation is still held;
    // by 0.55 s the next operation has run, about 0.5 s after the start.
    host.advance(0.25);
    EXPECT_EQ(view->alpha(), 0) << "the model value at once";
    EXPECT_GT(view->presentation().opacity, 0) << "the view on its way";
    EXPECT_LT(next, 0);
    host.advance(0.3);
    EXPECT_NEAR(next - started, 0.5, 0.02);
    EXPECT_EQ(view->presentation().opacity, 0);
}

} // namespace
} // namespace zm
