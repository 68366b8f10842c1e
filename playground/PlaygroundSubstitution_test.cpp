#include "playground/PlaygroundSubstitution.h"
#include "playground/testing/PlaygroundStage.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// The base's answers: no move taken, every end taken, nothing to show, its host pointed to.
TEST(PlaygroundSubstitution, AnswersAsTheBasePlayground) {
    testing::PlaygroundStage stage;
    auto playground = std::make_shared<PlaygroundSubstitution>(*stage.playgroundView);
    EXPECT_EQ(playground->playgroundView(), stage.playgroundView);
    playground->drawInitialState();
    EXPECT_TRUE(playground->getConcreteViews().empty());
    EXPECT_FALSE(playground->touchMoved(stage.center()));
    EXPECT_TRUE(playground->touchEnded(stage.center()));
}

} // namespace
} // namespace zm
