// The HUD's own geometry and order, without a window: the damage vignette, modal panels above
// every other widget (for drawing and for clicks), the floating stick, the inspector's numbers.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/hud/hud.h"
#include "app/hud/hud_layout.h"
#include "app/hud/object_browser.h"
#include "app/hud/vignette.h"
#include "app/window/window_input.h"
#include "platform/core/game_object.h"
#include "platform/scene_io/build_list.h"
#include "platform/ui/widgets.h"
#include "support/scene_fixture.h"

namespace {

// The overlay's alpha at a pixel as the GPU would blend it: interpolated over the triangle that
// covers the point; -1 where no triangle does. `covers` counts the triangles over the point.
float alphaAt(const app::VignetteMesh& m, float x, float y, int* covers = nullptr) {
    // Starts at -1 so that a point under no triangle can be told from one under a fully
    // transparent triangle, which gives 0.
    float alpha = -1;
    int n = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const app::VignetteVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        // Barycentric coordinates: d is twice the signed area of the triangle, and l1, l2 and l3
        // are the shares of a, b and c at the point. Dividing by the signed d makes the result the
        // same for clockwise and counter-clockwise triangles.
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        // A triangle squeezed to a line has d near 0 and would make the divisions below blow up;
        // it covers no pixels, so it is left out of the count as well.
        if (std::fabs(d) < 1e-6f) continue;
        const float l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
        const float l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
        const float l3 = 1 - l1 - l2;
        // Slightly below zero, so that a point on an edge is not lost to rounding. The price is
        // that a point on an edge shared by two triangles counts for both, which callers that look
        // at the count have to avoid.
        const float eps = -1e-4f;
        if (l1 < eps || l2 < eps || l3 < eps) continue;
        ++n;
        // The strongest triangle wins; overlapping ones are not blended together. Doubled
        // triangles therefore show up in the count and not in this alpha.
        alpha = std::max(alpha, l1 * a.colour.a + l2 * b.colour.a + l3 * c.colour.a);
    }
    if (covers) *covers = n;
    return alpha;
}

// Builds the mesh for a landscape and a portrait window and samples it with alphaAt. The same
// 1280x720 overlay rect is placed by the layout in both, so the corner checks also prove that it
// is stretched to the portrait window.
TEST(DamageVignette, AtFullAlphaTheMiddleStaysClearAndTheEdgesAreRed) {
    const platform::UiRect overlay{0.5f, 0.5f, 0, 0, 1280, 720};
    for (auto [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{720.0f, 1280.0f}}) {
        for (float alpha : {1.0f, 1.6f}) {  // below 0 HP the game asks for more than 1
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", alpha " << alpha);
            const app::HudLayout layout = app::HudLayout::forScreen(w, h);
            const app::ScreenRect r = layout.place(overlay);
            const app::VignetteMesh m = app::buildVignette(r, {0.8f, 0, 0, alpha});
            ASSERT_FALSE(m.indices.empty());
            // The colour has to stay the same at each vertex, with the fade carried by alpha
            // alone. The upper bound matters for the 1.6 case, where the mesh must cap what it was
            // asked for.
            for (const app::VignetteVertex& v : m.vertices) {
                EXPECT_EQ(v.colour.r, 0.8f);
                EXPECT_LE(v.colour.a, 1.0f);
            }
            // The middle third both ways (the hero, the fight, the panels' titles and buttons):
            // nothing or next to nothing drawn.
            float worstMiddle = 0;
            // Eleven steps of 1/30 from one third to two thirds. The extra 1e-3 keeps the last
            // step in when the repeated float additions land just above 2/3. Points without a
            // triangle give -1 and leave worstMiddle at 0.
            for (float fx = 1.0f / 3; fx <= 2.0f / 3 + 1e-3f; fx += 1.0f / 30)
                for (float fy = 1.0f / 3; fy <= 2.0f / 3 + 1e-3f; fy += 1.0f / 30)
                    worstMiddle = std::max(worstMiddle, alphaAt(m, fx * w, fy * h));
            EXPECT_LE(worstMiddle, 0.02f);
            // Below zero can only be the -1 of alphaAt, so this asks for no geometry at all here,
            // which is stricter than an alpha of 0.
            EXPECT_LT(alphaAt(m, w / 2, h / 2), 0) << "no triangle over the centre";
            // Corners full, edge midpoints clearly tinted.
            for (auto [x, y] : {std::pair{1.0f, 1.0f}, std::pair{w - 1, 1.0f}, std::pair{1.0f, h - 1}, std::pair{w - 1, h - 1}})
                EXPECT_GE(alphaAt(m, x, y), 0.9f) << x << ", " << y;
            // The top and the left midpoint, one pixel in. The upper bound keeps them weaker than
            // a full corner, so the tint has to grow along the edge.
            for (auto [x, y] : {std::pair{w / 2, 1.0f}, std::pair{1.0f, h / 2}}) {
                EXPECT_GE(alphaAt(m, x, y), 0.4f);
                EXPECT_LE(alphaAt(m, x, y), 0.95f);
            }
            // Outside the clear middle the rect is covered once, without gaps or doubled triangles.
            int gaps = 0, doubled = 0;
            // The odd start and step keep the samples away from edges shared by two triangles,
            // where the tolerance in alphaAt would count both and report a doubled triangle that
            // is not there. Rounder numbers such as 0 and 0.05 would hit the centre lines and
            // diagonals.
            for (float fx = 0.0123f; fx < 1; fx += 0.0311f)  // off the spokes' shared edges
                for (float fy = 0.0071f; fy < 1; fy += 0.0297f) {
                    // Maps the window to -1..1 on both axes, the space in which the clear radius
                    // is measured: fx = 0.75 gives u = 0.5. The clear area is thus a circle here
                    // and an ellipse on screen.
                    const float u = fx * 2 - 1, v = fy * 2 - 1;
                    // The extra 0.05 skips the rim of the clear middle, where a sample may fall on
                    // either side of the first triangles.
                    if (std::hypot(u, v) < app::kVignetteClearRadius + 0.05f) continue;
                    int covers = 0;
                    alphaAt(m, fx * w, fy * h, &covers);
                    gaps += covers == 0;
                    doubled += covers > 1;
                }
            EXPECT_EQ(gaps, 0);
            EXPECT_EQ(doubled, 0);
        }
    }
    // An empty mesh, not a mesh of transparent triangles: zero alpha must cost no drawing.
    EXPECT_TRUE(app::buildVignette({0, 0, 1280, 720}, {0.8f, 0, 0, 0}).indices.empty()) << "at full health nothing is drawn";
}

// Checks the weight function on its own, in the -1..1 space of the mesh: zero up to and including
// the clear radius, one at the corner.
TEST(DamageVignette, WeightRisesFromTheClearMiddleToTheCorners) {
    EXPECT_EQ(app::vignetteWeight(0, 0), 0);
    EXPECT_EQ(app::vignetteWeight(app::kVignetteClearRadius, 0), 0);
    EXPECT_NEAR(app::vignetteWeight(1, 1), 1, 1e-6f);
    float last = 0;
    // Walks the diagonal from the centre to the corner. Equal neighbours are allowed, because the
    // weight stays 0 for the first steps inside the clear radius. Float additions may make the
    // loop stop short of k = 1, which the corner check above covers.
    for (float k = 0; k <= 1.0f; k += 0.05f) {
        const float w = app::vignetteWeight(k, k);
        EXPECT_GE(w, last);
        last = w;
    }
}

// A canvas as the levels build it: a context button, the damage overlay, the level-complete
// panel, then (later in scene order) the counters and the level label that used to cover it.
const char* kHudScene = R"({
  "layers": ["Default", "UI"],
  "objects": [
    { "id": "ui", "name": "Canvas", "layer": "UI" },
    { "id": "follow", "layer": "UI", "parent": "ui", "components": [
        { "type": "Button", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": 150, "width": 320, "height": 110 } } },
        { "type": "Text", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": 150, "width": 320, "height": 110 }, "text": "Follow" } } ] },
    { "id": "overlay", "layer": "UI", "parent": "ui", "components": [ { "type": "Image", "fields": {
        "rect": { "width": 1280, "height": 720 }, "color": [0.8, 0, 0, 1] } } ] },
    { "id": "panel", "layer": "UI", "parent": "ui", "components": [ { "type": "Image", "fields": {
        "rect": { "width": 900, "height": 700 }, "color": [0, 0, 0, 0.6] } } ] },
    { "id": "title", "layer": "UI", "parent": "panel", "components": [ { "type": "Text", "fields": { "text": "Level Complete" } } ] },
    { "id": "next", "layer": "UI", "parent": "panel", "components": [
        { "type": "Button", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": 150, "width": 400, "height": 120 } } },
        { "type": "Text", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": 150, "width": 400, "height": 120 }, "text": "Next Level" } } ] },
    { "id": "coins", "layer": "UI", "parent": "ui", "components": [ { "type": "Text", "fields": { "text": "12" } } ] },
    { "id": "level", "layer": "UI", "parent": "ui", "components": [ { "type": "Text", "fields": { "text": "Level : 2" } } ] }
  ]
})";

// Gives one id per widget and not per object, so an object that has both a Button and a Text
// appears twice in a row.
std::vector<std::string> orderIds(platform::Engine& engine) {
    std::vector<std::string> ids;
    for (platform::Widget* w : app::drawOrder(engine)) ids.push_back(w->gameObject().id);
    return ids;
}

// One frame of the HUD drawn for real into ImGui's draw list, on a 1280x720 screen (no window:
// ImGui runs on its own); the list lives as long as the frame.
class HudFrame {
public:
    // Does by hand what a window backend would do: creates the context, sets the screen size and
    // frame time, prepares the font and opens a frame. The context is global to ImGui, so two
    // HudFrames must not be alive at once.
    explicit HudFrame(platform::Engine& engine, bool diagnostics = false) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With no file name ImGui neither reads nor writes its settings file, so runs do not
        // affect each other through the disk.
        io.IniFilename = nullptr;
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.0f / 60;
        // The Hud may die at the end of the constructor, since what it drew stays in the draw list
        // that the ImGui context owns.
        app::Hud hud;
        hud.loadFont();
        unsigned char* pixels = nullptr;
        int tw = 0, th = 0;
        // Called for its side effect: it builds the font atlas, after the font was added and
        // before NewFrame needs it. The pixels themselves are dropped, as there is no GPU to
        // upload them to.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
        ImGui::NewFrame();
        hud.showDiagnostics(diagnostics);
        hud.draw(engine, app::HudLayout::forScreen(1280, 720), app::Mat4{}, app::StickMapper{}, {});
    }
    ~HudFrame() {
        // The frame is closed without being rendered; the tests read the raw vertices instead.
        // Closing comes first because the context owns the frame.
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // A copy would end the frame and destroy the global context a second time.
    HudFrame(const HudFrame&) = delete;
    HudFrame& operator=(const HudFrame&) = delete;
    // The reference is valid while this HudFrame lives; callers copy what they need out of it
    // before that.
    const ImDrawList& list() const { return *ImGui::GetBackgroundDrawList(); }
};

// The overlay at alpha 1, as at 0 HP: its red triangles leave the middle of the screen clear.
TEST(HudDraw, AtFullAlphaTheDrawnOverlayLeavesTheMiddleClear) {
    platform::Engine engine;
    loadJson(engine, kHudScene);
    // The triangles are gathered in the mesh type that alphaAt reads, so the drawn result is
    // measured exactly like the built mesh.
    app::VignetteMesh red;  // every triangle of the overlay's colour
    {
        // The inner block ends the ImGui context as soon as the triangles are copied.
        const HudFrame frame(engine);
        const ImDrawList& dl = frame.list();
        for (int i = 0; i + 2 < dl.IdxBuffer.Size; i += 3) {
            const ImDrawVert* v[3] = {&dl.VtxBuffer[dl.IdxBuffer[i]], &dl.VtxBuffer[dl.IdxBuffer[i + 1]], &dl.VtxBuffer[dl.IdxBuffer[i + 2]]};
            // ImGui packs alpha into the top byte, so the mask leaves the three colour bytes.
            // Alpha has to go because it differs from vertex to vertex across the fade.
            const ImU32 rgb = v[0]->col & 0x00FFFFFF;
            // The scene's overlay colour is 0.8 red, and 0.8 * 255 = 204. The first vertex is
            // enough to recognise the triangle, as the fade does not change the colour.
            if (rgb == IM_COL32(204, 0, 0, 0)) {
                for (const ImDrawVert* p : v)
                    red.vertices.push_back({p->pos.x, p->pos.y, {0.8f, 0, 0, float(p->col >> IM_COL32_A_SHIFT) / 255}});
                // Vertices are added three at a time and never shared, so the new triangle is
                // always the last three: with 6 vertices stored, the indices are 3, 4 and 5.
                for (int k = 0; k < 3; ++k) red.indices.push_back(uint16_t(red.vertices.size() - 3 + size_t(k)));
            }
        }
    }
    // Without this guard an overlay that is not drawn would pass the check of the middle, since
    // alphaAt finds nothing there either.
    ASSERT_FALSE(red.indices.empty()) << "the overlay is drawn";
    float worstMiddle = 0;
    for (float fx = 1.0f / 3; fx <= 2.0f / 3; fx += 1.0f / 30)
        for (float fy = 1.0f / 3; fy <= 2.0f / 3; fy += 1.0f / 30) worstMiddle = std::max(worstMiddle, alphaAt(red, fx * 1280, fy * 720));
    EXPECT_LE(worstMiddle, 0.02f);
    EXPECT_GE(alphaAt(red, 2, 2), 0.9f) << "and the corners red";
}

// The game manager's stick readout is for whoever debugs the controls: drawn only with the
// inspector open.
TEST(HudDraw, TheStickReadoutShowsOnlyWithDiagnostics) {
    platform::Engine engine;
    engine.loadSceneNow(platform::readBuildScene(engine, 0).value());
    engine.runFrames(2);
    // Each temporary HudFrame lives until the end of its own initializer, so the first context is
    // gone before the second is made, and only a number is kept from each. No game frame runs in
    // between, so the flag is the one thing that differs.
    const int plain = HudFrame(engine, false).list().VtxBuffer.Size, diagnostic = HudFrame(engine, true).list().VtxBuffer.Size;
    EXPECT_GT(plain, 0);
    EXPECT_GT(diagnostic, plain) << "the readout's letters are drawn with diagnostics on";
}

// Checks drawing order and click order against the same scene: what is drawn last has to be hit
// first.
TEST(HudOrder, ModalPanelsDrawAndTakeClicksAboveEveryOtherWidget) {
    platform::Engine engine;
    loadJson(engine, kHudScene);
    EXPECT_TRUE(app::isModalPanel(*engine.scene().findById("panel")));
    // None of these counts as a panel itself: a bare canvas, the full-screen overlay although it
    // is an Image, a context button, and a button that merely sits inside the panel.
    for (const char* id : {"ui", "overlay", "follow", "next"}) EXPECT_FALSE(app::isModalPanel(*engine.scene().findById(id))) << id;

    // The overlay moves to the front though the scene lists it after follow, and the panel with
    // its children moves behind level though listed before coins. The ui object has no widget and
    // so does not appear.
    const std::vector<std::string> expected = {"overlay", "follow", "follow", "coins", "level", "panel", "title", "next", "next"};
    EXPECT_EQ(orderIds(engine), expected) << "the overlay under everything, the panel over everything, the rest in scene order";

    const app::HudLayout layout = app::HudLayout::forScreen(1280, 720);
    // Both rects are anchored at the centre with y 150, so at 1280x720 their common middle is x =
    // 640 and y = 360 + 150 = 510.
    platform::Button* hit = app::buttonAt(engine, layout, 640, 510);  // both buttons lie here
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().id, "next");
    EXPECT_EQ(app::topButton(engine)->gameObject().id, "next") << "the confirm key presses the panel's button";

    // Switching the panel off takes its children out too: title and next leave the order, and the
    // same click now reaches the button beneath.
    engine.scene().findById("panel")->setActive(false);
    EXPECT_EQ(app::buttonAt(engine, layout, 640, 510)->gameObject().id, "follow");
    EXPECT_EQ(orderIds(engine), (std::vector<std::string>{"overlay", "follow", "follow", "coins", "level"}));
}

// A panel's backdrop is see-through: the counters and buttons it covers are not drawn through it,
// and a click on it reaches none of them. What lies outside it stays as it was.
TEST(HudOrder, AModalPanelHidesAndShieldsWhatItCovers) {
    platform::Engine engine;
    loadJson(engine, R"({ "layers": ["Default", "UI"], "objects": [
      { "id": "ui", "layer": "UI" },
      { "id": "attack", "layer": "UI", "parent": "ui", "components": [
          { "type": "Button", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": -200, "width": 320, "height": 110 } } } ] },
      { "id": "board", "layer": "UI", "parent": "ui", "components": [
          { "type": "Button", "fields": { "rect": { "anchorX": 1, "anchorY": 1, "x": -200, "y": -160, "width": 300, "height": 110 } } } ] },
      { "id": "level", "layer": "UI", "parent": "ui", "components": [
          { "type": "Text", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0, "y": 200, "width": 300, "height": 50 }, "text": "Level : 1" } } ] },
      { "id": "panel", "layer": "UI", "parent": "ui", "components": [ { "type": "Image", "fields": {
          "rect": { "width": 900, "height": 700 }, "color": [0, 0, 0, 0.6] } } ] },
      { "id": "next", "layer": "UI", "parent": "panel", "components": [
          { "type": "Button", "fields": { "rect": { "anchorX": 0.5, "anchorY": 0.5, "y": 150, "width": 400, "height": 120 } } } ] }
    ]})");
    const app::HudLayout layout = app::HudLayout::forScreen(1280, 720);
    // Asking for the base type works for Buttons and Texts alike, and is unambiguous because each
    // object looked up here has a single widget.
    auto widget = [&](const char* id) { return engine.scene().findById(id)->getComponent<platform::Widget>(); };
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "panel up" : "panel closed");
        engine.scene().findById("panel")->setActive(shown);
        // Has to be worked out again in each pass: it is built from the drawing order, which
        // leaves out a panel that is switched off.
        const std::vector<app::ScreenRect> panels = app::modalPanelRects(app::drawOrder(engine), layout);
        EXPECT_EQ(panels.size(), shown ? 1u : 0u);
        EXPECT_EQ(app::hiddenByPanel(*widget("attack"), layout, panels), shown);
        EXPECT_EQ(app::hiddenByPanel(*widget("level"), layout, panels), shown);
        EXPECT_FALSE(app::hiddenByPanel(*widget("board"), layout, panels)) << "outside the panel";
        const app::ScreenRect attack = layout.place(widget("attack")->rect);
        // Aims at the middle of attack. With the panel up the answer is null, not the panel's own
        // button, because next lies further down.
        platform::Button* hit = app::buttonAt(engine, layout, (attack.x0 + attack.x1) / 2, (attack.y0 + attack.y1) / 2);
        EXPECT_EQ(hit ? hit->gameObject().id : "none", shown ? "none" : "attack");
        const app::ScreenRect board = layout.place(widget("board")->rect);
        // Aims near the far corner because board reaches under the panel's edge: by its rect it
        // runs from x = 930 to 1230, while the panel ends at 640 + 450 = 1090. Its middle, at
        // 1080, would be behind the panel.
        hit = app::buttonAt(engine, layout, board.x1 - 5, board.y1 - 5);
        EXPECT_EQ(hit ? hit->gameObject().id : "none", "board");
    }
}

TEST(HudOrder, EveryLevelsPanelsDrawAfterItsCountersAndOverlay) {
    const auto names = platform::readBuildList(platform::assetDirectory({})).value();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        platform::Engine engine;
        engine.loadSceneNow(platform::readBuildScene(engine, int(i)).value());
        int panels = 0;
        engine.forEachObject([&](platform::GameObject& o) {
            // The panels start switched off, and inactive objects have no place in the drawing
            // order, so the Images are switched on first.
            if (o.getComponent<platform::Image>() && !o.activeSelf()) o.setActive(true);
            panels += app::isModalPanel(o);
        });
        EXPECT_EQ(panels, 2) << "the island-won and the level-complete panel";
        const std::vector<platform::Widget*> order = app::drawOrder(engine);
        const platform::GameObject* overlay = engine.scene().findById("damageOverlay");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(&order.front()->gameObject(), overlay) << "the damage overlay under every counter";
        // Finds the first widget that is a panel or has one among its ancestors, so a panel's
        // texts and buttons count as part of it.
        auto firstModal = std::find_if(order.begin(), order.end(), [](platform::Widget* w) {
            for (const platform::Transform* t = &w->gameObject().transform(); t; t = t->parent())
                if (app::isModalPanel(t->gameObject())) return true;
            return false;
        });
        // If no panel were found, the loop below would have nothing to check and would pass.
        ASSERT_NE(firstModal, order.end());
        // From the first panel widget to the end, everything must belong to a panel. One counter
        // sorted between or after them fails here.
        for (auto it = firstModal; it != order.end(); ++it) {
            const platform::GameObject* o = &(*it)->gameObject();
            bool inPanel = false;
            for (const platform::Transform* t = &o->transform(); t; t = t->parent()) inPanel = inPanel || app::isModalPanel(t->gameObject());
            EXPECT_TRUE(inPanel) << o->id << " draws over a panel";
        }
    }
}

TEST(FloatingStick, ShowsOnlyWhileHeldAndWhereThePressWentDown) {
    platform::Engine engine;
    loadJson(engine, R"({ "layers": ["Default", "UI"], "objects": [
      { "id": "joystick", "layer": "UI", "components": [ { "type": "Joystick", "fields": {
          "rect": { "anchorX": 0.15, "anchorY": 0.8, "width": 200, "height": 200 } } } ] } ] })");
    app::WindowInput input;
    input.setLayout(app::HudLayout::forScreen(1280, 720));
    EXPECT_FALSE(app::stickLook(input.stick()).shown) << "nobody touches it: nothing over the hero";

    struct Press { float x, y, dx, dy; };
    // Both presses land outside the joystick's own rect, which spans x 92 to 292 and y 476 to 676,
    // so the base can only have come from the press. The first drags 45 to the right, the second
    // 400 to the left to try the limit.
    for (const Press& p : {Press{300, 500, 45, 0}, Press{780, 690, -400, 0}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        input.pointerDown(engine, -1, p.x, p.y);
        input.pointerMove(-1, p.x + p.dx, p.y + p.dy);
        const app::StickLook s = app::stickLook(input.stick());
        ASSERT_TRUE(s.shown);
        EXPECT_FLOAT_EQ(s.baseX, p.x);
        EXPECT_FLOAT_EQ(s.baseY, p.y);
        // The knob follows the pointer as far as the radius and then stops there, however far the
        // drag goes.
        EXPECT_NEAR(std::hypot(s.knobX - s.baseX, s.knobY - s.baseY), std::min(std::hypot(p.dx, p.dy), s.radius), 1e-3f);
        const platform::StickInput in = input.next(engine, 1).stick;
        // The drag is divided by the radius and limited to -1..1. Both drags are horizontal, so h
        // alone carries the result.
        EXPECT_NEAR(in.h, std::clamp(p.dx / s.radius, -1.0f, 1.0f), 1e-4f) << "the stick reads from where it appeared";
        input.pointerUp(engine, -1, p.x + p.dx, p.y + p.dy);
        EXPECT_FALSE(app::stickLook(input.stick()).shown);
    }
}

// What the HUD shows of a press: the button stays held (drawn shrunk) while the pointer is down on
// it, and a press that lands clicks once; one released elsewhere neither presses nor clicks.
TEST(HudPress, AButtonShowsHeldWhileDownAndClicksOncePressed) {
    platform::Engine engine;
    loadJson(engine, kHudScene);
    // With the panel up, the press at (640, 510) would go to next instead of follow.
    engine.scene().findById("panel")->setActive(false);
    app::WindowInput input;
    input.setLayout(app::HudLayout::forScreen(1280, 720));
    input.pointerDown(engine, 3, 640, 510);
    EXPECT_EQ(input.heldButtons(), std::vector<std::string>{"follow"});
    EXPECT_EQ(input.takeClicks(), 0) << "the click comes with the press, when the pointer lets go";
    // Released 10 pixels right and 5 down, still within the 320x110 button: a small slip of the
    // pointer does not cancel the press.
    input.pointerUp(engine, 3, 650, 515);
    EXPECT_TRUE(input.heldButtons().empty());
    EXPECT_EQ(input.takeClicks(), 1);
    // Taking the clicks also resets the count, so a click is reported once.
    EXPECT_EQ(input.takeClicks(), 0);
    input.pointerDown(engine, 3, 640, 510);
    input.pointerUp(engine, 3, 100, 100);
    EXPECT_EQ(input.takeClicks(), 0);
    input.confirm(engine);
    EXPECT_EQ(input.takeClicks(), 1) << "the confirm key clicks as well";
}

TEST(Inspector, FieldsReadWithFewDigits) {
    using platform::json;
    struct Case { json value; std::string text; };
    // double(0.1f) is about 0.10000000149, a tail that must not reach the text. Negative zero has
    // to lose its sign.
    const Case cases[] = {
        {json(double(0.1f)), "0.1"},
        {json(12.0), "12"},
        {json(1234.5678), "1235"},
        {json(7), "7"},
        {json::array({double(0.3f), 2.5, -3.14159}), "[0.3, 2.5, -3.14]"},
        {json{{"x", double(1.1f)}, {"name", "hero"}}, "{x: 1.1, name: \"hero\"}"},
        {json(true), "true"},
        {json(-0.0), "0"},
    };
    // The object case also fixes the order of the fields: x comes before name, as written and not
    // sorted.
    for (const Case& c : cases) EXPECT_EQ(app::fieldText(c.value), c.text) << c.value.dump();
    // The limit counts the characters kept before the mark: "[1, 2, 3" is 8 long, and " ..." is
    // added after it.
    EXPECT_EQ(app::fieldText(json::array({1, 2, 3, 4, 5, 6}), 8), "[1, 2, 3 ...");
}

}  // namespace
