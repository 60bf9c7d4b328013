// The HUD of the real levels laid out in the wide and in the phone-shaped window: everything on
// screen and apart, the panels inside the screen, and no context button over the hero as the
// window's view shows him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/hud/hud_layout.h"
#include "app/render/camera_rig.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/scene_io/build_list.h"
#include "platform/ui/widgets.h"
#include "support/temp_dir.h"

namespace {

using app::ScreenRect;

bool overlap(const ScreenRect& a, const ScreenRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool inside(const ScreenRect& r, const ScreenRect& outer) {
    return r.x0 >= outer.x0 - 0.5f && r.y0 >= outer.y0 - 0.5f && r.x1 <= outer.x1 + 0.5f && r.y1 <= outer.y1 + 0.5f;
}
bool sameRect(const ScreenRect& a, const ScreenRect& b) {
    return std::fabs(a.x0 - b.x0) < 0.5f && std::fabs(a.y0 - b.y0) < 0.5f && std::fabs(a.x1 - b.x1) < 0.5f && std::fabs(a.y1 - b.y1) < 0.5f;
}
std::string str(const ScreenRect& r) {
    return "(" + std::to_string(int(r.x0)) + ", " + std::to_string(int(r.y0)) + ")-(" + std::to_string(int(r.x1)) + ", " +
           std::to_string(int(r.y1)) + ")";
}

const platform::GameObject* panelOf(const platform::Widget& w) {
    for (const platform::Transform* t = &w.gameObject().transform(); t; t = t->parent())
        if (app::isModalPanel(t->gameObject())) return &t->gameObject();
    return nullptr;
}

bool banner(const platform::Widget& w) { return w.gameObject().getComponent<platform::Animator>() != nullptr; }

// The hero's figure on screen, as the window's view frames him standing, grown by the way the
// view trails him when he walks (about half a unit at full speed) and a little more.
ScreenRect heroOnScreen(platform::Engine& engine, int w, int h) {
    app::CameraRig rig;
    for (int k = 0; k < 240; ++k) rig.update(engine, 1.0f / 60);  // settled on him
    const app::Mat4 viewProj = app::viewProjection(rig.view(), w, h);
    const platform::Vec3 at = engine.scene().find("Player")->transform().position();
    ScreenRect box{1e9f, 1e9f, -1e9f, -1e9f};
    for (float dx : {-1.0f, 1.0f})
        for (float dz : {-1.0f, 1.0f})
            for (float dy : {-0.1f, 2.3f}) {
                float clip[4];
                viewProj.project(at + platform::Vec3{dx, dy, dz}, clip);
                const float sx = (clip[0] / clip[3] * 0.5f + 0.5f) * float(w), sy = (0.5f - clip[1] / clip[3] * 0.5f) * float(h);
                box = {std::min(box.x0, sx), std::min(box.y0, sy), std::max(box.x1, sx), std::max(box.y1, sy)};
            }
    return box;
}

TEST(HudLayout, EveryLevelsHudFitsBothWindowShapesAndLeavesTheHeroClear) {
    const auto names = platform::readBuildList(platform::assetDirectory({})).value();
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        test_support::TempDir data;
        platform::EngineConfig config;
        config.dataDir = data.path();
        platform::Engine engine(config);
        engine.loadSceneNow(platform::readBuildScene(engine, int(i)).value());
        engine.runFrames(1);
        // Every widget showing at once, the context buttons and both panels included.
        engine.forEachObject([](platform::GameObject& o) {
            if (o.scene().layerName(o.layer) == "UI" && !o.activeSelf()) o.setActive(true);
        });
        std::vector<const platform::Widget*> widgets;
        for (platform::Widget* w : app::drawOrder(engine))
            if (app::isScreenWidget(*w) && !dynamic_cast<platform::Joystick*>(w) && !app::isFullScreen(w->rect)) widgets.push_back(w);
        ASSERT_GT(widgets.size(), 20u);

        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            SCOPED_TRACE(names[i] + " at " + std::to_string(w) + "x" + std::to_string(h));
            const app::HudLayout layout = app::HudLayout::forScreen(float(w), float(h));
            const ScreenRect screen{0, 0, float(w), float(h)}, hero = heroOnScreen(engine, w, h);
            auto place = [&](const platform::Widget& x) { return layout.layoutFor(x).place(x.rect); };
            for (const platform::Widget* a : widgets) {
                const ScreenRect ra = place(*a);
                const platform::GameObject* panel = panelOf(*a);
                EXPECT_TRUE(inside(ra, screen)) << a->gameObject().id << " off the screen: " << str(ra);
                if (panel) {
                    const ScreenRect rp = place(*panel->getComponent<platform::Image>());
                    EXPECT_TRUE(inside(ra, rp)) << a->gameObject().id << " outside its panel: " << str(ra) << " in " << str(rp);
                    continue;
                }
                if (dynamic_cast<const platform::Button*>(a)) {  // nor does the thumb that presses it
                    const float finger = 0.1f * float(h);
                    const ScreenRect near{hero.x0 - finger, hero.y0 - finger, hero.x1 + finger, hero.y1 + finger};
                    EXPECT_FALSE(overlap(ra, near)) << a->gameObject().id << " " << str(ra) << " by the hero " << str(hero);
                }
                // Widgets outside the panels are apart, but for those that share one place (Follow
                // and Attack, Board and Land, each a place of its own; a button's label is on it)
                // and a banner that shows for a moment over the play (animated: RETREAT!).
                if (banner(*a)) continue;
                for (const platform::Widget* b : widgets) {
                    if (b == a || panelOf(*b) || banner(*b)) continue;
                    const ScreenRect rb = place(*b);
                    if (&b->gameObject() == &a->gameObject() || sameRect(ra, rb)) continue;
                    EXPECT_FALSE(overlap(ra, rb)) << a->gameObject().id << " " << str(ra) << " overlaps " << b->gameObject().id
                                                  << " " << str(rb);
                }
            }
        }
    }
}

}  // namespace
