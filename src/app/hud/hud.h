// The heads-up display, drawn with Dear ImGui's draw lists from the scene's widgets in the order
// of hud_layout.h (scene order, modal panels last): texts, images (a square one that is not full,
// or hangs in the world, is a ring, as the spawn timer; a full-screen one is a vignette, as the
// damage overlay; any other fills from the left), sliders as progress bars, buttons, and the
// floating joystick. The game manager's three counters get an icon each (islands, squad, coins).
#pragma once

#include <string>
#include <vector>

#include "app/hud/hud_layout.h"
#include "app/render/mat4.h"
#include "app/window/stick_mapper.h"

struct ImFont;

namespace app {

// The floating stick: shown only while a finger or the mouse holds it, its base where the press
// went down and its knob under the pointer (up to the stick's radius).
struct StickLook {
    bool shown = false;
    float baseX = 0, baseY = 0, knobX = 0, knobY = 0, radius = 0;
};
StickLook stickLook(const StickMapper& stick);

// What the HUD needs of the pointer: where it hovers and which buttons (by object id) are held down.
struct HudPointer {
    float x = -1, y = -1;
    std::vector<std::string> held;
};

class Hud {
public:
    // Loads the HUD fonts into ImGui's atlas; call before the renderer builds its font texture.
    // The display font comes from the system's font packages, with DejaVu and then ImGui's own
    // as fallbacks.
    void loadFont();
    // The display font at menu size (for the pause menu), never null after loadFont().
    ImFont* menuFont() const { return menuFont_; }
    ImFont* displayFont() const { return font_; }
    // Whether diagnostic readouts (the stick's direction label) are drawn: only while the
    // inspector is open, a player has no use for them.
    void showDiagnostics(bool shown) { diagnostics_ = shown; }
    // Draws into ImGui's background list for the current ImGui frame.
    void draw(platform::Engine& engine, const HudLayout& layout, const Mat4& viewProj, const StickMapper& stick,
              const HudPointer& pointer);

private:
    ImFont* font_ = nullptr;
    ImFont* menuFont_ = nullptr;
    bool diagnostics_ = false;
};

}  // namespace app
