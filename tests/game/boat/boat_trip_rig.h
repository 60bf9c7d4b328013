// Test fixture for the boat trip: a home island with the port, an enemy island with a landing deck,
// water between them, the hero, a squad of warriors on Detour agents, and the boat with its seats.
// Built as a scene document and played through the real loop (Bullet and Detour underneath).
//
//   home island x in [-25, -5]   port volume x in [-7, -1]   deck volume x in [11, 17]   enemy island x in [15, 35]
//
// The port and the deck each carry both BoardDeck and deboardDeck, with a button for each.
// The boat either waits at the port with the squad on land (Start::AtPort) or stands at the deck
// with the hero at the helm and the squad seated, as a finished boarding leaves them (Start::Aboard).
#pragma once

#include <string>
#include <vector>

#include "game/army/WarriorManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/waitingArea.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/BoatMove.h"
#include "game/boat/BoatSeat.h"
#include "game/boat/aMemberMoveOnBoat.h"
#include "game/boat/deboardDeck.h"
#include "game/boat/movePlayerAi.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/widgets.h"
#include "game/player/movePlayer.h"
#include "game/player/playerControl.h"
#include "support/scene_fixture.h"
#include "support/scene_rig.h"
#include "support/stick.h"

namespace boat_rig {

using namespace platform;
using namespace platform::build;

enum class Start { AtPort, Aboard };

struct Options {
    Start start = Start::AtPort;
    int seats = 4;
    int squad = 0;
    float heroMoveTime = 1.0f;   // movePlayerAi.movementTime
    float seatMoveTime = 1.5f;   // aMemberMoveOnBoat.movementTime
    float boatYaw = 0;           // the boat's heading at load
    Vec3 boatAt{-2.5f, 0.15f, 0};  // default: at the port (Aboard moves it to the deck)
    float berthX = 13.5f;          // Aboard: where in the deck volume the boat stands
    bool slotTaken = false;        // the home island's one waiting slot is occupied
};

inline const Vec3 deckBerth{13.5f, 0.15f, 0};
inline const Vec3 assemblyAt{18, 1.1f, 0};
inline const Vec3 campAt{-12, 1.1f, -4};
inline constexpr float keepAway = 2.0f;  // the hero's maintainDistanceFromArmy

inline std::string seatId(int i) { return "s" + std::to_string(i); }
inline std::string warriorId(int i) { return "w" + std::to_string(i); }

inline Object island(const std::string& id, Vec3 centre) {
    return object(id, {component("BoxCollider", {{"size", {20, 1, 20}}}), component("NavMeshSurface")})
        .tag("Ground").layer("Ground").at({centre.x, centre.y, centre.z});
}

inline json sceneFor(const Options& o) {
    const bool aboard = o.start == Start::Aboard;
    std::vector<std::string> squadIds;
    for (int i = 0; i < o.squad; ++i) squadIds.push_back(warriorId(i));

    json objects = json::array();
    objects.push_back(island("home", {-15, -0.5f, 0}));
    objects.push_back(island("enemy", {25, -0.5f, 0}));
    objects.push_back(object("ui").layer("UI"));
    objects.push_back(object("joystick", {component("Joystick")}).layer("UI").parent("ui"));
    objects.push_back(object("boardButton", {component("Button", {{"target", build::ref("port", "BoardDeck")},
                                                                  {"operation", "boardOnBoat"}})},
                             false).layer("UI").parent("ui"));
    objects.push_back(object("landButton", {component("Button", {{"target", build::ref("deck", "deboardDeck")},
                                                                 {"operation", "DeboardBoatButton"}})},
                             false).layer("UI").parent("ui"));
    // Each dock both boards and lands, as in the levels.
    objects.push_back(object("portLandButton", {component("Button", {{"target", build::ref("port", "deboardDeck")},
                                                                     {"operation", "DeboardBoatButton"}})},
                             false).layer("UI").parent("ui"));
    objects.push_back(object("deckBoardButton", {component("Button", {{"target", build::ref("deck", "BoardDeck")},
                                                                      {"operation", "boardOnBoat"}})},
                             false).layer("UI").parent("ui"));
    objects.push_back(object("slot", {component("waitingArea", {{"isOccupied", o.slotTaken}})}).at({-20, 0, 6}));
    objects.push_back(object("wm", {component("WarriorManager", {{"Position", refs({"slot"})},
                                                                 {"Player", build::ref("hero")}})}));
    // Decks come before the boat: the seat a landing frees is back in the free list before the
    // hero's squad upkeep looks at it.
    objects.push_back(object("port", {component("BoxCollider", {{"size", {6, 4, 8}}, {"isTrigger", true}}),
                                      component("BoardDeck", {{"UI", build::ref("boardButton")}}),
                                      component("deboardDeck", {{"UI", build::ref("portLandButton")},
                                                                {"AssemblyArea", build::ref("camp")}})})
                          .at({-4, 1, 0}));
    objects.push_back(object("deck", {component("BoxCollider", {{"size", {6, 4, 8}}, {"isTrigger", true}}),
                                      component("deboardDeck", {{"UI", build::ref("landButton")},
                                                                {"AssemblyArea", build::ref("assembly")}}),
                                      component("BoardDeck", {{"UI", build::ref("deckBoardButton")}})})
                          .at({14, 1, 0}));
    objects.push_back(object("assembly").at({assemblyAt.x, assemblyAt.y, assemblyAt.z}));
    objects.push_back(object("camp").at({campAt.x, campAt.y, campAt.z}));  // a spot on the home island

    Vec3 b = aboard ? Vec3{o.berthX, deckBerth.y, deckBerth.z} : o.boatAt;
    objects.push_back(
        object("boat", {component("CharacterController", {{"radius", 1.0}, {"height", 2.0}}),
                        component("BoatControl", {{"Parant", build::ref("seats")}, {"DriverPosition", build::ref("driver")},
                                                  {"aMan", aboard ? refs(squadIds) : json::array()}}),
                        component("BoatMove", {{"Joystick", build::ref("joystick")}, {"speed", 4}, {"rotationSmooth", 0.1}},
                                  aboard)})
            .name("Boat").tag("Boat").layer("Boat").at({b.x, b.y, b.z}).euler({0, o.boatYaw, 0}));
    objects.push_back(object("driver").parent("boat").at({0, 1, -0.8f}));
    objects.push_back(object("seats").parent("boat"));
    for (int i = 0; i < o.seats; ++i) {
        bool taken = aboard && i >= o.seats - o.squad;  // boarding fills seats from the end
        objects.push_back(object(seatId(i), {component("BoatSeat", {{"Rotation", i % 2 ? 270 : 90},
                                                                    {"isOccupied", taken}})})
                              .parent("seats").at({i % 2 ? 0.5f : -0.5f, 0.5f, 0.6f * static_cast<float>(i / 2)}));
    }

    Object hero = object("hero", {component("CharacterController", {{"radius", 0.5}, {"height", 2.0}}),
                                  component("Animator"),
                                  component("movePlayer", {{"Joystick", build::ref("joystick")}, {"speed", 6},
                                                           {"rotationSmooth", 0.1}, {"isMove", true},
                                                           {"maintainDistanceFromArmy", keepAway}},
                                            !aboard),
                                  component("playerControl", {{"aMan", aboard ? json::array() : refs(squadIds)},
                                                              {"aManWithPlayer", refs(squadIds)},
                                                              {"isPlayerOnBoat", aboard}}),
                                  component("movePlayerAi", {{"anime", build::ref("hero", "Animator")},
                                                             {"movementTime", o.heroMoveTime},
                                                             {"moveP", build::ref("hero", "movePlayer")},
                                                             {"isReched", aboard}},
                                            aboard)})
                      .name("Player").tag("Player").layer("Player");
    if (aboard) hero.parent("driver").at({0, 0, 0});
    else hero.at({-6, 1.1f, 0});
    objects.push_back(std::move(hero));

    for (int i = 0; i < o.squad; ++i) {
        const std::string id = warriorId(i);
        const int seat = o.seats - o.squad + i;  // w(last) took the last seat first
        Object w = object(id, {component("NavMeshAgent", {{"stoppingDistance", keepAway}, {"isStopped", aboard}},
                                         !aboard),
                               component("Animator"),
                               component("aMemberMove", {{"anime", build::ref(id, "Animator")}, {"stoppingDistance", keepAway},
                                                         {"followingPlayer", true},
                                                         {"DestinationToMove", build::ref("hero")}},
                                         !aboard),
                               component("aMemberMoveOnBoat",
                                         {{"anime", build::ref(id, "Animator")}, {"movementTime", o.seatMoveTime},
                                          {"endPosition", aboard && seat >= 0 ? build::ref(seatId(seat)) : json(nullptr)},
                                          {"isReachedDestination", aboard}},
                                         aboard)})
                       .layer("Warrior");
        if (aboard) {
            float sx = seat % 2 ? 0.5f : -0.5f, sz = 0.6f * static_cast<float>(seat / 2);
            w.parent("boat").at({sx, 0.5f, sz});
        } else {
            w.at({-9.0f - 1.2f * static_cast<float>(i), 0, 3});
        }
        objects.push_back(std::move(w));
    }
    return sceneDoc(std::move(objects), {"Default", "Player", "Ground", "UI", "Boat", "Warrior"}, -1,
                    json::array({json::array({"Player", "Warrior"}), json::array({"Boat", "Warrior"}),
                                 json::array({"Boat", "Player"})}));
}

struct Rig : test_support::SceneRig {
    Options options;

    explicit Rig(Options o = {}) : SceneRig(sceneFor(o)), options(o) { input.stick.touchId = 1; }

    GameObject& hero() { return obj("hero"); }
    playerControl& pc() { return get<playerControl>("hero"); }
    movePlayerAi& ai() { return get<movePlayerAi>("hero"); }
    movePlayer& walk() { return get<movePlayer>("hero"); }
    BoatControl& boat() { return get<BoatControl>("boat"); }
    BoatMove& steering() { return get<BoatMove>("boat"); }
    BoardDeck& port() { return get<BoardDeck>("port"); }
    deboardDeck& deck() { return get<deboardDeck>("deck"); }
    deboardDeck& portLanding() { return get<deboardDeck>("port"); }
    BoardDeck& deckBoarding() { return get<BoardDeck>("deck"); }
    WarriorManager& wm() { return get<WarriorManager>("wm"); }
    Joystick& joystick() { return get<Joystick>("joystick"); }
    GameObject& warrior(int i) { return obj(warriorId(i)); }
    GameObject& seat(int i) { return obj(seatId(i)); }
    double time() { return engine.time().time; }
};

}  // namespace boat_rig
