// Every test process registers the game's component types before its first test, as the program
// does at start (the engine registers its own with each Engine), and the probes that the
// support's scenes name.
#include <gtest/gtest.h>

#include "game/types.h"
#include "platform/core/type_builder.h"
#include "support/io_probe.h"
#include "support/physics_rig.h"

namespace {
struct RegisteredTypes : ::testing::Environment {
    void SetUp() override {
        registerGameTypes();
        platform::registerType<IoProbe>();
        platform::registerType<IoInputRecorder>();
        platform::registerType<physics_test::ContactProbe>();
        platform::registerType<physics_test::ControllerDriver>();
    }
};
::testing::Environment* const g_registeredTypes = ::testing::AddGlobalTestEnvironment(new RegisteredTypes);
}  // namespace
