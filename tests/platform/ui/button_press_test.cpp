/*
 * Presses buttons through whole engine frames: a name goes into a frame's input, the engine runs
 * that frame, and the outcome is read from the counters on the bound PressTarget and from the
 * engine's log. The name may be a button object's id or the operation it is bound to. Tests on a
 * Hud start from a scene that is loaded and has already run one frame, and table-driven cases
 * build a new Hud each time so that counters and warnings start at zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {
// Counts calls of its button-bound operations.
class PressTarget : public Behaviour {
    PLATFORM_COMPONENT(PressTarget)
public:
    int follows = 0, closes = 0;
    void SetPlayerPosition() { ++follows; }
    void desabelThisPanal() { ++closes; }
    void Explode() { throw std::runtime_error("boom"); }
};
// Button::operation is matched against these strings, so they must agree with the names the tests
// use. "Fly" has to stay unregistered, because the unknown operation case depends on that.
PLATFORM_REFLECT(PressTarget) {
    t.operation("SetPlayerPosition", &PressTarget::SetPlayerPosition);
    t.operation("desabelThisPanal", &PressTarget::desabelThisPanal);
    t.operation("Explode", &PressTarget::Explode);
}

// Counts over the whole log, not just the last frame, so a second press that warned would raise
// the total. rfind from position 0 matches only at the start of a line, which leaves "Error: "
// lines out.
int warnings(const Log& log) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [](const std::string& l) { return l.rfind("Warning: ", 0) == 0; }));
}

bool logMentions(const Log& log, const std::string& text) {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A HUD canvas with the Follow button under it, bound to a manager.
struct Hud {
    Engine engine;
    // These point into the scene that the constructor hands to the engine, so they are good only
    // while that scene stays loaded.
    GameObject* canvas = nullptr;
    GameObject* follow = nullptr;
    PressTarget* manager = nullptr;

    Hud() {
        auto s = engine.newScene();
        GameObject& m = s->createObject("WarriorManager", "mgr");
        manager = &m.addComponent<PressTarget>();
        canvas = &s->createObject("Canvas", "ui");
        follow = &s->createObject("Follow", "ui/follow");
        // The parent link lets a test hide the button by deactivating the canvas alone.
        follow->transform().setParent(&canvas->transform());
        Button& b = follow->addComponent<Button>();
        b.target = manager;
        b.operation = "SetPlayerPosition";
        engine.loadSceneNow(std::move(s));
        engine.runFrames(1);
    }

    // The input is local to the call, so the press exists for exactly one frame.
    void press(const std::string& name) {
        FrameInput in;
        in.presses = {name};
        engine.frame(in);
    }
};
}  // namespace

TEST(ButtonPress, ReachesItsOperationByIdOrByOperationName) {
    for (const char* name : {"ui/follow", "SetPlayerPosition"}) {
        SCOPED_TRACE(name);
        Hud hud;
        hud.press(name);
        EXPECT_EQ(hud.manager->follows, 1);
        EXPECT_EQ(warnings(hud.engine.log()), 0);
        hud.engine.runFrames(2);  // a press lasts one frame
        EXPECT_EQ(hud.manager->follows, 1);
    }
}

TEST(ButtonPress, HiddenButtonDoesNothingAndWarnsOnceNamingIt) {
    struct Case { const char* name; bool hideParent; };
    // The warning must name the object id even when the press came in as "SetPlayerPosition".
    for (Case c : {Case{"ui/follow", true}, Case{"SetPlayerPosition", true}, Case{"ui/follow", false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.hideParent ? " parent hidden" : " object hidden"));
        Hud hud;
        (c.hideParent ? hud.canvas : hud.follow)->setActive(false);
        hud.press(c.name);
        EXPECT_EQ(hud.manager->follows, 0);
        EXPECT_EQ(warnings(hud.engine.log()), 1);
        EXPECT_TRUE(logMentions(hud.engine.log(), "'ui/follow'"));
        // Shown again, the same press goes through.
        (c.hideParent ? hud.canvas : hud.follow)->setActive(true);
        hud.press(c.name);
        EXPECT_EQ(hud.manager->follows, 1);
        // Still 1 in total: the press that went through added no warning.
        EXPECT_EQ(warnings(hud.engine.log()), 1);
    }
}

TEST(ButtonPress, BrokenPressesWarnOnceAndCallNothing) {
    struct Case {
        const char* what;
        // Runs after the Hud's first frame, so the button is broken while its scene is live.
        void (*spoil)(Hud&);
        const char* press;
        const char* mentioned;
    };
    const Case cases[] = {
        {"no such button", [](Hud&) {}, "Nope", "'Nope'"},
        {"button disabled", [](Hud& h) { h.follow->getComponent<Button>()->setEnabled(false); }, "ui/follow", "'ui/follow'"},
        {"no target", [](Hud& h) { h.follow->getComponent<Button>()->target = nullptr; }, "ui/follow", "no target"},
        {"unknown operation", [](Hud& h) { h.follow->getComponent<Button>()->operation = "Fly"; }, "ui/follow", "'Fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud hud;
        c.spoil(hud);
        hud.press(c.press);
        EXPECT_EQ(hud.manager->follows, 0);
        EXPECT_EQ(warnings(hud.engine.log()), 1);
        EXPECT_TRUE(logMentions(hud.engine.log(), c.mentioned));
    }
}

TEST(ButtonPress, OperationNameReachesTheVisibleOneOfSeveralButtons) {
    // Four island panels each have a close button bound to the same operation; one panel is open.
    Engine engine;
    auto s = engine.newScene();
    std::vector<PressTarget*> halls;
    for (int i = 0; i < 4; ++i) {
        GameObject& hall = s->createObject("TownHall", "hall" + std::to_string(i));
        halls.push_back(&hall.addComponent<PressTarget>());
        GameObject& panel = s->createObject("WinPanel", "panel" + std::to_string(i));
        // Only panel2 starts visible, so the shared operation name has a single button that can
        // take it.
        panel.setActive(i == 2);
        Button& close = panel.addComponent<Button>();
        close.target = halls.back();
        close.operation = "desabelThisPanal";
    }
    engine.loadSceneNow(std::move(s));
    FrameInput in;
    in.presses = {"desabelThisPanal"};
    engine.frame(in);
    // The counters only ever go up, so a zero sum proves that none of the three was called.
    EXPECT_EQ(halls[0]->closes + halls[1]->closes + halls[3]->closes, 0);
    EXPECT_EQ(halls[2]->closes, 1);
    EXPECT_EQ(warnings(engine.log()), 0);
    // With every panel hidden the press warns once.
    engine.scene().findById("panel2")->setActive(false);
    // The same input is sent again; four hidden buttons now match the name, yet one warning is
    // expected rather than four.
    engine.frame(in);
    EXPECT_EQ(halls[2]->closes, 1);
    EXPECT_EQ(warnings(engine.log()), 1);
}

TEST(ButtonPress, SeveralPressesInOneFrameAndAFailingOperation) {
    Hud hud;
    GameObject& boom = hud.engine.scene().createObject("Boom", "ui/boom");
    Button& b = boom.addComponent<Button>();
    b.target = hud.manager;
    b.operation = "Explode";
    FrameInput in;
    // The throwing button goes first, so the later presses prove that the frame carries on. The
    // other two names lead to the same Follow button and count separately, which gives 2.
    in.presses = {"ui/boom", "SetPlayerPosition", "ui/follow"};
    hud.engine.frame(in);
    EXPECT_EQ(hud.manager->follows, 2);  // the failure of the first did not stop the others
    EXPECT_TRUE(logMentions(hud.engine.log(), "Error: button 'ui/boom': Explode failed: boom"));
}

TEST(ButtonPress, FieldsReadFromSceneJson) {
    Hud hud;
    GameObject& o = hud.engine.scene().createObject("Board", "ui/board");
    Button& b = o.addComponent<Button>();
    const TypeInfo& t = Button::staticType();
    const Scene& s = hud.engine.scene();
    // The scene is passed in so that the reference can be resolved: "mgr" is the object's id and
    // "PressTarget" the component on it. Writing the field back gives the shorter form
    // "mgr#PressTarget".
    t.field("target")->read(b, json::parse(R"({"ref": "mgr", "component": "PressTarget"})"), s);
    t.field("operation")->read(b, json("desabelThisPanal"), s);
    t.field("rect")->read(b, json::parse(R"({"anchorX": 1, "y": -80, "width": 200})"), s);
    EXPECT_EQ(b.target, hud.manager);
    EXPECT_EQ(b.rect.anchorX, 1.0f);
    EXPECT_EQ(b.rect.anchorY, 0.5f);  // left out: default kept
    EXPECT_EQ(b.rect.width, 200.0f);
    json dumped = writeFields(b);
    EXPECT_EQ(dumped["target"], "mgr#PressTarget");
    EXPECT_EQ(dumped["operation"], "desabelThisPanal");
    // A real press shows that the fields read from JSON drive the button, not merely that they
    // compare equal.
    hud.press("ui/board");
    EXPECT_EQ(hud.manager->closes, 1);
}
