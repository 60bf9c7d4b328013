#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {
struct Stick {
    Engine engine;
    Joystick* joystick = nullptr;
    GameObject* canvas = nullptr;

    // `beforeLoad` may switch the joystick off before the scene starts.
    explicit Stick(void (*beforeLoad)(Joystick&) = nullptr) {
        auto s = engine.newScene();
        canvas = &s->createObject("Canvas", "ui");
        GameObject& j = s->createObject("Joystick", "ui/joystick");
        j.transform().setParent(&canvas->transform());
        joystick = &j.addComponent<Joystick>();
        if (beforeLoad) beforeLoad(*joystick);
        engine.loadSceneNow(std::move(s));
    }

    // One frame with this stick state.
    void frame(float h, float v, bool held, uint32_t touchId) {
        FrameInput in;
        in.stick = StickInput{h, v, held, touchId};
        engine.frame(in);
    }

    void expectReads(float h, float v) const {
        EXPECT_FLOAT_EQ(joystick->horizontal(), h);
        EXPECT_FLOAT_EQ(joystick->vertical(), v);
    }
};
}  // namespace

TEST(Joystick, ReadsTheFrameStickClamped) {
    Stick s;
    s.frame(0.5f, -0.25f, true, 1);
    s.expectReads(0.5f, -0.25f);
    EXPECT_TRUE(s.joystick->isTouched());
    s.frame(3.0f, std::numeric_limits<float>::quiet_NaN(), true, 1);
    s.expectReads(1.0f, 0.0f);
    s.frame(-7.0f, -1.0f, true, 1);
    s.expectReads(-1.0f, -1.0f);
}

TEST(Joystick, DisabledReadsZeroAndAfterwardsOnlyANewTouch) {
    Stick s;
    s.frame(1, 0, true, 1);  // the finger is down since scene start: accepted
    s.expectReads(1, 0);
    s.joystick->setEnabled(false);
    s.frame(1, 0, true, 1);
    s.expectReads(0, 0);
    EXPECT_FALSE(s.joystick->isTouched());
    // Enabled again while the same finger is still down: it no longer steers.
    s.joystick->setEnabled(true);
    s.frame(0, 1, true, 1);
    s.expectReads(0, 0);
    s.frame(0, 0, false, 1);  // lifted
    s.expectReads(0, 0);
    s.frame(-0.5f, 0.5f, true, 2);  // a new touch
    s.expectReads(-0.5f, 0.5f);
    EXPECT_TRUE(s.joystick->isTouched());
}

TEST(Joystick, EnabledWhileNoTouchAcceptsTheNextOne) {
    Stick s;
    s.frame(0, 0, false, 4);
    s.joystick->setEnabled(false);
    s.frame(1, 1, true, 5);  // a touch during the disabled time
    s.expectReads(0, 0);
    s.frame(0, 0, false, 5);
    s.joystick->setEnabled(true);
    s.frame(0.25f, 0, true, 6);
    s.expectReads(0.25f, 0);
}

TEST(Joystick, EnabledForTheFirstTimeDuringATouchWaitsForTheNextOne) {
    struct Case {
        const char* what;
        void (*hide)(Joystick&);
        void (*show)(Joystick&);
    };
    const Case cases[] = {
        {"disabled component", [](Joystick& j) { j.setEnabled(false); }, [](Joystick& j) { j.setEnabled(true); }},
        {"inactive object", [](Joystick& j) { j.gameObject().setActive(false); }, [](Joystick& j) { j.gameObject().setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stick s(c.hide);  // off from the start, so its first enabling comes mid-run
        s.frame(1, 0, true, 3);  // a finger goes down while the joystick is off
        s.expectReads(0, 0);
        c.show(*s.joystick);
        s.frame(1, 0, true, 3);
        s.expectReads(0, 0);
        EXPECT_FALSE(s.joystick->isTouched());
        s.frame(0, 0, false, 3);
        s.frame(0, -1, true, 4);  // a touch after enabling
        s.expectReads(0, -1);
        EXPECT_TRUE(s.joystick->isTouched());
    }
}

TEST(Joystick, HiddenCanvasFollowsTheSameTouchRule) {
    Stick s;
    s.frame(1, 0, true, 1);
    s.canvas->setActive(false);
    s.frame(1, 0, true, 1);
    s.expectReads(0, 0);
    s.canvas->setActive(true);
    s.frame(1, 0, true, 1);
    s.expectReads(0, 0);
    s.frame(1, 0, true, 2);
    s.expectReads(1, 0);
}
