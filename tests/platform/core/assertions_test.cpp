// The tests run with assertions on, in the engine layer and in the game code alike.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "game/progress/GameData.h"

TEST(Assertions, AreOnInTheCodeTheTestsRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(platform::Engine::current(), "no Engine exists");
    GameData data;
    EXPECT_DEATH(data.conquered(4), "town halls are numbered 0 to 3");
}
