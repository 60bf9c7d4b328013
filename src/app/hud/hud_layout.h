// HUD layout: where the scene's widgets sit on the real screen, and which button a click hits.
// Plain code (no window), shared by the drawing and by the input.
//
// Widgets lay out on a reference screen of 1280 x 720 pixels, scaled uniformly by the window's
// shorter side (720 reference pixels, from half to two and a half times), so a phone held upright
// reads as well as a desktop window. A rect at least as wide (high) as the reference screen
// stretches over the real screen's whole width (height), which is how full-screen overlays stay
// full-screen at any aspect ratio. Three rules keep that scale readable in any shape:
// - the bottom row (rects hung from the bottom edge: the context buttons) sits along the bottom
//   edge, below the hero, whom the view shows a little below the middle of a wide window;
// - in a window too narrow for a row side by side, the rows stack: the top middle (what hangs from
//   the top edge between the corner counters) drops below the corners, and the bottom corners
//   (Board, Land) rise above the bottom middle (Follow, Attack);
// - a modal panel and its contents shrink, if need be, to fit the screen with a margin.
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
    static constexpr float kMinScale = 0.5f, kMaxScale = 2.5f;
    static constexpr float kBottomMargin = 28;   // reference pixels from the bottom row to the edge
    static constexpr float kTopRowWidth = 960;      // reference width the top row needs side by side
    static constexpr float kBottomRowWidth = 1040;  // and the bottom row
    static constexpr float kRowGap = 20;            // between stacked rows
    static constexpr float kTopRowDrop = 80;        // how far the top middle drops when it does not fit
    float width = kReferenceWidth, height = kReferenceHeight;
    float scale = 1;           // real pixels per reference pixel
    float topDrop = 0;         // reference pixels the top middle column moves down
    bool stackBottom = false;  // the bottom corners go above the bottom middle
    bool inPanel = false;   // a modal panel's layout: none of the screen rules apply

    static HudLayout forScreen(float width, float height);
    ScreenRect place(const platform::UiRect& r) const;
    // A world widget: the same size, centred on the screen point (cx, cy).
    ScreenRect placeAt(const platform::UiRect& r, float cx, float cy) const;
    // The layout a widget is placed with: this one, or the fitted one of the modal panel it is in.
    HudLayout layoutFor(const platform::Widget& w) const;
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

// True for a widget of a modal panel (on the panel's object or below it).
bool inModalPanel(const platform::Widget& w);
// Where the modal panels among `order` (a drawOrder) lie on the screen. Whatever else of the HUD
// lies wholly inside one is hidden behind it (not drawn through its see-through backdrop), and a
// click inside one reaches only the panel's own buttons.
std::vector<ScreenRect> modalPanelRects(const std::vector<platform::Widget*>& order, const HudLayout& layout);
// True for a screen widget outside the panels that lies wholly inside one of `panels`.
bool hiddenByPanel(const platform::Widget& w, const HudLayout& layout, const std::vector<ScreenRect>& panels);

// The button that a click at (x, y) presses: the last drawn (topmost) screen button that is
// active and enabled and contains the point, inside a modal panel only that panel's; null when none.
platform::Button* buttonAt(platform::Engine& engine, const HudLayout& layout, float x, float y);
// The topmost visible screen button anywhere: what the keyboard's Space or Enter (or the
// controller's A) presses, so the game can be played without a pointer. Null when none shows.
platform::Button* topButton(platform::Engine& engine);

}  // namespace app
