// HUD layout: where the scene's widgets sit on the real screen, and which button a click hits.
// Plain code (no window), shared by the drawing and by the input.
//
// Widgets lay out on a reference screen of 1280 x 720 pixels, scaled uniformly by the smaller of
// the two ratios, so the whole HUD fits in any window, a tall phone-like one too. A rect at least
// as wide (high) as the reference screen stretches over the real screen's whole width (height),
// which is how full-screen overlays and panels stay full-screen at any aspect ratio.
// Screen widgets are those on the "UI" layer; widgets elsewhere hang in the world at their
// object's position (the timer ring, price labels) and face the camera.
//
// Widgets draw in scene order (a later one over an earlier one), except that full-screen images
// (the damage overlay) draw first, under every counter and button, and modal panels (the
// island-won and level-complete panels: a screen Image with a Button somewhere below it) draw
// with everything under them last, so no counter or label ever covers them. Clicks and the
// confirm key follow the same order.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace app {

struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, (0, 0) top left
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

struct HudLayout {
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
    float width = kReferenceWidth, height = kReferenceHeight;
    float scale = 1;  // real pixels per reference pixel

    static HudLayout forScreen(float width, float height);
    ScreenRect place(const platform::UiRect& r) const;
    // A world widget: the same size, centred on the screen point (cx, cy).
    ScreenRect placeAt(const platform::UiRect& r, float cx, float cy) const;
};

// True for a widget drawn on the screen (its object is on the "UI" layer).
bool isScreenWidget(const platform::Widget& w);
// True for a modal panel: an object on the "UI" layer with an Image and a Button on one of its
// descendants (not on itself: a button with its own backdrop is no panel).
bool isModalPanel(const platform::GameObject& o);
// Every enabled widget of the active objects, in the order the HUD draws them (see above).
std::vector<platform::Widget*> drawOrder(platform::Engine& engine);
// True for a rect that stretches over the whole screen both ways (the damage overlay).
bool isFullScreen(const platform::UiRect& r);

// The button that a click at (x, y) presses: the last drawn (topmost) screen button that is
// active and enabled and contains the point; null when none.
platform::Button* buttonAt(platform::Engine& engine, const HudLayout& layout, float x, float y);
// The topmost visible screen button anywhere: what the keyboard's Space or Enter (or the
// controller's A) presses, so the game can be played without a pointer. Null when none shows.
platform::Button* topButton(platform::Engine& engine);

}  // namespace app
