/*
 * Draws the game's widgets as ImGui shapes, building them anew on each call of draw(). draw()
 * takes the widgets in drawing order, drops hidden ones and finds a pixel rect for each of the
 * rest, by layout on the screen or by camera projection in the world. It shrinks what belongs to a
 * held button, then hands the widget to the Painter routine for its type. Painter holds just the
 * draw list, font and layout it is given, so nothing carries over between frames there. loadFont()
 * sets the fonts beforehand; while font_ is null, draw() uses ImGui's current font.
 */
#include "app/hud/hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/hud/hud_shapes.h"
#include "app/hud/vignette.h"
#include "platform/core/game_object.h"
#include "game/progress/GameManager.h"

namespace app {

using platform::Color;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPressedScale = 0.9f;  // a held button shrinks a little, as a key gives way

// The larger horizontal extent of an object's world scale, in world units.
float worldWidth(const platform::Transform& t) {
    // Multiplies the local scales up to the root: a child of 2 under a parent of 3 gives 6.
    // Rotation is ignored, and fabs keeps a mirrored object from getting a negative width.
    float x = 1, z = 1;
    for (const platform::Transform* p = &t; p; p = p->parent()) {
        x *= std::fabs(p->localScale().x);
        z *= std::fabs(p->localScale().z);
    }
    return std::max(x, z);
}

ImU32 rgba(Color c, float alphaScale = 1) {
    // Clamping first keeps an out-of-range channel from spilling into its neighbours in the packed
    // colour. Adding 0.5 rounds, so 0.5 becomes 128.
    auto b = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// The corner radius ImGui gives a rounded rect of r (it keeps a pixel short of a half-side).
float drawnRounding(const ScreenRect& r, float rounding) {
    // A 100 by 20 rect with rounding 10 gives 9. The outer max keeps a rect under 2 pixels from
    // giving a negative radius.
    return std::max(0.0f, std::min({rounding, r.width() * 0.5f - 1, r.height() * 0.5f - 1}));
}

ScreenRect scaled(const ScreenRect& r, float k) {
    // Works from the centre, so a rect 100 wide at 0.9 becomes 90 wide and loses 5 on each side.
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2, hw = r.width() / 2 * k, hh = r.height() / 2 * k;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

enum class Icon { None, Islands, Squad, Coins };

// The counter a label is, by the game manager field that writes it.
Icon iconFor(const platform::Widget& w) {
    // Labels are told apart by address, not by their text, so they must be the very objects the
    // manager points at. With no manager there are no counters.
    const GameManager* gm = GameManager::instance;
    if (!gm) return Icon::None;
    if (&w == gm->coinText) return Icon::Coins;
    if (&w == gm->TownHallCountText) return Icon::Islands;
    if (&w == gm->playerWarriorCountText) return Icon::Squad;
    return Icon::None;
}

// The game manager's readout of the stick's direction, for whoever debugs the controls.
bool isDiagnostic(const platform::Widget& w) {
    const GameManager* gm = GameManager::instance;
    return gm && &w == gm->report1;
}

// The button whose press a widget shows: one on its own object or, for a label, on its parent.
const platform::Button* buttonOf(const platform::Widget& w) {
    const platform::GameObject& o = w.gameObject();
    // The widget's own button wins over the parent's. A parent that is a modal panel does not
    // count, so pressing the panel does not shrink the labels on it.
    if (auto* b = o.getComponent<platform::Button>()) return b;
    if (const platform::Transform* p = o.transform().parent())
        if (auto* b = p->gameObject().getComponent<platform::Button>(); b && !isModalPanel(p->gameObject())) return b;
    return nullptr;
}

struct Painter {
    ImDrawList* dl;
    ImFont* font;
    const HudLayout& layout;

    // The huge width limit and a wrap width of 0 keep the text from being wrapped or cut.
    ImVec2 textSize(const std::string& s, float size) const { return font->CalcTextSizeA(size, 1e9f, 0, s.c_str()); }

    void text(const std::string& s, const ScreenRect& r, float size, Color colour) {
        if (s.empty()) return;
        ImVec2 extent = textSize(s, size);
        ImVec2 at{(r.x0 + r.x1 - extent.x) / 2, (r.y0 + r.y1 - extent.y) / 2};
        // A soft shadow keeps white labels readable over sand and sea.
        const int shadow = int(130 * std::clamp(colour.a, 0.0f, 1.0f));
        dl->AddText(font, size, {at.x + size * 0.05f, at.y + size * 0.07f}, IM_COL32(0, 0, 0, shadow), s.c_str());
        dl->AddText(font, size, at, rgba(colour), s.c_str());
    }

    // A counter: a dark pill with its icon on the left and the number beside it.
    void counter(const std::string& s, const ScreenRect& r, float size, Color colour, Icon icon) {
        const ImVec2 extent = textSize(s, size);
        // Everything scales with the text: size 40 gives an icon of 46, a gap of 12 and padding of
        // 14.
        const float iconSize = size * 1.15f, gap = size * 0.3f, pad = size * 0.35f;
        const float width = iconSize + gap + extent.x, cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
        // Icon, gap and number are centred as one group, so the counter spreads both ways as the
        // number grows.
        const float x0 = cx - width / 2, h = std::max(iconSize, extent.y) + pad;
        dl->AddRectFilled({x0 - pad, cy - h / 2}, {x0 + width + pad * 1.3f, cy + h / 2}, IM_COL32(15, 30, 50, 140), h / 2);
        drawIcon(icon, {x0 + iconSize / 2, cy}, iconSize);
        // This rect is exactly as wide as the text, so the centring in text() puts it right after
        // the gap.
        text(s, {x0 + iconSize + gap, r.y0, x0 + width, r.y1}, size, colour);
    }

    // Shapes are given as fractions of r around c, so an icon works at any size. Screen y grows
    // downwards, so a minus moves up, and later shapes cover earlier ones.
    void drawIcon(Icon icon, ImVec2 c, float size) {
        const float r = size / 2;
        switch (icon) {
        case Icon::Coins:
            dl->AddCircleFilled({c.x, c.y + r * 0.08f}, r, IM_COL32(150, 95, 10, 255), 32);
            dl->AddCircleFilled(c, r * 0.95f, IM_COL32(255, 196, 40, 255), 32);
            dl->AddCircle(c, r * 0.68f, IM_COL32(205, 140, 20, 255), 32, r * 0.12f);
            dl->AddCircleFilled({c.x - r * 0.35f, c.y - r * 0.38f}, r * 0.16f, IM_COL32(255, 245, 190, 230), 12);
            break;
        case Icon::Islands: {  // a green isle on the water with a flag on it
            dl->AddRectFilled({c.x - r, c.y + r * 0.25f}, {c.x + r, c.y + r * 0.75f}, IM_COL32(60, 150, 220, 255), r * 0.25f);
            // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle;
            // the fill closes it along the flat side.
            dl->PathArcTo({c.x, c.y + r * 0.45f}, r * 0.78f, kPi, 2 * kPi, 20);
            dl->PathFillConvex(IM_COL32(90, 185, 70, 255));
            dl->AddLine({c.x + r * 0.05f, c.y - r * 0.25f}, {c.x + r * 0.05f, c.y - r * 0.95f}, IM_COL32(250, 250, 250, 255), r * 0.12f);
            dl->AddTriangleFilled({c.x + r * 0.1f, c.y - r * 0.95f}, {c.x + r * 0.75f, c.y - r * 0.75f}, {c.x + r * 0.1f, c.y - r * 0.55f},
                                  IM_COL32(230, 60, 50, 255));
            break;
        }
        case Icon::Squad: {  // two helmeted heads and shoulders, one behind the other
            auto figure = [&](ImVec2 at, float k, ImU32 body, ImU32 helmet) {
                dl->AddRectFilled({at.x - r * 0.55f * k, at.y + r * 0.05f * k}, {at.x + r * 0.55f * k, at.y + r * 0.95f * k}, body,
                                  r * 0.4f * k, ImDrawFlags_RoundCornersTop);
                dl->AddCircleFilled({at.x, at.y - r * 0.35f * k}, r * 0.36f * k, IM_COL32(245, 205, 165, 255), 20);
                dl->PathArcTo({at.x, at.y - r * 0.4f * k}, r * 0.42f * k, kPi, 2 * kPi, 14);
                dl->PathFillConvex(helmet);
            };
            // The smaller figure goes first so that the full-size one overlaps it.
            figure({c.x + r * 0.35f, c.y - r * 0.1f}, 0.8f, IM_COL32(40, 90, 170, 255), IM_COL32(150, 160, 175, 255));
            figure({c.x - r * 0.2f, c.y}, 1.0f, IM_COL32(60, 130, 230, 255), IM_COL32(200, 205, 215, 255));
            break;
        }
        case Icon::None: break;
        }
    }

    void image(const platform::Image& img, const ScreenRect& r, bool inWorld) {
        // std::clamp would pass a NaN through and the test below would not catch it, so it is
        // turned into 0 and the image is skipped.
        const float fill = std::clamp(std::isnan(img.fillAmount) ? 0.0f : img.fillAmount, 0.0f, 1.0f);
        if (img.color.a <= 0.001f || fill <= 0) return;
        // Allows for the small differences in width and height that scaling and projection leave.
        const bool square = std::fabs(r.width() - r.height()) < 1.5f;
        if (square && (fill < 1 || inWorld)) {  // a ring that fills clockwise from the top
            ImVec2 c{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
            // For a 100 pixel rect the radius is 42.5 and the stroke 14, so the ring's outer edge
            // is at 49.5, just inside the rect.
            float radius = r.width() / 2 * 0.85f, thick = r.width() * 0.14f;
            // A faint full ring goes underneath, so the unfilled part still shows.
            dl->PathArcTo(c, radius, 0, 2 * kPi, 40);
            dl->PathStroke(IM_COL32(0, 0, 0, 70), 0, thick);
            // The arc starts at -pi/2, the top, and grows clockwise because y points down: a fill
            // of 0.25 ends at angle 0, on the right.
            dl->PathArcTo(c, radius, -kPi / 2, -kPi / 2 + 2 * kPi * fill, 40);
            dl->PathStroke(rgba(img.color), 0, thick);
            return;
        }
        // Comes after the ring test, so a square image that is partly filled is drawn as a ring
        // even at full screen. From here on, only the plain rect at the end uses the fill.
        if (!inWorld && isFullScreen(img.rect)) return vignette(buildVignette(r, img.color));
        const float rounding = 18 * layout.scale;
        if (isModalPanel(img.gameObject())) {  // a soft frame around the panel's backdrop
            dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, rgba(img.color), rounding);
            dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 210, 90, 200), rounding, 0, 3 * layout.scale);
            return;
        }
        dl->AddRectFilled({r.x0, r.y0}, {r.x0 + r.width() * fill, r.y1}, rgba(img.color), rounding);
    }

    // A rounded face's drop shadow, only where it shows beside the face.
    void dropShadow(const ScreenRect& face, float rounding, float drop, ImU32 colour) {
        // The band has to follow the corner ImGui really draws, not the one asked for, or a gap or
        // overlap would show at the corners.
        const ShapeMesh m = dropBand(face, drawnRounding(face, rounding), drop);
        if (m.indices.empty()) return;
        // Sampling the font texture's white pixel leaves the vertex colours unchanged.
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        const float a = float((colour >> IM_COL32_A_SHIFT) & 0xFF);
        dl->PrimReserve(int(m.indices.size()), int(m.vertices.size()));
        // Must be read after PrimReserve, which can restart the vertex count, and before the
        // writes, which advance it. The mesh's own indices start at 0 and are shifted by this
        // base.
        const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
        for (const ShapeVertex& v : m.vertices)
            dl->PrimWriteVtx({v.x, v.y}, uv, (colour & ~IM_COL32_A_MASK) | (ImU32(a * v.alpha + 0.5f) << IM_COL32_A_SHIFT));
        for (uint16_t i : m.indices) dl->PrimWriteIdx(ImDrawIdx(base + i));
    }

    void vignette(const VignetteMesh& m) {
        // An empty mesh has nothing to reserve, so it leaves the draw list untouched.
        if (m.indices.empty()) return;
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        dl->PrimReserve(int(m.indices.size()), int(m.vertices.size()));
        const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
        for (const VignetteVertex& v : m.vertices) dl->PrimWriteVtx({v.x, v.y}, uv, rgba(v.colour));
        for (uint16_t i : m.indices) dl->PrimWriteIdx(ImDrawIdx(base + i));
    }

    void slider(const platform::Slider& s, const ScreenRect& r) {
        float rounding = r.height() / 2;
        // The see-through track over its shadow is one blend of their mixed colour; the shadow
        // itself only shows under the track's lower edge, and the opaque fill hides the track.
        const Color shadow{0, 0, 0, 70 / 255.0f}, track = blendedOver({20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 160 / 255.0f}, shadow);
        dropShadow(r, rounding, 3 * layout.scale, rgba(shadow));
        float v = s.normalizedValue();
        // The fill is at least as long as the bar is high, so its round ends keep their shape. On
        // a 200 by 20 bar a value of 0.05 would be 10 pixels but is drawn as 20, with the cap's
        // centre at 11.
        const float fillEnd = r.x0 + std::max(r.width() * v, r.height()), capCentre = fillEnd - drawnRounding(r, rounding);
        // The track starts at the cap's centre, so it shows around the cap's curve without lying
        // under the whole fill.
        if (v > 0 && capCentre < r.x1 - 1) dl->AddRectFilled({capCentre, r.y0}, {r.x1, r.y1}, rgba(track), rounding, ImDrawFlags_RoundCornersRight);
        else if (v <= 0) dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, rgba(track), rounding);
        if (v > 0) {
            const ImVec2 a{r.x0, r.y0}, b{fillEnd, r.y1};
            dl->AddRectFilled(a, b, IM_COL32(110, 215, 90, 255), rounding);
            dl->AddRectFilled({a.x + rounding * 0.5f, a.y + r.height() * 0.18f}, {b.x - rounding * 0.5f, a.y + r.height() * 0.38f},
                              IM_COL32(255, 255, 255, 70), rounding * 0.2f);
        }
        // Drawn last so that the outline stays on top of both track and fill.
        dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 255, 255, 210), rounding, 0, 2.5f * layout.scale);
    }

    // A button without an Image of its own gets the default look; its label is its own Text or,
    // failing that, its object's name.
    void button(const platform::Button& b, const ScreenRect& r, bool hover, bool held) {
        const platform::GameObject& o = b.gameObject();
        // A held button casts a shorter shadow, 1.5 instead of 5 units, so it looks pushed down.
        const float rounding = std::min(r.height() * 0.35f, 22 * layout.scale), drop = (held ? 1.5f : 5) * layout.scale;
        // A button with an Image gets its face when that widget is drawn, so only the hover
        // outline is added for it.
        if (!o.getComponent<platform::Image>()) {
            dropShadow(r, rounding, drop, IM_COL32(150, 70, 10, 255));  // under the opaque face: only its rim shows
            dl->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, hover ? IM_COL32(255, 186, 60, 255) : IM_COL32(250, 160, 30, 255), rounding);
            dl->AddRectFilled({r.x0 + rounding * 0.5f, r.y0 + r.height() * 0.08f}, {r.x1 - rounding * 0.5f, r.y0 + r.height() * 0.42f},
                              IM_COL32(255, 255, 255, 45), rounding * 0.6f);
            dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 235, 190, 230), rounding, 0, 2.5f * layout.scale);
        } else if (hover) {
            dl->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 255, 255, 200), rounding, 0, 3 * layout.scale);
        }
        // A child counts as the label only while it is active, so a button whose label is switched
        // off shows its object's name.
        bool labelled = o.getComponent<platform::Text>() != nullptr;
        for (platform::Transform* ch : o.transform().children())
            labelled = labelled || (ch->gameObject().activeInHierarchy() && ch->gameObject().getComponent<platform::Text>());
        if (!labelled) text(o.name, r, std::min(r.height() * 0.5f, 30 * layout.scale), Color::white());
    }

    void joystick(const StickLook& s) {
        if (!s.shown) return;
        const ImVec2 base{s.baseX, s.baseY}, knob{s.knobX, s.knobY};
        dl->AddCircleFilled(base, s.radius, IM_COL32(20, 30, 50, 70), 48);
        dl->AddCircle(base, s.radius, IM_COL32(255, 255, 255, 150), 48, 3 * layout.scale);
        // The shadow is slightly larger than the knob and a little lower, so it shows as a rim
        // below it.
        dl->AddCircleFilled({knob.x, knob.y + s.radius * 0.06f}, s.radius * 0.44f, IM_COL32(0, 0, 0, 60), 32);
        dl->AddCircleFilled(knob, s.radius * 0.42f, IM_COL32(255, 255, 255, 220), 32);
        dl->AddCircle(knob, s.radius * 0.42f, IM_COL32(250, 160, 30, 255), 32, 3 * layout.scale);
    }
};

ImFont* loadFirst(std::initializer_list<const char*> paths, float size) {
    for (const char* path : paths) {
        std::error_code ec;
        // The path is tested first because ImGui may assert on a font file it cannot open. A file
        // that fails to load falls through to the next path.
        if (!std::filesystem::exists(path, ec)) continue;
        if (ImFont* f = ImGui::GetIO().Fonts->AddFontFromFileTTF(path, size)) return f;
    }
    return nullptr;
}

}  // namespace

StickLook stickLook(const StickMapper& stick) {
    StickLook s;
    s.shown = stick.dragging();
    s.radius = stick.radius();
    // Outside a drag no positions are copied; joystick() returns on shown before it would read
    // them.
    if (s.shown) {
        s.baseX = stick.originX();
        s.baseY = stick.originY();
        s.knobX = stick.knobX();
        s.knobY = stick.knobY();
    }
    return s;
}

void Hud::loadFont() {
    ImGuiIO& io = ImGui::GetIO();
    // The first font added is ImGui's own (the inspector): a plain small one.
    if (!loadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}, 16.0f))
        io.Fonts->AddFontDefault();
    // The game's own face: rounded and friendly (fonts-comfortaa), else DejaVu's bold.
    const auto display = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "/usr/share/fonts/TTF/Comfortaa-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
    font_ = loadFirst(display, 48.0f);
    menuFont_ = loadFirst(display, 30.0f);
    // Fonts[0] exists by now, because the first step adds a font either way.
    if (!font_) font_ = io.Fonts->Fonts[0];
    if (!menuFont_) menuFont_ = font_;
}

void Hud::draw(platform::Engine& engine, const HudLayout& layout, const Mat4& viewProj, const StickMapper& stick,
               const HudPointer& pointer) {
    // The background list is drawn behind ImGui's own windows, so those stay on top of the game's
    // widgets.
    Painter p{ImGui::GetBackgroundDrawList(), font_ ? font_ : ImGui::GetFont(), layout};
    auto held = [&](const platform::Button* b) {
        // Held buttons are matched by object id, and a widget without a button counts as not held.
        return b && std::find(pointer.held.begin(), pointer.held.end(), b->gameObject().id) != pointer.held.end();
    };
    const std::vector<platform::Widget*> order = drawOrder(engine);
    // The stick first: it sits under the buttons it often overlaps (and clicks go to them).
    if (std::any_of(order.begin(), order.end(), [](platform::Widget* w) { return dynamic_cast<platform::Joystick*>(w) && isScreenWidget(*w); }))
        p.joystick(stickLook(stick));
    // Worked out once, before the loop, so that each widget is tested against the same panels.
    const std::vector<ScreenRect> panels = modalPanelRects(order, layout);
    for (platform::Widget* w : order) {
        // Joysticks are skipped because the stick has already been drawn above.
        if (dynamic_cast<platform::Joystick*>(w) || hiddenByPanel(*w, layout, panels) || (!diagnostics_ && isDiagnostic(*w))) continue;
        const platform::GameObject& o = w->gameObject();
        ScreenRect r;
        const bool inWorld = !isScreenWidget(*w);
        // A screen widget may have a layout of its own, and its text size below must use that
        // layout's scale.
        const HudLayout placing = inWorld ? layout : layout.layoutFor(*w);
        if (!inWorld) {
            r = placing.place(w->rect);
        } else {  // hangs in the world, facing the camera
            auto toScreen = [&](platform::Vec3 at, float& sx, float& sy) {
                float clip[4];
                viewProj.project(at, clip);
                // A point at or behind the camera has no usable screen position; dividing by its w
                // would blow up or mirror it.
                if (clip[3] <= 0.01f) return false;
                // Maps -1..1 to pixels: 0.5 across a width of 1280 gives 960. The next line flips
                // y, so 0.5 on a height of 720 gives 180.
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
                // Takes the longer of the two projected one-unit steps, since the view can shorten
                // one of them. At 40 pixels per unit, an object 3 wide gives a half of 60.
                float perUnit = std::max(std::hypot(ax - sx, ay - sy), std::hypot(bx - sx, by - sy));
                float half = perUnit * worldWidth(o.transform()) / 2;
                // A tiny result is ignored and the rect from placeAt() stays, so a distant image
                // does not shrink to nothing.
                if (half > 4) r = {sx - half, sy - half, sx + half, sy + half};
            }
        }
        // Widgets in the world get no owner, so they never shrink with a press.
        const platform::Button* owner = inWorld ? nullptr : buttonOf(*w);
        const bool pressed = held(owner);
        float size = 0;
        // A font size of 0 or less is raised to 1 before scaling.
        if (auto* t = dynamic_cast<platform::Text*>(w)) size = float(std::max(t->fontSize, 1)) * placing.scale;
        if (pressed) {
            // Rect and text size shrink together, so a label keeps its proportion to the button.
            r = scaled(r, kPressedScale);
            size *= kPressedScale;
        }
        if (auto* t = dynamic_cast<platform::Text*>(w)) {
            // The counter look is for screen labels; the same text hanging in the world is drawn
            // plain.
            if (Icon icon = iconFor(*w); icon != Icon::None && !inWorld) p.counter(t->text, r, size, t->color, icon);
            else p.text(t->text, r, size, t->color);
        } else if (auto* i = dynamic_cast<platform::Image*>(w)) {
            p.image(*i, r, inWorld);
        } else if (auto* s = dynamic_cast<platform::Slider*>(w)) {
            p.slider(*s, r);
        } else if (auto* b = dynamic_cast<platform::Button*>(w)) {
            // Hover is tested on the rect as drawn, so a held button uses its smaller one.
            p.button(*b, r, r.contains(pointer.x, pointer.y), pressed);
        }
    }
}

}  // namespace app
