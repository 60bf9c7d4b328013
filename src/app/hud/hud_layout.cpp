/*
 * Turns rects authored in reference pixels into window pixels, and derives from one ordering of
 * the widgets both what covers what and which button a press reaches. forScreen builds a layout
 * for a window size, layoutFor swaps in a fitted copy for anything under a modal panel, and place
 * yields the final rectangle. drawOrder walks the scene afresh on each call, and both button
 * lookups go through it, so the button drawn last wins. The pointers handed out belong to the
 * engine's objects; nothing here owns or caches them.
 */
#include "app/hud/hud_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace app {

// A window of 390 x 844 gets scale 390 / 720 = 0.54; its top row would need 960 * 0.54 = 520
// pixels and its bottom row 563, so both stack. At 1280 x 720 the scale is 1 and neither does.
// Sizes below one pixel are raised to 1, which keeps later products and ratios positive.
HudLayout HudLayout::forScreen(float width, float height) {
    HudLayout l;
    l.width = std::max(width, 1.0f);
    l.height = std::max(height, 1.0f);
    l.scale = std::clamp(std::min(l.width, l.height) / kReferenceHeight, kMinScale, kMaxScale);
    if (l.width < kTopRowWidth * l.scale) l.topDrop = kTopRowDrop;
    l.stackBottom = l.width < kBottomRowWidth * l.scale;
    return l;
}

// The rect's x and y are the offset of its centre from the anchor point, with y growing downwards,
// so something above the bottom edge has a negative y. Each axis decides on its own whether it
// stretches.
ScreenRect HudLayout::place(const platform::UiRect& r) const {
    const bool wide = r.width >= kReferenceWidth, high = r.height >= kReferenceHeight;
    const float w = wide ? width : r.width * scale, h = high ? height : r.height * scale;
    float x = r.x, y = r.y;
    if (!inPanel && !high) {
        const bool middle = r.anchorX > 0 && r.anchorX < 1;
        if (r.anchorY >= 1) {
            // Pulls a rect that hangs too high down until its lower edge is kBottomMargin from the
            // screen's edge: with height 100, y = -200 becomes -(50 + 28) = -78. One that already
            // sits lower keeps its y.
            y = std::max(y, -(r.height / 2 + kBottomMargin));
            // The lift uses the rect's own height: at height 100, -78 becomes -198, which leaves
            // 20 reference pixels above a middle button equally tall.
            if (stackBottom && !middle) y -= r.height + kRowGap;
        }
        if (r.anchorY <= 0 && middle) y += topDrop;
    }
    float cx = r.anchorX * width + x * scale, cy = r.anchorY * height + y * scale;
    // A stretched axis ignores anchor and offset; otherwise an overlay authored off centre would
    // leave a strip uncovered.
    if (wide) cx = width / 2;
    if (high) cy = height / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// None of the stretching or row rules apply here. A negative size collapses to a point instead of
// giving an inverted rectangle.
ScreenRect HudLayout::placeAt(const platform::UiRect& r, float cx, float cy) const {
    float w = std::max(r.width, 0.0f) * scale / 2, h = std::max(r.height, 0.0f) * scale / 2;
    return {cx - w, cy - h, cx + w, cy + h};
}

// Climbs from the widget's own object, so a panel's backdrop and its contents get the same scale,
// and the nearest panel wins when panels nest.
HudLayout HudLayout::layoutFor(const platform::Widget& w) const {
    for (const platform::Transform* t = &w.gameObject().transform(); t; t = t->parent()) {
        const platform::GameObject& o = t->gameObject();
        if (!isModalPanel(o)) continue;
        // The Image needs no null check, because isModalPanel has just required one.
        const platform::UiRect& panel = o.getComponent<platform::Image>()->rect;
        HudLayout l = *this;
        l.inPanel = true;
        l.topDrop = 0;
        constexpr float fill = 0.95f;  // of the screen, at most, either way
        // Only ever shrinks, and may go below kMinScale: a panel 800 wide in a 390 pixel window
        // gets 0.95 * 390 / 800 = 0.46 instead of 0.54. A stretched axis is skipped since place
        // ignores the scale there, and the test for zero guards the division.
        if (panel.width > 0 && panel.width < kReferenceWidth) l.scale = std::min(l.scale, fill * width / panel.width);
        if (panel.height > 0 && panel.height < kReferenceHeight) l.scale = std::min(l.scale, fill * height / panel.height);
        return l;
    }
    return *this;
}

bool isScreenWidget(const platform::Widget& w) {
    const platform::GameObject& o = w.gameObject();
    return o.scene().layerName(o.layer) == "UI";
}

namespace {

bool onUiLayer(const platform::GameObject& o) { return o.scene().layerName(o.layer) == "UI"; }

// Searches the whole subtree but not the object itself. Active and enabled states are not
// consulted here.
bool buttonBelow(const platform::GameObject& o) {
    for (const platform::Transform* ch : o.transform().children()) {
        const platform::GameObject& c = ch->gameObject();
        if (c.getComponent<platform::Button>() || buttonBelow(c)) return true;
    }
    return false;
}

bool underModalPanel(const platform::GameObject& o) {
    for (const platform::Transform* t = &o.transform(); t; t = t->parent())
        if (isModalPanel(t->gameObject())) return true;
    return false;
}

}  // namespace

bool isModalPanel(const platform::GameObject& o) {
    return onUiLayer(o) && o.getComponent<platform::Image>() && buttonBelow(o);
}

bool isFullScreen(const platform::UiRect& r) {
    return r.width >= HudLayout::kReferenceWidth && r.height >= HudLayout::kReferenceHeight;
}

// Sorts into three lists and joins them, which keeps scene order within each list.
std::vector<platform::Widget*> drawOrder(platform::Engine& engine) {
    std::vector<platform::Widget*> back, order, modal;
    engine.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const bool ui = onUiLayer(o), inPanel = ui && underModalPanel(o);
        for (auto& c : o.components()) {
            auto* w = dynamic_cast<platform::Widget*>(c.get());
            if (!w || !w->isActiveAndEnabled()) continue;
            // Tested before the full-screen case, so a full-screen image inside a panel stays with
            // its panel instead of sinking beneath the HUD.
            if (inPanel) modal.push_back(w);
            else if (ui && dynamic_cast<platform::Image*>(w) && isFullScreen(w->rect)) back.push_back(w);
            else order.push_back(w);
        }
    });
    back.insert(back.end(), order.begin(), order.end());
    back.insert(back.end(), modal.begin(), modal.end());
    return back;
}

bool inModalPanel(const platform::Widget& w) { return underModalPanel(w.gameObject()); }

// Since drawOrder leaves out disabled widgets, a panel whose Image is disabled contributes no
// rectangle and neither hides widgets nor blocks clicks.
std::vector<ScreenRect> modalPanelRects(const std::vector<platform::Widget*>& order, const HudLayout& layout) {
    std::vector<ScreenRect> out;
    for (const platform::Widget* w : order)
        if (dynamic_cast<const platform::Image*>(w) && isModalPanel(w->gameObject())) out.push_back(layout.layoutFor(*w).place(w->rect));
    return out;
}

bool hiddenByPanel(const platform::Widget& w, const HudLayout& layout, const std::vector<ScreenRect>& panels) {
    if (panels.empty() || !isScreenWidget(w) || inModalPanel(w) || isFullScreen(w.rect)) return false;
    // Plain place is enough: widgets inside panels were ruled out above, and for the rest
    // layoutFor would return this same layout.
    const ScreenRect r = layout.place(w.rect);
    for (const ScreenRect& p : panels)
        if (r.x0 >= p.x0 && r.y0 >= p.y0 && r.x1 <= p.x1 && r.y1 <= p.y1) return true;
    return false;
}

// Runs through the whole order without stopping at the first hit, because a later button is drawn
// over an earlier one.
platform::Button* buttonAt(platform::Engine& engine, const HudLayout& layout, float x, float y) {
    const std::vector<platform::Widget*> order = drawOrder(engine);
    bool overPanel = false;
    for (const ScreenRect& p : modalPanelRects(order, layout)) overPanel = overPanel || p.contains(x, y);
    platform::Button* hit = nullptr;
    for (platform::Widget* w : order)
        if (auto* b = dynamic_cast<platform::Button*>(w); b && b->isPressable() && isScreenWidget(*b) &&
                                                           (!overPanel || inModalPanel(*b)) &&
                                                           layout.layoutFor(*b).place(b->rect).contains(x, y))
            hit = b;
    return hit;
}

platform::Button* topButton(platform::Engine& engine) {
    platform::Button* top = nullptr;
    for (platform::Widget* w : drawOrder(engine))
        if (auto* b = dynamic_cast<platform::Button*>(w); b && b->isPressable() && isScreenWidget(*b)) top = b;
    return top;
}

}  // namespace app
