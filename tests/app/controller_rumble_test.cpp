/*
 * Checks that, with no controller, the recorder of an engine with a window still counts both
 * pulses while its app::ControllerRumble backend reports no rumble.
 */
#include <gtest/gtest.h>

#include "app/controller_rumble.h"
#include "platform/core/engine.h"

TEST(ControllerRumble, WithoutAControllerPulsesAreRecordedAndNothingElseHappens) {
    platform::EngineConfig window;
    window.headless = false;
    platform::Engine client(window);
    platform::VibrationRecorder* v = platform::vibrationService(client);
    ASSERT_NE(v, nullptr);
    auto rumble = std::make_unique<app::ControllerRumble>();
    // Taken before the move below, which empties rumble; the recorder then owns the object.
    app::ControllerRumble* pad = rumble.get();
    v->setBackend(std::move(rumble));
    v->vibrate(30, 210);
    v->vibrate(30, 210);  // a second pulse after a failed look-up is safe too
    EXPECT_FALSE(pad->rumbled());
    EXPECT_EQ(v->pulses().size(), 2u);
}
