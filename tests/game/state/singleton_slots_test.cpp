// Class-wide slots: filled at creation, the instance created last wins, and a slot is cleared
// when the scene holding its instance unloads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/army/WarriorManager.h"
#include "game/enemy/TownHallManager.h"
#include "platform/core/engine.h"
#include "game/player/playerControl.h"
#include "game/state/AM.h"
#include "support/scene_fixture.h"

namespace {
// The slot is a function and not a stored pointer because the static it reads changes while a test
// runs: each call sees the value at that moment. Casting to Component* gives the four types one
// form to compare.
struct SlotCase {
    const char* type;
    std::function<platform::Component*()> slot;
};

const SlotCase kSlots[] = {
    {"AM", [] { return static_cast<platform::Component*>(AM::am); }},
    {"playerControl", [] { return static_cast<platform::Component*>(playerControl::instance); }},
    {"WarriorManager", [] { return static_cast<platform::Component*>(WarriorManager::instance); }},
    {"TownHallManager", [] { return static_cast<platform::Component*>(TownHallManager::instance); }},
};

// Both objects carry a single component of the same type, so components().front() in the tests is
// the instance that may fill the slot.
std::string twoOf(const std::string& type, bool secondActive) {
    return R"([{"id": "first", "components": [{"type": ")" + type + R"("}]},
               {"id": "second", "active": )" + (secondActive ? "true" : "false") +
           R"(, "components": [{"type": ")" + type + R"("}]}])";
}
}  // namespace

TEST(SingletonSlots, SecondInstanceOverwritesTheFirst) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.type);
        platform::Engine engine;
        loadJson(engine, twoOf(c.type, true));
        // Checked before any frame has run, so the slot must be filled during the load. The repeat
        // after one frame shows that the first instance does not take it back.
        EXPECT_EQ(c.slot(), engine.scene().findById("second")->components().front().get());
        engine.runFrames(1);
        EXPECT_EQ(c.slot(), engine.scene().findById("second")->components().front().get());
    }
}

TEST(SingletonSlots, FilledWhenTheObjectFirstBecomesActive) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.type);
        platform::Engine engine;
        loadJson(engine, twoOf(c.type, false));
        platform::GameObject* second = engine.scene().findById("second");
        EXPECT_EQ(c.slot(), engine.scene().findById("first")->components().front().get());
        // No frame runs between this and the check, so the slot must change within setActive
        // itself.
        second->setActive(true);
        EXPECT_EQ(c.slot(), second->components().front().get());
    }
}

TEST(SingletonSlots, ClearedWhenTheSceneUnloads) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.type);
        platform::Engine engine;
        loadJson(engine, twoOf(c.type, true));
        // Without this, a slot that was never filled would pass the null check below.
        ASSERT_NE(c.slot(), nullptr);
        loadJson(engine, "[]");
        EXPECT_EQ(c.slot(), nullptr) << "a slot still points into the unloaded scene";
    }
}
