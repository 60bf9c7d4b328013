#include "app/hud/hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/game_object.h"

namespace app {

using platform::Color;

namespace {

constexpr float kPi = 3.14159265f;

// The larger horizontal extent of an object's world scale, in world units.
float worldWidth(const platform::Transform& t) {
    float x = 1, z = 1;
    for (const platform::Transform* p = &t; p; p = p->parent()) {
        x *= std::fabs(p->localScale().x);
        z *= std::fabs(p->localScale().z);
    }
    return std::max(x, z);
}

ImU32 rgba(Color c, float alphaScale = 1) {
    auto b = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

struct Painter {
    ImDrawList* dl;
    ImFont* font;
    const HudLayout& layout;

    void text(const std::string& s, const ScreenRect& r, float size, Color colour) {
        if (s.empty()) return;
        ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, s.c_str());
        ImVec2 at{(r.x0 + r.x1 - extent.x) / 2, (r.y0 + r.y1 - extent.y) / 2};
        // A soft shadow keeps white labels readable over sand and sea.
        dl->AddText(font, size, {at.x + size * 0.06f, at.y + size * 0.06f}, IM_COL32(0, 0, 0, int(110 * std::clamp(colour.a, 0.0f, 1.0f))), s.c_str());
        dl->AddText(font, size, at, rgba(colour), s.c_str());
    }

    void image(const platform::Image& img, const ScreenRect& r, bool inWorld) {
        const float fill = std::clamp(std::isnan(img.fillAmount) ? 0.0f : img.fillAmount, 0.0f, 1.0f);
        if (img.color.a <= 0.001f || fill <= 0) return;
        const bool square = std::fabs(r.width() - r.height()) < 1.5f;
        if (square && (fill < 1 || inWorld)) {  // a ring that fills clockwise from the top
            ImVec2 c{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
            float radius = r.width() / 2 * 0.85f, thick = r.width() * 0.14f;
            dl->PathArcTo(c, radius, 0, 2 * kPi, 40);
            dl->PathStroke(IM_COL32(0, 0, 0, 70), 0, thick);
            dl->PathArcTo(c, radius, -kPi / 2, -kPi / 2 + 2 * kPi * fill, 40);
            dl->PathStroke(rgba(img.color), 0, thick);
            return;
        }
        float rounding = std::min(r.width(), r.height()) >= layout.height * 0.99f ? 0 : 10 * layout.scale;
        dl->AddRectFilled({r.x0, r.y0}, {r.x0 + r.width() * fill, r.y1}, rgba(img.color), rounding);
    }

    void slider(const platform::Slider& s, const ScreenRect& r) {
        float rounding = r.height() / 2;
        dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(20, 30, 40, 150), rounding);
        float v = s.normalizedValue();
        if (v > 0) dl->AddRectFilled({r.x0, r.y0}, {r.x0 + std::max(r.width() * v, r.height()), r.y1}, IM_COL32(110, 215, 90, 255), rounding);
        dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 255, 255, 200), rounding, 0, 2 * layout.scale);
    }

    // A button without an Image of its own gets the default look; its label is its own Text or,
    // failing that, its object's name.
    void button(const platform::Button& b, const ScreenRect& r, bool hover) {
        const platform::GameObject& o = b.gameObject();
        const float rounding = 14 * layout.scale;
        if (!o.getComponent<platform::Image>()) {
            dl->AddRectFilled({r.x0, r.y0 + 4 * layout.scale}, {r.x1, r.y1 + 4 * layout.scale}, IM_COL32(150, 70, 10, 255), rounding);
            dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, hover ? IM_COL32(255, 190, 60, 255) : IM_COL32(250, 160, 30, 255), rounding);
        } else if (hover) {
            dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 255, 255, 200), rounding, 0, 3 * layout.scale);
        }
        bool labelled = o.getComponent<platform::Text>() != nullptr;
        for (platform::Transform* ch : o.transform().children())
            labelled = labelled || (ch->gameObject().activeInHierarchy() && ch->gameObject().getComponent<platform::Text>());
        if (!labelled) text(o.name, r, std::min(r.height() * 0.5f, 30 * layout.scale), Color::white());
    }

    // At rest the stick shows where its rect is, or low on the left when that is outside the area
    // a drag can start in.
    void joystick(const StickMapper& stick, const ScreenRect& r) {
        float radius = stick.radius();
        ImVec2 rest{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        if (!stick.inDragArea(rest.x, rest.y)) rest = {layout.width * 0.16f, layout.height * 0.76f};
        ImVec2 base = stick.dragging() ? ImVec2{stick.originX(), stick.originY()} : rest;
        ImVec2 knob = stick.dragging() ? ImVec2{stick.knobX(), stick.knobY()} : base;
        // Faint at rest, so it does not hide the hero it usually sits under.
        const int a = stick.dragging() ? 2 : 1;
        dl->AddCircleFilled(base, radius, IM_COL32(255, 255, 255, 25 * a), 48);
        dl->AddCircle(base, radius, IM_COL32(255, 255, 255, 70 * a), 48, 3 * layout.scale);
        dl->AddCircleFilled(knob, radius * 0.42f, IM_COL32(255, 255, 255, stick.dragging() ? 210 : 70), 32);
    }
};

}  // namespace

void Hud::loadFont() {
    ImGuiIO& io = ImGui::GetIO();
    // The first font added is ImGui's own (the inspector, the pause menu): a plain small one.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && io.Fonts->AddFontFromFileTTF(path, 16.0f)) break;
    }
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            font_ = io.Fonts->AddFontFromFileTTF(path, 48.0f);
            if (font_) break;
        }
    }
    if (!font_) font_ = io.Fonts->Fonts[0];
}

void Hud::draw(platform::Engine& engine, const HudLayout& layout, const Mat4& viewProj, const StickMapper& stick, float mouseX,
               float mouseY) {
    Painter p{ImGui::GetBackgroundDrawList(), font_ ? font_ : ImGui::GetFont(), layout};
    // The stick first: it sits under the buttons it often overlaps (and clicks go to them).
    engine.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto* j : o.getComponents<platform::Joystick>())
            if (j->isActiveAndEnabled() && isScreenWidget(*j)) p.joystick(stick, layout.place(j->rect));
    });
    engine.forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            auto* w = dynamic_cast<platform::Widget*>(c.get());
            if (!w || !w->isActiveAndEnabled()) continue;
            ScreenRect r;
            const bool inWorld = !isScreenWidget(*w);
            if (!inWorld) {
                r = layout.place(w->rect);
            } else {  // hangs in the world, facing the camera
                auto toScreen = [&](platform::Vec3 p, float& sx, float& sy) {
                    float clip[4];
                    viewProj.project(p, clip);
                    if (clip[3] <= 0.01f) return false;
                    sx = (clip[0] / clip[3] * 0.5f + 0.5f) * layout.width;
                    sy = (0.5f - clip[1] / clip[3] * 0.5f) * layout.height;
                    return true;
                };
                const platform::Vec3 at = o.transform().position();
                float sx = 0, sy = 0, ax = 0, ay = 0, bx = 0, by = 0;
                if (!toScreen(at, sx, sy)) continue;
                r = layout.placeAt(w->rect, sx, sy);
                // An image in the world is as wide as its object there (the ring around the spawner).
                if (dynamic_cast<platform::Image*>(w) && toScreen(at + platform::Vec3{1, 0, 0}, ax, ay) &&
                    toScreen(at + platform::Vec3{0, 0, 1}, bx, by)) {
                    float perUnit = std::max(std::hypot(ax - sx, ay - sy), std::hypot(bx - sx, by - sy));
                    float half = perUnit * worldWidth(o.transform()) / 2;
                    if (half > 4) r = {sx - half, sy - half, sx + half, sy + half};
                }
            }
            if (auto* t = dynamic_cast<platform::Text*>(w)) p.text(t->text, r, float(std::max(t->fontSize, 1)) * layout.scale, t->color);
            else if (auto* i = dynamic_cast<platform::Image*>(w)) p.image(*i, r, inWorld);
            else if (auto* s = dynamic_cast<platform::Slider*>(w)) p.slider(*s, r);
            else if (auto* b = dynamic_cast<platform::Button*>(w)) p.button(*b, r, r.contains(mouseX, mouseY));
        }
    });
}

}  // namespace app
