#include "app/hud/hud_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace app {

HudLayout HudLayout::forScreen(float width, float height) {
    HudLayout l;
    l.width = std::max(width, 1.0f);
    l.height = std::max(height, 1.0f);
    l.scale = std::min(l.width / kReferenceWidth, l.height / kReferenceHeight);
    return l;
}

ScreenRect HudLayout::place(const platform::UiRect& r) const {
    float cx = r.anchorX * width + r.x * scale, cy = r.anchorY * height + r.y * scale;
    float w = r.width >= kReferenceWidth ? width : r.width * scale;
    float h = r.height >= kReferenceHeight ? height : r.height * scale;
    if (r.width >= kReferenceWidth) cx = width / 2;
    if (r.height >= kReferenceHeight) cy = height / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

ScreenRect HudLayout::placeAt(const platform::UiRect& r, float cx, float cy) const {
    float w = std::max(r.width, 0.0f) * scale / 2, h = std::max(r.height, 0.0f) * scale / 2;
    return {cx - w, cy - h, cx + w, cy + h};
}

bool isScreenWidget(const platform::Widget& w) {
    const platform::GameObject& o = w.gameObject();
    return o.scene().layerName(o.layer) == "UI";
}

namespace {

bool onUiLayer(const platform::GameObject& o) { return o.scene().layerName(o.layer) == "UI"; }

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

std::vector<platform::Widget*> drawOrder(platform::Engine& engine) {
    std::vector<platform::Widget*> back, order, modal;
    engine.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const bool ui = onUiLayer(o), inPanel = ui && underModalPanel(o);
        for (auto& c : o.components()) {
            auto* w = dynamic_cast<platform::Widget*>(c.get());
            if (!w || !w->isActiveAndEnabled()) continue;
            if (inPanel) modal.push_back(w);
            else if (ui && dynamic_cast<platform::Image*>(w) && isFullScreen(w->rect)) back.push_back(w);
            else order.push_back(w);
        }
    });
    back.insert(back.end(), order.begin(), order.end());
    back.insert(back.end(), modal.begin(), modal.end());
    return back;
}

platform::Button* buttonAt(platform::Engine& engine, const HudLayout& layout, float x, float y) {
    platform::Button* hit = nullptr;
    for (platform::Widget* w : drawOrder(engine))
        if (auto* b = dynamic_cast<platform::Button*>(w); b && b->isPressable() && isScreenWidget(*b) && layout.place(b->rect).contains(x, y))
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
