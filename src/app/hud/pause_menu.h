// The pause menu (Esc, the controller's Start): the game's frame dimmed, and over it a panel in
// the HUD's own style with Resume, Quit and a volume slider for the music, the sea and every kind
// of cue. Drawn with Dear ImGui for the current frame.
#pragma once

#include "app/audio/volumes.h"
#include "app/hud/hud_layout.h"

struct ImFont;

namespace app {

struct PauseChoice {
    bool resume = false, quit = false;
    bool clicked = false;         // a button of the menu was pressed (it clicks)
    bool volumesChanged = false;  // a slider moved this frame
    bool volumesDone = false;     // a slider was let go: time to store the volumes
};

// `titleFont` and `font`: the display font at a large and at menu size (either may be null).
PauseChoice drawPauseMenu(const HudLayout& layout, Volumes& volumes, ImFont* titleFont, ImFont* font);

}  // namespace app
