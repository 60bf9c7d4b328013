// Checks an input script's presses before a run: each must name a button of the game, by its
// object's id or its bound operation, in the start scene, the kept objects or any scene of the
// build (a press may be meant for a level loaded later). A typo then costs no run.
#pragma once

#include "platform/core/status.h"

namespace platform {
class Engine;
class InputScript;
class Scene;
}  // namespace platform

namespace app {

// `start` is the run's first scene, read but not live yet. A failure of one line naming the file,
// the entry and the press, when a press names no button anywhere.
platform::Status scriptPressesNameButtons(platform::Engine& engine, const platform::Scene& start, const platform::InputScript& script);

}  // namespace app
