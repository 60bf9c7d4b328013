// The window's input without a window: pointer, keys and controller mapped onto the joystick,
// HUD clicks on buttons, all fed through the real frame loop.
#include <gtest/gtest.h>

#include <cmath>

#include "app/hud/hud_layout.h"
#include "app/window/stick_mapper.h"
#include "app/window/window_input.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "support/scene_fixture.h"

namespace {

using app::StickKeys;
using app::StickMapper;

// Each axis of a diagonal of length 1: 0.7071 squared, taken twice, adds up to 1.
constexpr float kRoot2 = 0.70710678f;

TEST(StickMapper, KeysAndControllerFeedTheSameAxes) {
    struct Case {
        const char* what;
        StickKeys keys;
        float padX, padY;
        float h, v;
        bool held;
    };
    // In the key flags the first is left, the second right and the third up. The pad corner (1,
    // -1) has length 1.414, so it is scaled back to 0.7071 on each axis with y turned over, while
    // 0.8 and 0.5 pass through unscaled.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0, false},
        {"right key", {false, true, false, false}, 0, 0, 1, 0, true},
        {"up and left keys: a unit diagonal", {true, false, true, false}, 0, 0, -kRoot2, kRoot2, true},
        {"opposite keys cancel", {true, true, false, false}, 0, 0, 0, 0, false},
        {"pad down (SDL +y) reads v < 0", {}, 0, 0.8f, 0, -0.8f, true},
        {"pad inside the dead zone", {}, 0.1f, 0.1f, 0, 0, false},
        {"pad corner clamped to the circle", {}, 1, -1, kRoot2, kRoot2, true},
        {"pad wins over keys", {false, true, false, false}, -0.5f, 0, -0.5f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StickMapper m;
        m.setKeys(c.keys);
        m.setPad(c.padX, c.padY);
        platform::StickInput s = m.read();
        EXPECT_NEAR(s.h, c.h, 1e-5f);
        EXPECT_NEAR(s.v, c.v, 1e-5f);
        EXPECT_EQ(s.held, c.held);
    }
}

TEST(StickMapper, DragStartsOnlyInTheLowerLeftTwoThirds) {
    StickMapper m;
    m.setScreen(1200, 900);
    m.setRadius(100);
    struct Case { float x, y; bool taken; };
    // On 1200 x 900 the area ends at x = 800, two thirds of the width, and begins at y = 300, one
    // third of the way down. Points one unit to either side pin both edges, and the last point is
    // outside both.
    const Case cases[] = {{10, 890, true}, {799, 301, true}, {801, 600, false}, {400, 299, false}, {1100, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(m.pointerDown(1, c.x, c.y), c.taken);
        // Sent after a refused press too. After a taken one it frees the stick: a drag still held
        // would make the next pointerDown return false wherever it lands.
        m.pointerUp(1);
    }
}

TEST(StickMapper, DragGivesAxesFromItsStartClampedToTheRadius) {
    StickMapper m;
    m.setScreen(1280, 720);
    m.setRadius(100);
    m.setKeys({true, false, false, false});  // held keys give way to the drag
    ASSERT_TRUE(m.pointerDown(7, 300, 500));
    EXPECT_FALSE(m.pointerDown(8, 320, 520)) << "a second finger does not take the stick over";
    m.pointerMove(8, 600, 500);  // the other finger moves nothing
    // From the start (300, 500) this is an offset of (50, -50); divided by the radius of 100, with
    // y turned over, it gives (0.5, 0.5). If the left key still won, h would be -1.
    m.pointerMove(7, 350, 450);
    platform::StickInput s = m.read();
    EXPECT_NEAR(s.h, 0.5f, 1e-5f);
    EXPECT_NEAR(s.v, 0.5f, 1e-5f) << "screen up is stick up";
    m.pointerMove(7, 300, 900);  // far below: the knob stops at the rim
    s = m.read();
    EXPECT_NEAR(s.h, 0, 1e-5f);
    EXPECT_NEAR(s.v, -1, 1e-5f);
    // The offset of 400 is cut to the radius of 100, so the knob rests at 500 + 100 although the
    // finger is at 900.
    EXPECT_NEAR(m.knobY(), 600, 1e-3f);
    m.pointerUp(7);
    EXPECT_FALSE(m.dragging());
}

TEST(StickMapper, EveryNewTouchGetsANewId) {
    StickMapper m;
    m.setScreen(1280, 720);
    const uint32_t before = m.read().touchId;
    m.pointerDown(1, 100, 600);
    const uint32_t first = m.read().touchId;
    EXPECT_EQ(m.read().touchId, first) << "the same touch keeps its id";
    m.pointerUp(1);
    EXPECT_FALSE(m.read().held);
    m.setKeys({false, false, true, false});
    const uint32_t second = m.read().touchId;
    EXPECT_GT(first, before);
    EXPECT_GT(second, first);
}

// By the shorter side: a phone held upright gets the wide window's sizes, not a shrunk copy of them.
TEST(HudLayout, ScalesByTheShorterSideAndStretchesFullScreenRects) {
    platform::UiRect corner{0, 0, 140, 50, 220, 60};
    // Centred and as large as the 1280 x 720 reference, so it must cover each screen below
    // exactly. Scaling alone would not do that: at 720 x 1280 the scale is 1, and the rect would
    // stay 1280 wide and 720 high.
    platform::UiRect overlay{0.5f, 0.5f, 0, 0, 1280, 720};
    struct Case { float w, h, scale; };
    // The scale is the shorter side over 720, held between 0.5 and 2.5: 1080 / 720 = 1.5, 200 /
    // 720 = 0.28 is raised to 0.5, and 4000 / 720 = 5.6 is cut to 2.5.
    const Case screens[] = {{1280, 720, 1}, {2560, 1440, 2}, {720, 1280, 1}, {1080, 2340, 1.5f},
                            {320, 200, 0.5f} /* the smallest scale */, {8000, 4000, 2.5f} /* the largest */};
    for (const Case& c : screens) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        app::HudLayout l = app::HudLayout::forScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        app::ScreenRect r = l.place(corner);
        EXPECT_FLOAT_EQ(r.x0, (140 - 110) * c.scale);
        EXPECT_FLOAT_EQ(r.y1, (50 + 30) * c.scale);
        EXPECT_LE(r.x1, c.w);
        app::ScreenRect o = l.place(overlay);
        EXPECT_FLOAT_EQ(o.x0, 0);
        EXPECT_FLOAT_EQ(o.y0, 0);
        EXPECT_FLOAT_EQ(o.x1, c.w);
        EXPECT_FLOAT_EQ(o.y1, c.h);
    }
}

// A hero on a ground plate, the joystick, and a panel whose close button hides it.
const char* kScene = R"({
  "layers": ["Default", "Player", "Ground", "UI"],
  "objects": [
    { "id": "ground", "name": "Ground", "tag": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [60, 1, 60] } } ] },
    { "id": "ui", "name": "Canvas", "layer": "UI" },
    { "id": "joystick", "name": "Joystick", "layer": "UI", "parent": "ui", "components": [ { "type": "Joystick" } ] },
    { "id": "panel", "name": "WinPanel", "layer": "UI", "parent": "ui", "components": [ { "type": "UIWinPanal" } ] },
    { "id": "close", "name": "Close", "layer": "UI", "parent": "panel",
      "components": [ { "type": "Button", "fields": { "target": { "ref": "panel", "component": "UIWinPanal" },
        "operation": "desabelThisPanal", "rect": { "anchorX": 0.5, "anchorY": 0.5, "width": 200, "height": 80 } } } ] },
    { "id": "hero", "name": "Player", "tag": "Player", "layer": "Player", "transform": { "position": [0, 1.1, 0] },
      "components": [
        { "type": "CharacterController", "fields": { "radius": 0.5, "height": 2.0 } },
        { "type": "movePlayer", "fields": { "Joystick": { "ref": "joystick" }, "speed": 6, "rotationSmooth": 0.1, "isMove": true } } ] }
  ]
})";

struct WindowInputTest : testing::Test {
    platform::Engine engine;
    app::WindowInput input;
    // Goes on counting over several run() calls and over direct next() calls in a test, so each
    // frame gets a higher number than the last.
    int64_t frame = 0;

    void SetUp() override {
        loadJson(engine, kScene);
        // At 1280 x 720 the HUD scale is 1, so pointer positions in the tests can be compared
        // directly with the sizes in the scene's rects.
        input.setLayout(app::HudLayout::forScreen(1280, 720));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(input.next(engine, ++frame));
    }
    platform::Vec3 hero() { return engine.scene().findById("hero")->transform().position(); }
    bool panelShown() { return engine.scene().findById("panel")->activeSelf(); }
};

TEST_F(WindowInputTest, DragWalksTheHeroAndADisabledJoystickGetsNothing) {
    run(2);
    const platform::Vec3 start = hero();
    input.pointerDown(engine, -1, 200, 600);
    input.pointerMove(-1, 290, 600);  // full right
    run(30);
    EXPECT_GT(hero().x - start.x, 1.0f) << "half a second at speed 6 along heading + 45 degrees";

    auto* stick = engine.scene().findById("joystick")->getComponent<platform::Joystick>();
    stick->setEnabled(false);
    platform::Vec3 held = hero();
    run(20);
    EXPECT_NEAR(platform::distance(hero(), held), 0, 0.05f) << "no input reaches a disabled joystick";
    // The position in held stays the one from before the disabled frames, so the check below
    // covers movement in both spans together.
    stick->setEnabled(true);
    run(20);
    EXPECT_NEAR(platform::distance(hero(), held), 0, 0.05f) << "the finger kept down through the disabled time does not steer";
    input.pointerUp(engine, -1, 290, 600);
    input.pointerDown(engine, -1, 200, 600);
    input.pointerMove(-1, 290, 600);
    run(20);
    EXPECT_GT(platform::distance(hero(), held), 0.5f) << "a new touch steers again";
}

TEST_F(WindowInputTest, ClickOnAVisibleButtonPressesIt) {
    run(1);
    // The button is 200 x 80 around the screen's centre: x from 540 to 740, y from 320 to 400. The
    // press lands inside it, the release does not.
    input.pointerDown(engine, -1, 640, 360);
    input.pointerUp(engine, -1, 900, 100);  // released off the button: no click
    run(2);
    EXPECT_TRUE(panelShown());

    // Press and release are at different points, both inside the button: a click needs the same
    // button at both ends, not the same spot.
    input.pointerDown(engine, -1, 600, 350);
    run(1);
    EXPECT_TRUE(panelShown()) << "a press happens when the click ends";
    input.pointerUp(engine, -1, 680, 370);
    run(1);
    EXPECT_FALSE(panelShown());

    // The button is hidden now: a click there is not a press (and the upper half starts no drag).
    input.pointerDown(engine, -1, 640, 360);
    EXPECT_TRUE(input.stick().dragging()) << "the centre is in the drag area once no button covers it";
    input.pointerUp(engine, -1, 640, 360);
    // Calling next() directly shows the input before an engine plays it, so a stray press is
    // caught even if it would change nothing on the hidden panel.
    EXPECT_TRUE(input.next(engine, ++frame).presses.empty());
}

TEST_F(WindowInputTest, ConfirmKeyPressesTheButtonOnScreen) {
    run(1);
    input.confirm(engine);
    run(1);
    EXPECT_FALSE(panelShown());
    input.confirm(engine);  // nothing shows now: no press, no warning
    platform::FrameInput in = input.next(engine, ++frame);
    EXPECT_TRUE(in.presses.empty());
}

}  // namespace
