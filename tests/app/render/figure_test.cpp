// The cast as the client draws it: poses read from the pose files beside the controllers, figure
// pieces that play no part in the game, the drawn fade, hit feedback and effect looks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/render/camera_rig.h"
#include "app/render/coin_flight.h"
#include "app/render/draw_list.h"
#include "app/render/pose_set.h"
#include "game/enemy/coin.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/json_text.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene_io/scene_builder.h"
#include "platform/ui/widgets.h"
#include "game/player/playerAutoAttack.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

namespace {

using platform::json;
using platform::Vec3;
using namespace platform::build;

// Takes a point through the matrix, translation included. There is no divide by w, so this suits
// model and bone matrices but not a projection; the coin flight test has its own ndcOf for that.
Vec3 apply(const app::Mat4& m, Vec3 p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}
// The second column is where the local y axis ends up. Normalising removes scale, so the y of the
// result is the cosine of the tilt: 1 for upright, 0 for lying on its side.
Vec3 upOf(const app::Mat4& m) { return Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)}.normalized(); }

// Reads the real asset in the source tree, so the tests that use it check the data itself rather
// than a copy.
json readAsset(const std::string& relative) {
    std::ifstream in(std::string(ISLE_SOURCE_DIR) + "/assets/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return platform::parseJsonLimited(text.str(), true);
}

// For pose text that is expected to parse, as value() needs a result. BrokenFilesNameTheField
// calls parsePoseSet directly because it wants the error.
app::PoseSet poses(const std::string& text) { return app::parsePoseSet(platform::parseJsonLimited(text, true), "test").value(); }

// The arm hangs from a shoulder at height 1.3 to a hand at 0.7, so it is 0.6 long; the expected
// heights below follow from that. Each state uses another way to move the bone: a fixed turn, a
// swing that depends on speed, and timed keys.
const char* kArm = R"({
  "bones": { "arm": { "pivot": [0.4, 1.3, 0] }, "sword": { "follows": "arm", "pivot": [0.4, 0.7, 0] } },
  "states": {
    "Raise": { "bones": { "arm": { "rotate": [-90, 0, 0] } } },
    "Run": { "stride": 2, "fullSpeed": 4, "bones": { "arm": { "swing": [40, 0, 0] } } },
    "Swing": { "length": 1, "bones": { "arm": { "keys": [[0, 0, 0, 0], [0.5, -90, 0, 0]] } } }
  }
})";

// A bone turns about its pivot and carries what follows it; the shoulder stays where it is.
TEST(PoseSet, BonesTurnAboutTheirPivotsAndCarryWhatFollows) {
    app::PoseSet set = poses(kArm);
    auto pose = app::evaluatePose(set, "Raise", {});
    const Vec3 shoulder{0.4f, 1.3f, 0}, hand{0.4f, 0.7f, 0};
    EXPECT_LT(platform::distance(apply(pose["arm"], shoulder), shoulder), 1e-4f);
    Vec3 raised = apply(pose["arm"], hand);
    // The hand hangs 0.6 straight below the pivot. Turned by 90 degrees about x, that length goes
    // wholly into z: the height becomes 1.3 and the distance in z 0.6. The sign of z is left open
    // here.
    EXPECT_NEAR(raised.y, 1.3f, 1e-4f) << "the hand comes up to the shoulder's height";
    EXPECT_NEAR(std::fabs(raised.z), 0.6f, 1e-4f);
    // The sword has no entry of its own in Raise, so any movement it shows comes from the arm it
    // follows.
    EXPECT_LT(platform::distance(apply(pose["sword"], hand), raised), 1e-4f) << "the sword goes with the hand";
    EXPECT_LT(platform::distance(apply(app::evaluatePose(set, "Unknown", {})["arm"], hand), hand), 1e-6f) << "rest pose";
}

// The stride's swing grows with the speed up to fullSpeed; keys ease in and hold after the last.
TEST(PoseSet, StrideFollowsSpeedAndKeysHold) {
    app::PoseSet set = poses(kArm);
    const Vec3 hand{0.4f, 0.7f, 0};
    // Gives the arm's angle from hanging straight down, in degrees. The shoulder is subtracted
    // first, so a hand directly below it gives 0. The absolute z makes a forward and a backward
    // swing count alike.
    auto swingAt = [&](float speed) {
        app::PoseTime t;
        t.speed = speed;
        // Phase is counted in whole strides: a quarter is where the sine is 1, so the measured
        // angle is the full swing at that speed.
        t.phase = 0.25f;  // the top of the sine
        Vec3 p = apply(app::evaluatePose(set, "Run", t)["arm"], hand) - Vec3{0.4f, 1.3f, 0};
        return std::atan2(std::fabs(p.z), -p.y) * platform::kRad2Deg;
    };
    // The swing is 40 times speed over fullSpeed, with the ratio held to 1. Speed 4 gives 40,
    // speed 2 gives 40 * 2/4 = 20, and speed 9 still gives 40.
    EXPECT_NEAR(swingAt(4), 40, 0.1f);
    EXPECT_NEAR(swingAt(2), 20, 0.1f) << "half the speed, half the stride";
    EXPECT_NEAR(swingAt(9), 40, 0.1f) << "capped at fullSpeed";
    auto keyed = [&](float time) {
        app::PoseTime t;
        t.timeInState = time;
        return apply(app::evaluatePose(set, "Swing", t)["arm"], hand).y;
    };
    EXPECT_NEAR(keyed(0.5f), 1.3f, 1e-3f);
    // Midway between the keys at 0 and 0.5 s the arm is at 45 of its 90 degrees, so the hand is at
    // 1.3 - 0.6 * cos 45, about 0.876. Easing does not shift this, because it is symmetric about
    // the middle.
    const float halfWay = 1.3f - 0.6f * std::cos(45 * platform::kDeg2Rad);
    EXPECT_NEAR(keyed(0.25f), halfWay, 1e-3f) << "half-way between the keys (eased, symmetric at the middle)";
    EXPECT_NEAR(keyed(0.9f), 1.3f, 1e-3f) << "held after the last key";
    // The state is 1 s long, so 1.25 s wraps round to 0.25 s and must give the same height as
    // above.
    EXPECT_NEAR(keyed(1.25f), halfWay, 1e-3f) << "a state with a length starts over";
}

TEST(PoseSet, BrokenFilesNameTheField) {
    struct Case { const char* text; const char* names; };
    // Each case pairs a faulty file with a piece of text its error must contain, so that whoever
    // edits a pose file is led to the place. In the keys case the times run from 1 back to 0.5.
    const Case cases[] = {
        {R"({"bones": {"a": {"follows": "b"}}})", "bones.a.follows"},
        {R"({"bones": {"a": {"follows": "b"}, "b": {"follows": "a"}}})", "loop"},
        {R"({"states": {"S": {"bones": {"arm": {}}}}})", "no bone 'arm'"},
        {R"({"bones": {"a": {}}, "states": {"S": {"bones": {"a": {"spin": [1, 2, 3]}}}}})", "unknown key 'spin'"},
        {R"({"bones": {"a": {}}, "states": {"S": {"bones": {"a": {"keys": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}}}}})", "go back"},
        {R"({"states": {"S": {"cycle": 0}}})", "states.S"},
        {R"({"riding": "Sit"})", "riding"},
        {R"({"bones": {"a": {"pivot": [0, 1]}}})", "bones.a.pivot"},
    };
    for (const Case& c : cases) {
        const auto set = app::parsePoseSet(platform::parseJsonLimited(c.text, true), "test");
        ASSERT_FALSE(set) << "accepted: " << c.text;
        EXPECT_NE(set.status().message().find(c.names), std::string::npos) << set.status().message();
    }
}

// Change the pose file beside the controller and the drawn arm moves: the pose is the data's.
TEST(FigurePose, ComesFromThePoseFileOfTheController) {
    // Builds a small world of its own for each call and returns where the hand is drawn. The calls
    // differ just in the rotate text written to the pose file, so a difference in the result has
    // to come from that file.
    auto armTip = [](const char* rotate) {
        test_support::TempDir dir;
        dir.write("animators/dummy.json", R"({"parameters": [{"name": "speed", "type": "float"}],
          "layers": [{"name": "Base", "defaultState": "Stand", "states": [{"name": "Stand", "length": 1, "loop": true}]}]})");
        // The raw string is cut in two so that the rotate text can be set in between. The name has
        // to match the controller's, with .pose.json in place of .json.
        dir.write("animators/dummy.pose.json", std::string(R"({"bones": {"arm": {"pivot": [0.4, 1.3, 0]}},
          "states": {"Stand": {"bones": {"arm": {"rotate": )") + rotate + "}}}}}");
        platform::EngineConfig config;
        // The asset directory goes in through the config, so it must be set, and the files
        // written, before the engine is made.
        config.assetDir = dir.path();
        platform::Engine engine(config);
        // The arm's box is centred at height 1.0 and 0.6 long, so it reaches from 0.7 to 1.3 and
        // its top end sits on the bone's pivot.
        loadJson(engine, R"([
          { "id": "man", "transform": { "position": [10, 0, 0], "euler": [0, 90, 0] },
            "components": [ { "type": "Animator", "fields": { "controller": "dummy" } } ] },
          { "id": "arm", "parent": "man", "transform": { "position": [0.4, 1.0, 0], "scale": [0.2, 0.6, 0.2] },
            "components": [ { "type": "MeshRenderer", "fields": { "mesh": "box" } }, { "type": "PosePart", "fields": { "bone": "arm" } } ] }
        ])");
        engine.runFrames(2);
        app::PoseClock clock;
        app::DrawList list = app::buildDrawList(engine, clock);
        EXPECT_EQ(list.opaque.size(), 1u);
        // An empty log shows that the files were read without complaint. The message after << is
        // evaluated just when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front();
        return apply(list.opaque.at(0).model, {0, -0.5f, 0});  // the hand end of the unit box
    };
    Vec3 hanging = armTip("[0, 0, 0]"), raised = armTip("[-90, 0, 0]"), out = armTip("[0, 0, 80]");
    EXPECT_NEAR(hanging.y, 0.7f, 1e-3f);
    EXPECT_NEAR(raised.y, 1.3f, 1e-3f) << "raised to the front";
    // The man stands at x = 10 and is turned by 90 degrees, so the 0.6 that the raised arm reaches
    // forward is added to x, giving 10.6.
    EXPECT_NEAR(raised.x, 10.6f, 1e-3f) << "the figure faces +x (yaw 90): its front is along x";
    // Turning 80 degrees about z leaves the hand 0.6 * cos 80, about 0.1, below the shoulder, so
    // at about 1.2.
    EXPECT_NEAR(out.y, 1.3f - 0.6f * std::cos(80 * platform::kDeg2Rad), 1e-3f) << "out to the side";
    EXPECT_NE(out.x, raised.x);
}

// Every figure piece in the prefabs is for looks: no collider, body or agent, and its bone is one
// its controller's pose file knows (a misspelt bone would leave the limb stiff without a word).
TEST(FigurePose, PrefabPiecesCarryNoPhysicsAndNameKnownBones) {
    const std::set<std::string> physical = {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody",
                                            "CharacterController", "NavMeshAgent", "NavMeshObstacle"};
    int pieces = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(ISLE_SOURCE_DIR) + "/assets/prefabs")) {
        json prefab = readAsset("prefabs/" + file.path().filename().string());
        // Found in a pass of its own over all objects, since a piece may be listed before the
        // object with the Animator. If several name a controller, the last one counts.
        std::string controller;
        for (const json& o : prefab["objects"])
            for (const json& c : o.value("components", json::array()))
                if (c["type"] == "Animator") controller = c["fields"].value("controller", "");
        for (const json& o : prefab["objects"]) {
            bool piece = false;
            std::string bone;
            for (const json& c : o.value("components", json::array()))
                if (c["type"] == "PosePart") piece = true, bone = c.value("fields", json::object()).value("bone", "");
            if (!piece) continue;
            ++pieces;
            for (const json& c : o["components"])
                EXPECT_FALSE(physical.count(c["type"].get<std::string>())) << file.path() << " " << o["id"] << ": " << c["type"];
            // A piece without a bone follows no pose, so it needs no pose file, but the physics
            // check above still applies to it.
            if (bone.empty()) continue;
            ASSERT_FALSE(controller.empty()) << file.path() << ": a posed piece without an Animator";
            app::PoseSet set = app::parsePoseSet(readAsset("animators/" + controller + ".pose.json"), controller).value();
            EXPECT_TRUE(set.bones.count(bone)) << file.path() << " " << o["id"] << ": no bone '" << bone << "'";
        }
    }
    // Without this the test would pass even if no prefab had a piece, as the checks in the loop
    // would not run at all.
    EXPECT_GT(pieces, 20) << "the hero, warriors, garrison and defenders have figures";
}

// A fixture with the real prefabs: a defender and a friendly warrior on flat ground.
struct Cast {
    platform::Engine engine;
    Cast() {
        json objects = json::array();
        // One unit thick and centred at -0.5, so the top of the ground is at height 0, where the
        // figures stand.
        objects.push_back(object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}}), component("NavMeshSurface")})
                              .tag("Ground").layer("Ground").at({0, -0.5f, 0}));
        objects.push_back(object("audio", {component("AudioSource"), component("AM", {{"WDeath", {"WDeath"}}})}));
        objects.push_back(instance("defender", "d", "", {{"", {{"transform", {{"position", {10, 0, 0}}}}}}}));
        objects.push_back(object("boat", {component("BoatControl")}).at({-10, 0, 0}));
        // The warrior is placed as a child of the boat, which makes him a rider from the start;
        // ARiderSits depends on it. The override under the empty key switches on the prefab's root
        // object.
        objects.push_back(instance("warrior", "w", "boat", {{"", {{"active", true}}}}));
        engine.loadSceneNow(platform::readSceneJson(engine, sceneDoc(std::move(objects), {"Default", "Ground", "Enemy", "Army"}), "cast").value());
    }
    // The id must be in the scene, as the result of the search is dereferenced at once.
    platform::GameObject& obj(const std::string& id) { return *engine.scene().findById(id); }
    // The drawn items of `id`'s hierarchy, coins left out.
    std::vector<app::DrawItem> itemsOf(const app::DrawList& list, const std::string& id) {
        std::vector<app::DrawItem> out;
        const platform::Transform& root = obj(id).transform();
        for (const auto* v : {&list.opaque, &list.transparent})
            for (const app::DrawItem& i : *v) {
                bool inside = false, coinPart = false;
                // Climbs from the drawn object through its parents to the top. Meeting the root
                // marks the item as belonging to the figure, and a coin tag anywhere on the way
                // marks it as part of a coin. Items with no object have no chain to climb and are
                // left out.
                for (const platform::Transform* t = i.object ? &i.object->transform() : nullptr; t; t = t->parent()) {
                    if (t->gameObject().tag == "coin") coinPart = true;
                    if (t == &root) inside = true;
                }
                if (inside && !coinPart) out.push_back(i);
            }
        return out;
    }
};

// The defender's figure is drawn fading while it falls and is fully clear before it hides.
TEST(FigureFade, ReachesClearBeforeTheDefenderHides) {
    Cast c;
    c.engine.runFrames(2);
    app::PoseClock clock;
    // Makes sure that the figure is drawn at first; otherwise the empty list expected at the end
    // would prove nothing.
    ASSERT_GE(c.itemsOf(app::buildDrawList(c.engine, clock), "d").size(), 8u) << "body, head, shield, badge, limbs, spear";
    c.obj("d").getComponent<eMemberHealthControl>()->health.HP = 0;
    bool sawSeeThrough = false;
    std::vector<app::DrawItem> last;
    for (int frame = 0; frame < 180 && c.obj("d").activeSelf(); ++frame) {
        c.engine.runFrames(1);
        // Checked again after the frame, so that the frame in which the defender hides does not
        // replace the list. What stays in last is the final frame in which it was still active.
        if (!c.obj("d").activeSelf()) break;
        last = c.itemsOf(app::buildDrawList(c.engine, clock), "d");
        for (const app::DrawItem& i : last) sawSeeThrough |= i.color.a > 0.05f && i.color.a < 0.95f;
    }
    EXPECT_FALSE(c.obj("d").activeSelf());
    EXPECT_TRUE(sawSeeThrough) << "it fades, it does not blink out";
    // Pieces that are fully faded are not put in the draw list, so an empty list means that all of
    // them had reached clear. As last also starts out empty, the see-through check above is needed
    // to show that the fade was really drawn.
    EXPECT_TRUE(last.empty()) << "still drawn on its last frame: " << last.size() << " pieces, alpha " << last.front().color.a;
}

// A blow flashes the figure, floats the damage over it and leaves a health bar while hurt.
TEST(FigureFeedback, HitFlashesShowsTheDamageAndABar) {
    Cast c;
    c.engine.runFrames(2);
    app::PoseClock clock;
    app::DrawList before = app::buildDrawList(c.engine, clock);
    // Particles, bar dots and number dots all end up in the same billboard list, so the effect of
    // the blow is measured as growth over this count.
    const size_t calm = before.billboards.size();  // the auras
    auto& health = c.obj("d").getComponent<eMemberHealthControl>()->health;
    // Health is lowered directly, without a damage call, so the feedback has to follow from the
    // change in the value itself.
    health.HP -= 15;
    c.engine.runFrames(1);
    app::DrawList hit = app::buildDrawList(c.engine, clock);
    auto brightness = [](const std::vector<app::DrawItem>& items) {
        float sum = 0;
        for (const auto& i : items) sum += i.color.r + i.color.g + i.color.b;
        return sum;
    };
    EXPECT_GT(brightness(c.itemsOf(hit, "d")), 1.3f * brightness(c.itemsOf(before, "d"))) << "the flash";
    EXPECT_GT(hit.billboards.size(), calm + 12 + 10) << "a bar of 12 dots and the dots of \"15\"";
    c.engine.runFrames(90);
    app::DrawList later = app::buildDrawList(c.engine, clock);
    EXPECT_NEAR(brightness(c.itemsOf(later, "d")), brightness(c.itemsOf(before, "d")), 0.05f) << "the flash is short";
    // The defender is still 15 short of full health after these 90 frames, so the bar is part of
    // this count, and healing it must make the number drop.
    const size_t withBar = later.billboards.size();
    health.HP = health.MaxHealth;
    c.engine.runFrames(1);
    EXPECT_LT(app::buildDrawList(c.engine, clock).billboards.size(), withBar) << "no bar at full health";
}

// A warrior under the boat takes the pose file's riding state: seated, legs forward.
TEST(FigurePose, ARiderSits) {
    Cast c;
    c.engine.runFrames(2);
    auto* anim = c.obj("w").getComponent<platform::Animator>();
    app::PoseClock clock;
    const app::PoseSet* set = clock.poses(c.engine, "warrior");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(app::posedState(*set, *anim), "Seated");
    c.obj("w").transform().setParent(nullptr, true);
    // No frame runs after the warrior leaves the boat, so posedState must look at the parent when
    // it is called rather than remember that he was riding.
    EXPECT_EQ(app::posedState(*set, *anim), "Unarmed Idle");
    anim->play("Falling Back Death");
    anim->play("FadeOut");
    EXPECT_EQ(app::posedState(*set, *anim), "FadeOut") << "the fade layer keeps the body down";
}

// What a particle effect looks like is its own fields: count, colour, size, gravity.
TEST(EffectLook, FieldsDriveTheParticles) {
    platform::Engine engine;
    // The three effects stand 50 units apart along x, so a particle's x alone tells which effect
    // it came from; the loop below splits them at 25 and -25.
    loadJson(engine, R"([
      { "id": "falls", "components": [ { "type": "ParticleSystem", "fields": {
          "duration": 2, "count": 7, "color": [0.1, 0.9, 0.2, 1], "size": 0.3, "speed": 1, "gravity": 20 } } ] },
      { "id": "rises", "transform": { "position": [50, 0, 0] }, "components": [ { "type": "ParticleSystem", "fields": {
          "duration": 2, "count": 5, "speed": 1, "gravity": -20, "colorSpread": 1 } } ] },
      { "id": "ring", "transform": { "position": [-50, 0, 0] }, "components": [ { "type": "ParticleSystem", "fields": {
          "looping": true, "count": 9, "radius": 2, "speed": 0.5, "gravity": 0 } } ] }
    ])");
    engine.runFrames(60);
    app::PoseClock clock;
    app::DrawList list = app::buildDrawList(engine, clock);
    int falls = 0, rises = 0, ring = 0;
    std::set<float> hues;
    for (const app::Billboard& b : list.billboards) {
        if (b.position.x > 25) {
            ++rises;
            // After 1 s a gravity of -20 has lifted a particle by about 0.5 * 20 * 1 = 10, and a
            // start speed of 1 changes that by at most 1. The falling ones drop by as much, so the
            // limits of 5 and -3 leave a wide margin.
            EXPECT_GT(b.position.y, 5);
            hues.insert(b.color.r);
        } else if (b.position.x < -25) {
            ++ring;
            // Adding 50 moves the ring's centre to the origin, so this is the distance from the
            // centre on the ground plane.
            float r = std::hypot(b.position.x + 50, b.position.z);
            EXPECT_NEAR(r, 2, 0.4f) << "thrown from a ring of radius 2";
        } else {
            ++falls;
            EXPECT_LT(b.position.y, -3);
            EXPECT_FLOAT_EQ(b.color.g, 0.9f);
            EXPECT_GT(b.size, 0.3f);
        }
    }
    // One billboard for each particle, so the totals must equal the count fields exactly, for the
    // looping ring as well.
    EXPECT_EQ(falls, 7);
    EXPECT_EQ(rises, 5);
    EXPECT_EQ(ring, 9);
    EXPECT_GT(hues.size(), 3u) << "colorSpread gives each its own colour";
}

// A coin that has come to rest is drawn lying flat on the ground, not on its edge above it.
TEST(CoinLook, ARestingCoinLiesFlatOnTheGround) {
    platform::Engine engine;
    json objects = json::array();
    objects.push_back(object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}})}).tag("Ground").layer("Ground").at({0, -0.5f, 0}));
    objects.push_back(instance("coin", "c", "", {{"", {{"active", true}, {"transform", {{"position", {0, 2, 0}}}}}}}));
    engine.loadSceneNow(platform::readSceneJson(engine, sceneDoc(std::move(objects), {"Default", "Ground"}), "coin").value());
    auto* rb = engine.scene().findById("c")->getComponent<platform::Rigidbody>();
    // Coming to rest shows in the body turning kinematic. The loop stops at that point, or gives
    // up after 300 frames, and the assertion below tells the two apart.
    for (int i = 0; i < 300 && !rb->isKinematic; ++i) engine.runFrames(1);
    ASSERT_TRUE(rb->isKinematic) << "the coin froze on the ground";
    app::PoseClock clock;
    app::DrawList list = app::buildDrawList(engine, clock);
    const app::DrawItem* gfx = nullptr;
    for (const app::DrawItem& i : list.opaque)
        if (i.object == engine.scene().findById("c/gfx")) gfx = &i;
    ASSERT_NE(gfx, nullptr);
    // A cosine above 0.999 allows a tilt of less than 3 degrees, and its sign also rules out a
    // coin lying upside down.
    EXPECT_GT(upOf(gfx->model).y, 0.999f) << "flat";
    EXPECT_NEAR(apply(gfx->model, {0, -1, 0}).y, 0, 0.02f) << "its underside on the ground";
}


// The boat's wake is laid only while it moves; the hero's blow on his own target shakes the view,
// another fighter's hit does not.
TEST(FigureFeedback, WakeWhileMovingAndShakeOnTheHerosBlows) {
    platform::Engine engine;
    loadJson(engine, R"([
      { "id": "boat", "components": [ { "type": "MeshRenderer" } ] },
      { "id": "wake", "parent": "boat", "components": [ { "type": "ParticleSystem", "fields": {
          "looping": true, "duration": 1, "trail": true, "count": 10, "speed": 1 } } ] }
    ])");
    app::PoseClock clock;
    auto* boat = engine.scene().findById("boat");
    for (int i = 0; i < 30; ++i) {
        engine.runFrames(1);
        EXPECT_TRUE(app::buildDrawList(engine, clock).billboards.empty()) << "at rest";
    }
    size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        // Moved before the frame runs, so that each list is built with the boat's new position.
        // The steps are even because the trail depends on the movement between frames.
        boat->transform().setPosition(boat->transform().position() + Vec3{0, 0, 0.1f});  // 6 units/s
        engine.runFrames(1);
        app::DrawList list = app::buildDrawList(engine, clock);
        most = std::max(most, list.billboards.size());
        for (const app::Billboard& b : list.billboards) EXPECT_LE(b.position.z, boat->transform().position().z + 0.6f) << "behind it";
    }
    // The largest number seen at once reaches the count field and does not pass it, however long
    // the boat keeps moving.
    EXPECT_EQ(most, 10u);
}

TEST(FigureFeedback, TheHerosBlowShakesTheView) {
    Cast c;
    c.engine.runFrames(2);
    app::PoseClock clock;
    // The result is dropped on purpose: this build lets the clock see the defender's health before
    // the blow. The build after the melee is added serves the same end.
    app::buildDrawList(c.engine, clock);
    auto& health = c.obj("d").getComponent<eMemberHealthControl>()->health;
    health.HP -= 10;  // someone else's blow: there is no hero
    c.engine.runFrames(1);
    EXPECT_EQ(app::buildDrawList(c.engine, clock).shake, 0);
    c.engine.runFrames(30);
    platform::GameObject* h = c.engine.scene().findById("w");  // a stand-in hero: any object with the hero's melee
    auto& melee = h->addComponent<playerAutoAttack>();
    // This ties the blow to the hero: the defender losing health has to be the target his melee
    // names. The same loss of 10 gave no shake earlier, when nobody had that component.
    melee.enemyToAttack = &c.obj("d");
    app::buildDrawList(c.engine, clock);
    health.HP -= 10;
    c.engine.runFrames(1);
    EXPECT_GT(app::buildDrawList(c.engine, clock).shake, 0.9f);
    c.engine.runFrames(30);
    EXPECT_EQ(app::buildDrawList(c.engine, clock).shake, 0) << "short";
}


// The hero leans into his swing but never tips so far that he reads as falling; his fall is the
// only state that lays him down.
TEST(FigurePose, TheHeroStaysUprightThroughHisSwing) {
    app::PoseSet hero = app::parsePoseSet(readAsset("animators/hero.pose.json"), "hero").value();
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        app::PoseTime at;
        at.timeInState = t;
        // Rounding can push the cosine slightly past 1, where acos gives no number and the
        // comparison would fail, so it is clamped first.
        const float tilt = std::acos(std::clamp(upOf(app::evaluatePose(hero, "Standing Melee Attack Downward", at)["root"]).y, -1.0f, 1.0f)) *
                           platform::kRad2Deg;
        EXPECT_LT(tilt, 15) << "at " << t << " s into the swing";
    }
    app::PoseTime late;
    late.timeInState = 1.5f;
    // Below 0.2 the body's up axis is more than 78 degrees from vertical, so he is lying down.
    EXPECT_LT(upOf(app::evaluatePose(hero, "Falling Back Death", late)["root"]).y, 0.2f);
}


// A coin picked up flies from where it lay to the counter's place on the screen, and is gone after.
TEST(CoinLook, APickedUpCoinFliesToTheCounter) {
    platform::Engine engine;
    json objects = json::array();
    objects.push_back(object("ground", {component("BoxCollider", {{"size", {40, 1, 40}}})}).tag("Ground").layer("Ground").at({0, -0.5f, 0}));
    objects.push_back(instance("coin", "c", "", {{"", {{"active", true}, {"transform", {{"position", {2, 0.3f, 1}}}}}}}));
    engine.loadSceneNow(platform::readSceneJson(engine, sceneDoc(std::move(objects), {"Default", "Ground"}), "coin").value());
    engine.runFrames(2);
    app::PoseClock clock;
    EXPECT_TRUE(app::buildDrawList(engine, clock).flights.empty());
    engine.scene().findById("c")->getComponent<coin>()->PE();
    engine.runFrames(1);
    app::DrawList list = app::buildDrawList(engine, clock);
    ASSERT_EQ(list.flights.size(), 1u);
    // The coin is free to move during the two frames before this, so its starting place is matched
    // loosely.
    EXPECT_LT(platform::distance(list.flights[0].from, Vec3{2, 0.3f, 1}), 0.3f) << "from where it lay";

    app::CameraView view;
    view.eye = {10, 12, -10};
    view.target = {0, 0, 0};
    const app::Mat4 vp = app::viewProjection(view, 1280, 720);
    platform::UiRect counter;
    // Anchored to the top right corner: 120 left of the 1280 wide edge and 60 down, which is pixel
    // (1160, 60).
    counter.anchorX = 1;
    counter.anchorY = 0;
    counter.x = -120;
    counter.y = 60;
    // The list keeps a pointer to the counter, so counter has to live for as long as the list is
    // used.
    list.flightTarget = &counter;
    // Projects a world point and divides by w, giving screen coordinates from -1 to 1 with y
    // upwards. The flying coin is a billboard in the world, so it can be compared with the counter
    // just after this step.
    auto ndcOf = [&](Vec3 p) {
        float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
        return std::pair{(vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3)) / w,
                         (vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3)) / w};
    };
    list.flights[0].progress = 0;
    auto start = ndcOf(app::coinFlightBillboards(list, view, vp, 1280, 720).at(0).position);
    auto coinAt = ndcOf({2, 0.3f, 1});
    EXPECT_NEAR(start.first, coinAt.first, 0.01f);
    EXPECT_NEAR(start.second, coinAt.second, 0.01f);
    // Progress is set by hand to test both ends of the path without waiting for frames. At 0.99 a
    // little of the way is left, which the tolerance of 0.03 covers.
    list.flights[0].progress = 0.99f;
    auto end = ndcOf(app::coinFlightBillboards(list, view, vp, 1280, 720).at(0).position);
    // Pixel 1160 of 1280 becomes 1160 / 640 - 1, about 0.81. Pixel rows count downwards, so row 60
    // of 720 becomes 1 - 60 / 360, about 0.83.
    EXPECT_NEAR(end.first, (1280 - 120) / 640.0f - 1, 0.03f) << "the counter's centre";
    EXPECT_NEAR(end.second, 1 - 60 / 360.0f, 0.03f);

    engine.runFrames(60);
    EXPECT_TRUE(app::buildDrawList(engine, clock).flights.empty()) << "arrived";
}

}  // namespace
