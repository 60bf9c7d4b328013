// Mooring marks: a ring on the water round every dock's volume (port and landing decks), where the
// boat must stop to board or land. The ring is the volume itself, read from the dock's trigger
// collider, so it cannot drift from the test the game makes; it lights up while the dock has the
// boat in its volume.
#pragma once

#include "app/render/draw_list.h"
#include "platform/core/engine.h"

namespace app {

void addMooringMarks(platform::Engine& engine, DrawList& out);

}  // namespace app
