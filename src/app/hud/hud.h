// The heads-up display, drawn with Dear ImGui's draw lists from the scene's widgets in scene
// order (a later widget draws over an earlier one): texts, images (a square one that is not full,
// or hangs in the world, is a ring, as the spawn timer; any other fills from the left), sliders
// as progress bars, buttons, and the on-screen joystick. Layout: hud_layout.h.
#pragma once

#include "app/hud/hud_layout.h"
#include "app/render/mat4.h"
#include "app/window/stick_mapper.h"

struct ImFont;

namespace app {

class Hud {
public:
    // Loads the HUD font into ImGui's atlas; call before the renderer builds its font texture.
    void loadFont();
    // Draws into ImGui's background list for the current ImGui frame.
    void draw(platform::Engine& engine, const HudLayout& layout, const Mat4& viewProj, const StickMapper& stick,
              float mouseX, float mouseY);

private:
    ImFont* font_ = nullptr;
};

}  // namespace app
