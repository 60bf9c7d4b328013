#include "levels/scene_contract.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/render/mesh_library.h"
#include "platform/scene_io/scene_loader.h"

namespace scene_contract {

namespace {

using platform::Component;
using platform::GameObject;
using platform::json;
using platform::Scene;

// Components a level holds exactly `count` of (active or not: they are scene content).
struct Count { const char* component; int count; };
const Count kCounts[] = {
    {"GameManager", 1}, {"LevelManager", 1}, {"SaveAndLoadData", 1}, {"AM", 1},   {"playerControl", 1},
    {"movePlayer", 1},  {"BoatControl", 1},  {"BoatMove", 1},        {"Joystick", 1}, {"TownHallManager", 4},
    {"waitingAreaUnlockPoint", 3}, {"WarriorManager", 1}, {"armyMemberSpwanner", 1}, {"followPlayer", 1},
    {"afkWManager", 4}, {"PlayerBase", 1}, {"playerAutoAttack", 1}, {"playerHPManager", 1},
    {"movePlayerAi", 1}, {"BoardDeck", 5}, {"deboardDeck", 5}, {"TutorialManager", 1},
};

// The reference fields a level must fill are marked required in their components' reflect hooks
// (TypeBuilder::required); the check reads them from there (missingRequiredFields). What a list
// holds beyond that is the level's shape: one entry per enemy island or waiting area.
struct Length { const char* component; const char* field; size_t length; };
const Length kLengths[] = {
    {"GameManager", "THM", 4}, {"TutorialManager", "THM", 4}, {"SaveAndLoadData", "thm", 4}, {"SaveAndLoadData", "waitingAreas", 3},
};

// The home island needs free waiting slots at start for anything to spawn.
constexpr int kMinimumFreeSlots = 3;

// Names the code finds objects by: exactly one active object each, with its tag where it has one.
struct Name { const char* name; const char* tag; };
const Name kNames[] = {{"Player", "Player"}, {"Boat", "Boat"}, {"Warriors", nullptr}};

constexpr int kBoatSeats = 4;

// What a level gives to play with: enough warriors to fill every slot and the boat again and
// again, and islands worth a fight but not a wall of defenders.
constexpr size_t kMinimumPool = 24;
constexpr size_t kFewestDefenders = 3, kMostDefenders = 8;

// Obstacles (the objects the level generator names so) keep this far from every place the game
// sends someone to, so nobody is walled in or stands inside one; flat distance, units.
const char* const kObstacleNames[] = {"Rock", "Reef", "Building"};
constexpr float kObstacleClearance = 1.0f;
// The looks (beaches, cliffs, piers, plants, stones, the rocks' boulders, the buildings' houses) are
// for the eye only: no collider or navigation, and no vertex of the scenery within this of a place
// of play or inside a dock's volume (a house keeps to its building, which the obstacle check places).
const char* const kLookNames[] = {"IslandLook", "Scenery", "RockLook", "HouseLook"};
constexpr float kSceneryClearance = 1.2f;
const char* const kPlaces[] = {"waitingArea", "followPlayer", "waitingAreaUnlockPoint", "armyMemberSpwanner", "PlayerBase",
                               "BoardDeck", "TownHallManager", "afkPositionControl", "eMemberControlAi", "playerControl",
                               "BoatControl"};

std::string label(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

std::vector<const Component*> componentsOf(const Scene& scene, const std::string& type) {
    std::vector<const Component*> out;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (c->type().isA(type)) out.push_back(c.get());
    return out;
}

class Checker {
public:
    Checker(const Scene& s, bool first) : scene_(s), first_(first) {}

    std::vector<std::string> run() {
        counts();
        references();
        names();
        boatSeats();
        buttons();
        deckButtons();
        shoresBothWays();
        passengers();
        ground();
        defenders();
        homeIsland();
        garrisons();
        fighters();
        obstacles();
        scenery();
        seaLooks();
        if (first_ && componentsOf(scene_, "SDKManager").size() != 1)
            breach("the build's first scene needs one SDKManager (start-up object)");
        return breaches_;
    }

private:
    void breach(const std::string& line) { breaches_.push_back(line); }

    void counts() {
        for (const Count& c : kCounts) {
            const size_t n = componentsOf(scene_, c.component).size();
            if (n != static_cast<size_t>(c.count))
                breach(std::string(c.component) + ": " + std::to_string(n) + " in the scene, expected " + std::to_string(c.count));
        }
    }

    void references() {
        for (const std::string& line : platform::missingRequiredFields(scene_)) breach(line);
        for (const Length& l : kLengths)
            for (const Component* c : componentsOf(scene_, l.component)) {
                const json value = c->type().field(l.field)->write(*c, scene_);
                if (value.size() != l.length)
                    breach(label(c->gameObject()) + ": " + l.component + "." + l.field + ": " + std::to_string(value.size()) +
                           " entries, expected " + std::to_string(l.length));
            }
    }

    void names() {
        for (const Name& n : kNames) {
            std::vector<const GameObject*> found;
            for (const auto& o : scene_.objects())
                if (o->name == n.name && o->activeInHierarchy()) found.push_back(o.get());
            if (found.size() != 1) {
                std::string ids;
                for (const GameObject* o : found) ids += (ids.empty() ? "" : ", ") + label(*o);
                breach(std::string("name '") + n.name + "': " + std::to_string(found.size()) + " active objects" +
                       (ids.empty() ? "" : " (" + ids + ")") + ", expected 1");
            } else if (n.tag && !found[0]->compareTag(n.tag)) {
                breach(std::string("name '") + n.name + "': tagged '" + found[0]->tag + "', expected '" + n.tag + "'");
            }
        }
    }

    // Every child of the seat parent is a seat, and the boat has its four.
    void boatSeats() {
        for (const Component* c : componentsOf(scene_, "BoatControl")) {
            const json parent = c->type().field("Parant")->write(*c, scene_);
            const GameObject* seats = parent.is_string() ? scene_.findById(parent.get<std::string>()) : nullptr;
            if (!seats) continue;  // reported by the references
            int n = 0;
            for (const platform::Transform* t : seats->transform().children()) {
                if (t->gameObject().getComponent("BoatSeat")) ++n;
                else breach(label(t->gameObject()) + ": a child of the seat parent without BoatSeat");
            }
            if (n != kBoatSeats)
                breach(label(*seats) + ": " + std::to_string(n) + " boat seats, expected " + std::to_string(kBoatSeats));
        }
    }

    // A button whose press would only log a warning is a broken scene.
    void buttons() {
        for (const Component* c : componentsOf(scene_, "Button")) {
            const std::string where = label(c->gameObject()) + ": Button";
            const json target = c->type().field("target")->write(*c, scene_);
            const std::string operation = c->type().field("operation")->write(*c, scene_).get<std::string>();
            if (target.is_null()) {
                breach(where + ": no target");
                continue;
            }
            const std::string t = target.get<std::string>();
            const GameObject* o = scene_.findById(t.substr(0, t.find('#')));
            const Component* tc = o ? o->getComponent(t.substr(t.find('#') + 1)) : nullptr;
            if (!tc || !tc->type().operation(operation))
                breach(where + ": target " + t + " has no operation '" + operation + "'");
        }
    }

    // Every defender stands in its town hall's hierarchy and is listed once in the hall's eMan (one
    // left out would be neither fought for nor hidden when the island loads conquered); a hall's
    // attack zone lies within its island zone, and both test some layer.
    void defenders() {
        std::map<const Component*, std::vector<std::string>> listed;
        for (const Component* hall : componentsOf(scene_, "TownHallManager")) {
            const json eMan = hall->type().field("eMan")->write(*hall, scene_);
            for (const json& d : eMan) {
                if (!d.is_string()) continue;
                auto& ids = listed[hall];
                if (std::find(ids.begin(), ids.end(), d.get<std::string>()) != ids.end())
                    breach(label(hall->gameObject()) + ": TownHallManager.eMan lists " + d.get<std::string>() + " twice");
                ids.push_back(d.get<std::string>());
            }
            if (eMan.size() < kFewestDefenders || eMan.size() > kMostDefenders)
                breach(label(hall->gameObject()) + ": TownHallManager.eMan: " + std::to_string(eMan.size()) + " defenders, expected " +
                       std::to_string(kFewestDefenders) + " to " + std::to_string(kMostDefenders));
            const json base = hall->type().field("eBase")->write(*hall, scene_);
            if (base["AttackRange"].get<double>() > base["LandRange"].get<double>())
                breach(label(hall->gameObject()) + ": TownHallManager.eBase: AttackRange beyond LandRange");
            if (base["Player"].empty()) breach(label(hall->gameObject()) + ": TownHallManager.eBase.Player: no layer");
        }
        for (const Component* d : componentsOf(scene_, "eMemberControlAi")) {
            const Component* hall = nullptr;
            for (const platform::Transform* t = &d->gameObject().transform(); t && !hall; t = t->parent())
                hall = t->gameObject().getComponent("TownHallManager");
            const std::string id = label(d->gameObject());
            if (!hall) breach(id + ": a defender outside any town hall's hierarchy");
            else if (auto& ids = listed[hall]; std::find(ids.begin(), ids.end(), id) == ids.end())
                breach(id + ": not listed in " + label(hall->gameObject()) + "'s TownHallManager.eMan");
        }
    }

    // The pool holds hidden warriors that can walk and fight; there are free slots at start and
    // more under each unlock point's content; the spawn period is a real one.
    void homeIsland() {
        for (const Component* wm : componentsOf(scene_, "WarriorManager")) {
            const json pool = wm->type().field("ArmyMembers")->write(*wm, scene_);
            if (pool.size() < kMinimumPool)
                breach(label(wm->gameObject()) + ": WarriorManager.ArmyMembers: " + std::to_string(pool.size()) +
                       " warriors, expected at least " + std::to_string(kMinimumPool));
            for (const json& id : pool) {
                const GameObject* w = id.is_string() ? scene_.findById(id.get<std::string>()) : nullptr;
                const std::string where = label(wm->gameObject()) + ": WarriorManager.ArmyMembers: " + id.dump();
                if (!w) breach(where + ": missing reference");
                else if (!w->getComponent("aMemberMove") || !w->getComponent("NavMeshAgent") ||
                         !w->getComponent("playerHealthControl") || !w->getComponent("aMemberControl"))
                    breach(where + ": not a warrior (aMemberMove, NavMeshAgent, playerHealthControl, aMemberControl)");
                else if (w->activeSelf())
                    breach(where + ": active at start");
            }
        }
        int freeSlots = 0;
        for (const Component* slot : componentsOf(scene_, "waitingArea")) freeSlots += slot->gameObject().activeInHierarchy();
        if (freeSlots < kMinimumFreeSlots)
            breach(std::to_string(freeSlots) + " active waiting slots, expected at least " + std::to_string(kMinimumFreeSlots));
        for (const Component* point : componentsOf(scene_, "waitingAreaUnlockPoint")) {
            const json content = point->type().field("Unlocked")->write(*point, scene_);
            const GameObject* o = content.is_string() ? scene_.findById(content.get<std::string>()) : nullptr;
            if (!o) continue;  // reported by the references
            bool slots = false;
            for (const Component* slot : componentsOf(scene_, "waitingArea"))
                for (const platform::Transform* t = &slot->gameObject().transform(); t; t = t->parent())
                    slots |= &t->gameObject() == o;
            if (!slots) breach(label(point->gameObject()) + ": waitingAreaUnlockPoint.Unlocked holds no waiting slot");
        }
        for (const Component* spawner : componentsOf(scene_, "armyMemberSpwanner"))
            if (spawner->type().field("floatWaitTimer")->write(*spawner, scene_).get<double>() <= 0)
                breach(label(spawner->gameObject()) + ": armyMemberSpwanner.floatWaitTimer: must be above 0");
    }

    // Each town hall's garrison: hidden warriors under its afkList that belong to it, and spots of
    // its own listed free from the start (warriors shown at load claim spots before any spot runs).
    void garrisons() {
        for (const Component* awm : componentsOf(scene_, "afkWManager")) {
            const std::string where = label(awm->gameObject()) + ": afkWManager";
            const Component* hall = awm->gameObject().getComponent("TownHallManager");
            if (!hall || hall->type().field("awm")->write(*hall, scene_) != json(componentId(*awm)))
                breach(where + ": not the awm of a TownHallManager on its own object");
            const json list = awm->type().field("afkList")->write(*awm, scene_);
            const json warriors = awm->type().field("afkWarrior")->write(*awm, scene_);
            const json spots = awm->type().field("afkPosition")->write(*awm, scene_);
            if (warriors.empty()) breach(where + ".afkWarrior: no garrison warriors");
            if (spots.empty()) breach(where + ".afkPosition: no free spots listed");
            for (const json& id : warriors) {
                const GameObject* w = id.is_string() ? scene_.findById(id.get<std::string>()) : nullptr;
                const Component* walker = w ? w->getComponent("moveAFKW") : nullptr;
                const std::string at = where + ".afkWarrior: " + id.dump();
                if (!walker) breach(at + ": not a garrison warrior (moveAFKW)");
                else if (w->activeSelf()) breach(at + ": shown at start");
                else if (!w->transform().parent() || json(label(w->transform().parent()->gameObject())) != list)
                    breach(at + ": not a child of afkList");
                else if (walker->type().field("awm")->write(*walker, scene_) != json(componentId(*awm)))
                    breach(at + ": moveAFKW.awm is another manager");
            }
            for (const json& id : spots) {
                const GameObject* o = id.is_string() ? scene_.findById(id.get<std::string>()) : nullptr;
                const Component* spot = o ? o->getComponent("afkPositionControl") : nullptr;
                if (!spot) breach(where + ".afkPosition: " + id.dump() + ": not a garrison spot (afkPositionControl)");
                else if (spot->type().field("afkWManager")->write(*spot, scene_) != json(componentId(*awm)))
                    breach(where + ".afkPosition: " + id.dump() + ": belongs to another manager");
            }
        }
    }

    // Animation events reach only the components on the Animator's own object; the hero's damage
    // overlay is set on him.
    void fighters() {
        for (const char* receiver : {"aMemberHPManager", "playerHPManager"})
            for (const Component* c : componentsOf(scene_, receiver))
                if (!c->gameObject().getComponent("Animator"))
                    breach(label(c->gameObject()) + ": " + receiver + " without an Animator on its object");
        for (const Component* hero : componentsOf(scene_, "playerControl")) {
            const Component* health = hero->gameObject().getComponent("playerHealthControl");
            if (!health || health->type().field("healthIndicator")->write(*health, scene_).is_null())
                breach(label(hero->gameObject()) + ": playerHealthControl.healthIndicator: the hero has no damage overlay");
        }
    }

    static std::string componentId(const Component& c) { return label(c.gameObject()) + "#" + c.typeName(); }

    // The port's and each deck's button calls that very port or deck: a Land button bound to another
    // deck would start a landing where the boat is not.
    // No obstacle's box covers or crowds a place of play (its box collider, flat, grown by the
    // clearance); a deck's landing point counts as one too.
    void obstacles() {
        struct Place { std::string name; const GameObject* object; };
        std::vector<Place> places;
        for (const char* type : kPlaces)
            for (const Component* c : componentsOf(scene_, type))
                places.push_back({label(c->gameObject()) + " (" + type + ")", &c->gameObject()});
        for (const Component* d : componentsOf(scene_, "deboardDeck")) {
            const json at = d->type().field("AssemblyArea")->write(*d, scene_);
            if (const GameObject* o = at.is_string() ? scene_.findById(at.get<std::string>()) : nullptr)
                places.push_back({label(*o) + " (deboardDeck.AssemblyArea)", o});
        }
        for (const auto& o : scene_.objects()) {
            if (std::find_if(std::begin(kObstacleNames), std::end(kObstacleNames), [&](const char* n) { return o->name == n; }) ==
                std::end(kObstacleNames))
                continue;
            const Component* box = o->getComponent("BoxCollider");
            if (!box) {
                breach(label(*o) + ": an obstacle without a BoxCollider");
                continue;
            }
            const json size = box->type().field("size")->write(*box, scene_);
            const platform::Transform& t = o->transform();
            for (const auto& [name, place] : places) {
                if (t.isChildOf(place->transform())) continue;  // a town hall's own house
                const platform::Vec3 p = place->transform().position();
                // The nearest point of the box to the place, back in the world.
                platform::Vec3 local = t.inverseTransformPoint(p);
                local.x = std::clamp(local.x, -size[0].get<float>() / 2, size[0].get<float>() / 2);
                local.z = std::clamp(local.z, -size[2].get<float>() / 2, size[2].get<float>() / 2);
                const platform::Vec3 edge = t.transformPoint(local);
                if (std::hypot(edge.x - p.x, edge.z - p.z) < kObstacleClearance) breach(label(*o) + ": stands in the way of " + name);
            }
        }
    }

    // Everything of the looks stays out of play: nothing a body or an agent meets, and no piece
    // where someone is sent or in a dock's volume (the boat's mooring spot).
    void scenery() {
        std::vector<std::pair<std::string, platform::Vec3>> places;
        for (const char* type : kPlaces)
            for (const Component* c : componentsOf(scene_, type))
                places.push_back({label(c->gameObject()) + " (" + type + ")", c->gameObject().transform().position()});
        for (const Component* d : componentsOf(scene_, "deboardDeck")) {
            const json at = d->type().field("AssemblyArea")->write(*d, scene_);
            if (const GameObject* o = at.is_string() ? scene_.findById(at.get<std::string>()) : nullptr)
                places.push_back({label(*o) + " (deboardDeck.AssemblyArea)", o->transform().position()});
        }
        auto* library = scene_.engine().get<platform::MeshLibrary>();
        for (const auto& o : scene_.objects()) {
            if (std::find_if(std::begin(kLookNames), std::end(kLookNames), [&](const char* n) { return o->name == n; }) == std::end(kLookNames))
                continue;
            for (const char* type : {"Collider", "NavMeshSurface", "NavMeshAgent", "Rigidbody"})
                if (o->getComponent(type)) breach(label(*o) + ": a look with a " + type);
            if (o->name != "Scenery" && o->name != "RockLook") continue;
            const Component* r = o->getComponent("Renderer");
            const json mesh = r ? r->type().field("mesh")->write(*r, scene_) : json();
            std::shared_ptr<const platform::Mesh> m;
            if (mesh.is_string() && library) {
                const auto found = library->get(mesh.get<std::string>());
                if (found) m = *found;
                else breach(label(*o) + ": " + found.status().message());
            }
            if (!m) continue;
            std::map<std::string, bool> reported;
            for (const platform::Vec3& v : m->positions) {
                const platform::Vec3 w = o->transform().transformPoint(v);
                for (const auto& [name, p] : places)
                    if (std::hypot(w.x - p.x, w.z - p.z) < kSceneryClearance && !reported[name]) {
                        reported[name] = true;
                        breach(label(*o) + ": stands in the way of " + name);
                    }
                for (const Component* deck : componentsOf(scene_, "BoardDeck")) {
                    const Component* box = deck->gameObject().getComponent("BoxCollider");
                    if (!box) continue;
                    const json size = box->type().field("size")->write(*box, scene_);
                    const platform::Vec3 local = deck->gameObject().transform().inverseTransformPoint(w);
                    const std::string name = label(deck->gameObject()) + "'s volume";
                    if (std::fabs(local.x) < size[0].get<float>() / 2 && std::fabs(local.z) < size[2].get<float>() / 2 && !reported[name]) {
                        reported[name] = true;
                        breach(label(*o) + ": stands in " + name);
                    }
                }
            }
        }
    }

    std::shared_ptr<const platform::Mesh> meshOf(const GameObject& o) {
        const Component* r = o.getComponent("Renderer");
        const json mesh = r ? r->type().field("mesh")->write(*r, scene_) : json();
        auto* library = scene_.engine().get<platform::MeshLibrary>();
        if (!mesh.is_string() || !library) return nullptr;
        const auto found = library->get(mesh.get<std::string>());
        return found ? *found : nullptr;
    }

    // Each rock and reef is drawn as its look, a child, and so is each building (its house):
    // nothing of its own plain shape above the sea shows through it, seen from any side or from above.
    void seaLooks() {
        for (const auto& o : scene_.objects()) {
            // A town hall's own model is not one of the level's buildings.
            const platform::Transform* parent = o->transform().parent();
            const bool hall = parent && parent->gameObject().getComponent("TownHallManager");
            const char* lookName = o->name == "Rock" || o->name == "Reef" ? "RockLook" : o->name == "Building" && !hall ? "HouseLook" : nullptr;
            if (!lookName) continue;
            const GameObject* look = nullptr;
            for (const platform::Transform* c : o->transform().children())
                if (c->gameObject().name == lookName) look = &c->gameObject();
            const auto plain = meshOf(*o);
            const auto cover = look ? meshOf(*look) : nullptr;
            if (!cover || !plain) {
                breach(label(*o) + ": no look hides it");
                continue;
            }
            std::vector<platform::Vec3> skin;  // the look's triangles in the world, three corners each
            for (int t : cover->triangles) skin.push_back(look->transform().transformPoint(cover->positions[size_t(t)]));
            std::vector<platform::Vec3> points;  // the corners and middles of the plain shape's faces above the sea
            for (size_t t = 0; t + 2 < plain->triangles.size(); t += 3) {
                platform::Vec3 corner[3], middle{};
                for (int k = 0; k < 3; ++k) {
                    corner[k] = o->transform().transformPoint(plain->positions[size_t(plain->triangles[t + size_t(k)])]);
                    middle = middle + corner[k] * (1.0f / 3);
                }
                for (const platform::Vec3& p : {corner[0], corner[1], corner[2], middle})
                    if (p.y > 0.05f) points.push_back(p);
            }
            std::vector<platform::Vec3> views{{0, 1, 0}};  // from above, and round about at three heights
            for (float up : {0.0f, 0.5f, 1.5f})
                for (int k = 0; k < 8; ++k) views.push_back(platform::Vec3{std::sin(k * 0.785398f), up, std::cos(k * 0.785398f)}.normalized());
            for (const platform::Vec3& p : points)
                for (const platform::Vec3& d : views)
                    if (!hits(skin, p, d)) {
                        breach(label(*look) + ": " + label(*o) + " shows through it");
                        goto next;
                    }
        next:;
        }
    }

    // Whether the ray from p along d meets one of the triangles (Moller and Trumbore).
    static bool hits(const std::vector<platform::Vec3>& skin, platform::Vec3 p, platform::Vec3 d) {
        for (size_t i = 0; i + 2 < skin.size(); i += 3) {
            const platform::Vec3 e1 = skin[i + 1] - skin[i], e2 = skin[i + 2] - skin[i], q = platform::cross(d, e2);
            const float det = platform::dot(e1, q);
            if (std::fabs(det) < 1e-9f) continue;
            const platform::Vec3 s = p - skin[i];
            const float u = platform::dot(s, q) / det;
            if (u < 0 || u > 1) continue;
            const platform::Vec3 r = platform::cross(s, e1);
            const float v = platform::dot(d, r) / det;
            if (v < 0 || u + v > 1) continue;
            if (platform::dot(e2, r) / det > 0) return true;
        }
        return false;
    }

    void deckButtons() {
        for (const char* type : {"BoardDeck", "deboardDeck"})
            for (const Component* deck : componentsOf(scene_, type)) {
                const json ui = deck->type().field("UI")->write(*deck, scene_);
                const GameObject* o = ui.is_string() ? scene_.findById(ui.get<std::string>()) : nullptr;
                if (!o) continue;  // reported by the references
                const Component* b = o->getComponent("Button");
                const json target = b ? b->type().field("target")->write(*b, scene_) : json();
                const std::string expected = label(deck->gameObject()) + "#" + type;
                if (target != expected)
                    breach(label(deck->gameObject()) + ": " + type + ".UI: its button does not call this " + type);
            }
    }

    // Every shore the boat stands at is both ends of a crossing, so the hero can always sail on.
    void shoresBothWays() {
        for (const char* type : {"BoardDeck", "deboardDeck"}) {
            const char* other = std::string(type) == "BoardDeck" ? "deboardDeck" : "BoardDeck";
            for (const Component* deck : componentsOf(scene_, type))
                if (!deck->gameObject().getComponent(other))
                    breach(label(deck->gameObject()) + ": a " + type + " without a " + other + " beside it");
        }
    }

    // Every friendly warrior can be seated on the boat.
    void passengers() {
        for (const Component* move : componentsOf(scene_, "aMemberMove"))
            if (!move->gameObject().getComponent("aMemberMoveOnBoat"))
                breach(label(move->gameObject()) + ": a friendly warrior without aMemberMoveOnBoat");
    }

    void ground() {
        for (const auto& o : scene_.objects())
            if (o->compareTag("Ground") && o->activeInHierarchy() && o->getComponent("NavMeshSurface")) return;
        breach("no active ground tagged 'Ground' with a NavMeshSurface");
    }

    const Scene& scene_;
    bool first_;
    std::vector<std::string> breaches_;
};

}  // namespace

std::vector<std::string> check(const platform::Scene& scene, bool firstScene) { return Checker(scene, firstScene).run(); }

}  // namespace scene_contract
