// The guidance arrows: the start-up rule before the first Follow press, then the conquest check,
// the visibility and target rules and the island check, with both arrows turned level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/boat/BoatControl.h"
#include "game/enemy/TownHallManager.h"
#include "game/guidance/TutorialManager.h"
#include "platform/core/engine.h"
#include "game/player/playerControl.h"

using namespace platform;

namespace {

// Arrows, targets, the boat, the hero and three town halls. The components whose lists and flags
// the arrows read are switched off, so each test sets those by hand.
struct GuideRig {
    Engine engine;
    Scene* scene = nullptr;
    TutorialManager* tm = nullptr;
    playerControl* pc = nullptr;
    BoatControl* boat = nullptr;
    WarriorManager* wm = nullptr;
    std::vector<TownHallManager*> halls;
    std::vector<GameObject*> waiting;

    explicit GuideRig(int waitingWarriors = 0, std::vector<bool> conquered = {false, false, false}) {
        auto s = engine.newScene();
        auto at = [&](const std::string& id, Vec3 p) -> GameObject& {
            GameObject& o = s->createObject(id, id);
            o.transform().setPosition(p);
            return o;
        };
        GameObject& pArrow = at("pArrow", {0, 3, 0});
        GameObject& bArrow = at("bArrow", {1, 2, 0});
        pArrow.setActive(false);
        bArrow.setActive(false);
        at("followButton", {-5, 0, 5});
        at("base", {-10, 0, -10});
        boat = &at("Boat", {10, 0.15f, 0}).addComponent<BoatControl>();
        pc = &at("hero", {0, 1, 0}).addComponent<playerControl>();
        pc->setEnabled(false);
        wm = &at("wm", {0, 0, 0}).addComponent<WarriorManager>();
        wm->setEnabled(false);
        for (int i = 0; i < waitingWarriors; ++i) {
            GameObject& w = at("w" + std::to_string(i), {-3, 0, static_cast<float>(i)});
            w.addComponent<aMemberMove>().setEnabled(false);
            waiting.push_back(&w);
            wm->ActiveArmyMembers.push_back(&w);
        }
        for (size_t i = 0; i < conquered.size(); ++i) {
            auto& hall = at("hall" + std::to_string(i), {30.0f + 20.0f * static_cast<float>(i), 0, 10});
            auto& thm = hall.addComponent<TownHallManager>();
            thm.setEnabled(false);
            thm.landConquer = conquered[i];
            halls.push_back(&thm);
        }
        tm = &at("tm", {0, 0, 0}).addComponent<TutorialManager>();
        tm->THM = halls;
        tm->pControl = pc;
        tm->bControl = boat;
        tm->FollowButton = &s->findById("followButton")->transform();
        tm->pBase = s->findById("base");
        tm->pArrow = &pArrow;
        tm->bArrow = &bArrow;
        engine.loadSceneNow(std::move(s));
        scene = &engine.scene();
    }

    GameObject& obj(const std::string& id) const { return *scene->findById(id); }
    bool shown(const std::string& arrow) const { return obj(arrow).activeSelf(); }
    std::string target() const { return tm->lookTowards ? tm->lookTowards->gameObject().id : "none"; }
    // The yaw from the arrow to its target, and the arrow's own.
    float yawToTarget(const std::string& arrow) const {
        Vec3 a = obj(arrow).transform().position(), t = tm->lookTowards->position();
        return std::atan2(t.x - a.x, t.z - a.z) * 57.29578f;
    }
    float yaw(const std::string& arrow) const { return obj(arrow).transform().eulerAngles().y; }
    void squad(int n) {
        pc->aMan.clear();
        for (int i = 0; i < n; ++i) pc->aMan.push_back(&obj("hero"));  // any objects do for counting
    }
    void passengers(int n) {
        boat->aMan.clear();
        for (int i = 0; i < n; ++i) boat->aMan.push_back(&obj("hero"));
    }
    // The Follow button as the warrior manager carries it out.
    void pressFollow() { wm->invoke("SetPlayerPosition"); }
};

void setReached(GameObject* w, bool on) { w->getComponent<aMemberMove>()->isReched = on; }

}  // namespace

// Before the first Follow press: the player arrow shows, pointing at the Follow button, once every
// waiting warrior stands at his slot (at once with none), and nothing hides it again. The boat
// arrow is left as it is.
TEST(TutorialManager, StartUpPointsAtTheFollowButtonOnceTheWarriorsStand) {
    {
        SCOPED_TRACE("no waiting warriors");
        GuideRig rig;
        rig.engine.runFrames(1);
        EXPECT_TRUE(rig.shown("pArrow"));
        EXPECT_FALSE(rig.shown("bArrow"));
        EXPECT_EQ(rig.target(), "followButton");
        EXPECT_NEAR(deltaAngle(rig.yaw("pArrow"), rig.yawToTarget("pArrow")), 0, 0.01f);
    }
    {
        SCOPED_TRACE("two waiting warriors");
        GuideRig rig(2);
        rig.obj("bArrow").setActive(true);
        setReached(rig.waiting[0], true);
        rig.engine.runFrames(3);
        EXPECT_FALSE(rig.shown("pArrow")) << "one is still walking";
        EXPECT_EQ(rig.target(), "none");
        setReached(rig.waiting[1], true);
        rig.engine.runFrames(1);
        EXPECT_TRUE(rig.shown("pArrow"));
        EXPECT_EQ(rig.target(), "followButton");
        setReached(rig.waiting[0], false);
        rig.squad(2);  // the rules that would hide it do not run yet
        rig.engine.runFrames(3);
        EXPECT_TRUE(rig.shown("pArrow"));
        EXPECT_TRUE(rig.shown("bArrow"));
        EXPECT_NEAR(deltaAngle(rig.yaw("bArrow"), rig.yawToTarget("bArrow")), 0, 0.01f) << "turned, not hidden";
    }
}

// After the first Follow press, one situation per row; two frames, as the island check feeds the
// rules of the next frame.
TEST(TutorialManager, RulesPickTheArrowsAndTheirTarget) {
    struct Case {
        const char* name;
        int squad, passengers;
        bool onBoat;
        bool onIsland;         // the hero stands in the zone of the first hall
        bool firstConquered;   // the first hall is found conquered after the press
        bool pArrow, bArrow;
        const char* target;
    };
    const Case cases[] = {
        {"squad on land", 2, 0, false, false, false, true, false, "Boat"},
        {"aboard, everyone seated", 0, 2, true, false, false, false, true, "hall0"},
        {"aboard, no passengers keeps the target", 0, 0, true, false, false, false, true, "followButton"},
        {"on land without a squad", 0, 0, false, false, false, false, false, "base"},
        {"squad on an enemy island", 2, 0, false, true, false, false, false, "Boat"},
        {"won, on land without a squad", 0, 0, false, false, true, true, false, "base"},
        {"won, squad in the next island's zone", 2, 0, false, true, true, true, false, "Boat"},
        {"won, aboard with passengers: the next hall", 0, 2, true, false, true, false, true, "hall1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuideRig rig;
        rig.engine.runFrames(1);  // start-up: points at the Follow button
        rig.pressFollow();
        ASSERT_TRUE(rig.tm->calledOnce);
        rig.squad(c.squad);
        rig.passengers(c.passengers);
        rig.pc->isPlayerOnBoat = c.onBoat;
        rig.halls[0]->landConquer = c.firstConquered;
        // The zone of the first hall still to conquer.
        TownHallManager* zone = c.firstConquered ? rig.halls[1] : rig.halls[0];
        if (c.onIsland) zone->player = &rig.obj("hero");
        rig.engine.runFrames(2);
        EXPECT_EQ(rig.shown("pArrow"), c.pArrow);
        EXPECT_EQ(rig.shown("bArrow"), c.bArrow);
        EXPECT_EQ(rig.target(), c.target);
        EXPECT_EQ(rig.tm->win, c.firstConquered);
        EXPECT_EQ(rig.tm->playerOnIsland, c.onIsland);
        EXPECT_EQ(rig.tm->THM.size(), c.firstConquered ? 2u : 3u);
        for (const char* arrow : {"pArrow", "bArrow"})
            if (rig.shown(arrow)) {
                EXPECT_NEAR(deltaAngle(rig.yaw(arrow), rig.yawToTarget(arrow)), 0, 0.01f) << arrow;
                EXPECT_NEAR(rig.obj(arrow).transform().eulerAngles().x, 0, 0.01f) << arrow << " stays level";
            }
    }
}

// The player arrow on an enemy island is hidden only from the frame after the hero enters its zone.
TEST(TutorialManager, IslandZoneHidesThePlayerArrowOneFrameLate) {
    GuideRig rig;
    rig.pressFollow();
    rig.squad(1);
    rig.engine.runFrames(1);
    ASSERT_TRUE(rig.shown("pArrow"));
    rig.halls[2]->player = &rig.obj("hero");  // any hall still in the list counts
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.shown("pArrow")) << "the rules saw last frame's value";
    EXPECT_TRUE(rig.tm->playerOnIsland);
    rig.engine.runFrames(1);
    EXPECT_FALSE(rig.shown("pArrow"));
}

// Halls conquered in an earlier session leave the list in the first frame after the first
// Follow press, and that frame sets win; the next Follow press clears it.
TEST(TutorialManager, HallsConqueredBeforeTheStartLeaveAfterTheFirstFollow) {
    GuideRig rig(0, {false, true, true});
    rig.engine.runFrames(5);
    EXPECT_EQ(rig.tm->THM.size(), 3u);
    EXPECT_FALSE(rig.tm->win);
    rig.pressFollow();
    rig.engine.runFrames(1);
    ASSERT_EQ(rig.tm->THM.size(), 1u);
    EXPECT_EQ(rig.tm->THM[0], rig.halls[0]);
    EXPECT_TRUE(rig.tm->win);
    EXPECT_TRUE(rig.shown("pArrow")) << "kept shown on land after a win";
    rig.pressFollow();
    EXPECT_FALSE(rig.tm->win);
    rig.engine.runFrames(1);
    EXPECT_FALSE(rig.shown("pArrow")) << "no squad, no win";
}

// A hidden arrow is not turned: shown again, it keeps its last rotation until the next frame.
TEST(TutorialManager, HiddenArrowKeepsItsLastRotation) {
    GuideRig rig;
    rig.pressFollow();
    rig.squad(1);
    rig.engine.runFrames(1);
    ASSERT_TRUE(rig.shown("pArrow"));
    float before = rig.yaw("pArrow");
    rig.squad(0);  // hidden (no squad, no win); target becomes the base
    rig.engine.runFrames(2);
    ASSERT_FALSE(rig.shown("pArrow"));
    EXPECT_EQ(rig.target(), "base");
    EXPECT_NEAR(deltaAngle(rig.yaw("pArrow"), before), 0, 0.01f);
    EXPECT_GT(std::fabs(deltaAngle(before, rig.yawToTarget("pArrow"))), 10.0f) << "the fixture needs a turn to show";
}

// Empty entries in THM, which a scene file may leave, are skipped by every walk of the list: the
// boat arrow leads to the first hall that is there, conquests and the island zone still count,
// and the empty entries stay where they are.
TEST(TutorialManager, EmptyHallEntriesAreSkipped) {
    GuideRig rig;
    rig.tm->THM = {nullptr, rig.halls[0], nullptr, rig.halls[1]};
    rig.pressFollow();
    rig.pc->isPlayerOnBoat = true;
    rig.passengers(2);
    rig.engine.runFrames(1);
    EXPECT_EQ(rig.target(), "hall0");

    rig.halls[0]->landConquer = true;
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.tm->win);
    EXPECT_EQ(rig.tm->THM, (std::vector<TownHallManager*>{nullptr, nullptr, rig.halls[1]}));
    EXPECT_EQ(rig.target(), "hall1");

    rig.pc->isPlayerOnBoat = false;
    rig.squad(1);
    rig.halls[1]->player = &rig.obj("hero");
    rig.engine.runFrames(1);
    EXPECT_TRUE(rig.tm->playerOnIsland);
}
