// Every component of the roster is registered under its exact name, creatable, and reflects its
// fields in declaration order with their defaults; records carry their defaults too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/fx/particle_system.h"
#include "game/player/playerHealthControl.h"
#include "game/state/EnemyBase.h"
#include "game/state/EnemyWarrior.h"
#include "game/state/HealthAttribute.h"
#include "game/state/PlayerWarrior.h"
#include "support/scene_fixture.h"

using platform::json;

namespace {

// What a component must look like from the outside. The field list is compared in full, while the
// defaults are a sample, so a field missing from the sample has its name and place checked but not
// its value.
struct RosterEntry {
    const char* type;
    // Adding, removing, renaming or moving a reflected field in the component means making the
    // same change here, at the same position.
    std::vector<std::string> fields;  // exact names, declaration order
    const char* defaults;             // JSON object: a sample of fields and their default values
};

// Built on the first call and kept for the rest of the run; callers get a reference to the same
// table.
const std::vector<RosterEntry>& roster() {
    // Types are named by string, so most need no header here. The table is checked in one
    // direction: each entry must be registered, but a registered type with no entry goes
    // unnoticed. An empty sample, as for eMemberHealthControl, still leaves its field names
    // checked.
    static const std::vector<RosterEntry> r = {
        {"AM", {"CC", "UnlockOrUpgrade", "BattleVictory", "LevelComplete", "WSpwan", "WAttack", "WDeath", "aS"},
         R"({"CC": null, "WAttack": [], "WDeath": [], "aS": null})"},
        {"GameManager",
         {"report", "report1", "maxCoin", "coinText", "currentCoin", "coinSpeed", "WinPartical", "GameOver", "GameComplete",
          "THM", "TownHallCountText", "playerWarriorCountText", "progressBar", "maxThm", "sliderSpeed", "RETREAT",
          "vibrationLenght"},
         R"({"maxCoin": 0, "GameOver": false, "GameComplete": false, "THM": [], "maxThm": 0, "vibrationLenght": 200})"},
        {"LevelManager", {"WinPanal", "levelText", "gm", "LevelCount"}, R"({"WinPanal": null, "gm": null, "LevelCount": 0})"},
        {"SaveAndLoadData", {"thm", "waitingAreas", "data", "path"}, R"({"thm": [], "waitingAreas": []})"},
        {"SDKManager", {}, "{}"},
        {"movePlayer",
         {"Joystick", "groundC", "GroundOffset", "speed", "rotationSmooth", "IsometricRotate", "maintainDistanceFromArmy",
          "ground", "bodyMover", "turnSmoothVelocity", "isMove", "direction"},
         R"({"Joystick": null, "GroundOffset": 0.15, "speed": 0, "ground": [], "isMove": false, "direction": [0, 0, 0]})"},
        {"controlPlayerAnimation", {"Animation", "movePlayer"}, R"({"Animation": null, "movePlayer": null})"},
        {"playerControl",
         {"aMan", "aManWithPlayer", "isPlayerOnBoat", "isPlayerLeftBoat", "endPosition", "Boat", "boostedAttackDamage",
          "boostingArea", "Cam", "wManager", "Health", "isPlayerOnDeck"},
         R"({"aMan": [], "isPlayerOnBoat": false, "boostedAttackDamage": 0, "Health": null})"},
        {"playerAutoAttack",
         {"enemyToAttack", "animator", "NearByObject", "Enemy", "isAttacking", "move", "pControl", "PHC", "x"},
         R"({"NearByObject": [], "Enemy": [], "isAttacking": false, "move": null, "x": 0})"},
        {"playerHPManager", {"pA"}, R"({"pA": null})"},
        {"playerHealthControl", {"boostArea", "healthIndicator", "health", "warrior", "a"},
         R"({"boostArea": 10, "healthIndicator": null, "a": 0})"},
        {"PlayerBase", {"HealingRange", "Offset", "healingColor", "pc"},
         R"({"HealingRange": 0, "Offset": [0, 0, 0], "healingColor": [0, 0, 0, 0], "pc": null})"},
        {"WarriorManager",
         {"Position", "ArmyMembers", "ActiveArmyMembers", "Player", "isArmyOnWar", "movePlayer", "playerController", "amwp",
          "followPlayerStart"},
         R"({"Position": [], "ArmyMembers": [], "isArmyOnWar": false, "movePlayer": null, "followPlayerStart": false})"},
        {"armyMemberSpwanner",
         {"armyManager", "objectWaitTimer", "floatWaitTimer", "currrentTimer", "spwanPosition", "imageWaitTimer"},
         R"({"floatWaitTimer": 0, "currrentTimer": 1, "spwanPosition": null})"},
        {"waitingArea", {"wManager", "isOccupied", "rotatingFace"}, R"({"isOccupied": false, "rotatingFace": 90})"},
        {"aMemberMove",
         {"agent", "anime", "DestinationToMove", "aura", "rotationFace", "stoppingDistance", "followingPlayer", "isMoving",
          "isReched"},
         R"({"agent": null, "DestinationToMove": null, "rotationFace": 90, "stoppingDistance": 3, "followingPlayer": false})"},
        {"aMemberControl",
         {"move", "hCon", "animator", "parant", "deathEffect", "currentAttackDamage", "deathDealyTime", "isDead", "isOnAttack",
          "hallManager", "x"},
         R"({"move": null, "currentAttackDamage": 0, "deathDealyTime": 0.5, "isDead": false, "x": 0})"},
        {"aMemberHPManager", {"HP"}, R"({"HP": null})"},
        {"followPlayer", {"isPlayerOnPlate", "FollowButton", "armyManager"}, R"({"isPlayerOnPlate": false})"},
        {"waitingAreaUnlockPoint",
         {"isPlayerNear", "isLocked", "Locked", "Unlocked", "coinText", "coinNeedToUnlock", "coinSpeed"},
         R"({"isPlayerNear": false, "isLocked": true, "coinNeedToUnlock": 0, "coinSpeed": 0})"},
        {"movePlayerAi", {"anime", "movementTime", "isMoving", "isReched", "isDeboard", "isBoard", "moveP", "control"},
         R"({"movementTime": 0, "isReched": false, "isDeboard": false, "moveP": null})"},
        {"BoatControl", {"BoatSeattingPosition", "aMan", "Parant", "DriverPosition"},
         R"({"BoatSeattingPosition": [], "aMan": [], "Parant": null, "DriverPosition": null})"},
        {"BoatSeat", {"isOccupied", "Rotation"}, R"({"isOccupied": false, "Rotation": 0})"},
        {"BoatMove",
         {"Joystick", "GroundOffset", "speed", "rotationSmooth", "bodyMover", "turnSmoothVelocity", "isGrounded", "gravity",
          "velocity", "direction"},
         R"({"GroundOffset": 0.15, "speed": 0, "isGrounded": false, "velocity": [0, 0, 0], "direction": [0, 0, 0]})"},
        {"BoardDeck",
         {"isBoatAtPort", "isPlayerOnPort", "UI", "Boat", "pControl", "joystick", "col", "DD", "UITrue", "isClicked", "x"},
         R"({"isBoatAtPort": false, "Boat": null, "UITrue": false, "x": 0.2})"},
        {"aMemberMoveOnBoat",
         {"anime", "startPosition", "endPosition", "movementTime", "isReachedDestination", "isMove", "s"},
         R"({"endPosition": null, "movementTime": 1.5, "isReachedDestination": false, "s": 0})"},
        {"deboardDeck",
         {"AssemblyArea", "UI", "isClicked", "Boat", "Player", "pControl", "col", "BD", "UITrue", "x", "boatControl"},
         R"({"isClicked": false, "UITrue": false, "x": 0.2, "boatControl": null})"},
        {"TownHallManager",
         {"awm", "eMan", "cEnemyUnitAlive", "eBase", "UIWinPanal", "UI", "player", "REC", "BLC", "attackButtonPressed",
          "attackInProgress", "landConquer", "distanceForRETREAT", "x", "i"},
         R"({"eMan": [], "landConquer": false, "distanceForRETREAT": 10, "x": 0.1, "i": 0})"},
        {"UIWinPanal", {}, "{}"},
        {"eMemberControlAi",
         {"Coin", "hallManager", "warrior", "pWarrior", "hCon", "animator", "deathEffect", "Aura", "deathDealyTime", "isDead",
          "isUnknownInRange", "unknownWarrior", "x"},
         R"({"Coin": [], "pWarrior": null, "deathDealyTime": 0.5, "isDead": false, "x": 0})"},
        {"eMemberHPManager", {"HP"}, R"({"HP": null})"},
        {"eMemberHealthControl", {"health"}, R"({})"},
        {"eMemberAi", {}, "{}"},
        {"coin", {"coinValue", "position", "force", "particalEffect", "GFX", "rb"},
         R"({"coinValue": 1, "force": 1, "rb": null})"},
        {"eMemberMatChange",
         {"Level_1", "Level_2", "Level_3", "AandPItem_1", "AandPItem_2", "AandPItem_3", "Level", "SMR", "isMaterialChanged"},
         R"({"AandPItem_1": null, "Level": [], "SMR": [], "isMaterialChanged": false})"},
        {"eManVFXAura", {"con"}, R"({"con": null})"},
        {"eManVFXBuff", {"con"}, R"({"con": null})"},
        {"materialFadeOut", {"multipleMaterial", "startFadingOut", "render", "x"},
         R"({"multipleMaterial": false, "startFadingOut": false, "render": null, "x": 1})"},
        {"afkWManager", {"afkPosition", "afkWarrior", "activeAfkWarrior", "afkList", "activeListCount"},
         R"({"afkPosition": [], "afkWarrior": [], "afkList": null, "activeListCount": 0})"},
        {"afkPositionControl", {"afkWManager", "isOccupied", "rotatingFace"},
         R"({"afkWManager": null, "isOccupied": false, "rotatingFace": 90})"},
        {"moveAFKW", {"agent", "awm", "destinationPosition", "anime", "isOccupied", "isReched", "isMoving"},
         R"({"agent": null, "isOccupied": false, "isReched": false, "isMoving": false})"},
        {"controlAFKW", {}, "{}"},
        {"TutorialManager",
         {"THM", "pControl", "bControl", "FollowButton", "pBase", "pArrow", "bArrow", "lookTowards", "wm", "playerOnIsland",
          "calledOnce", "win"},
         R"({"THM": [], "bControl": null, "playerOnIsland": false, "calledOnce": false, "win": false})"},
        {"Rotator", {"speed"}, R"({"speed": 0})"},
        {"WheelController", {"rotateDirection", "rotateSpeed", "isRotating"},
         R"({"rotateDirection": [0, 0, 0], "rotateSpeed": 0, "isRotating": false})"},
    };
    return r;
}

// Returns the names in the object's iteration order. The roster's lists are not alphabetical
// ("CC", "UnlockOrUpgrade", "BattleVictory"), so comparing against them works only while
// platform::json keeps insertion order; a sorting JSON type would fail nearly everywhere.
std::vector<std::string> keys(const json& obj) {
    std::vector<std::string> out;
    for (auto it = obj.begin(); it != obj.end(); ++it) out.push_back(it.key());
    return out;
}

// Floats come back as doubles of float values (0.2f is not 0.2): compare numbers loosely.
void expectSameValue(const json& actual, const json& expected, const std::string& where) {
    // The kind of the expected value picks the comparison. Any JSON number will do, so an expected
    // 0 matches an actual 0.0.
    if (expected.is_number()) {
        // A failed ASSERT leaves just this call; the caller goes on with its next field, and
        // get<double>() isn't tried on a value of another kind.
        ASSERT_TRUE(actual.is_number()) << where << " is " << actual.dump();
        // 0.2f reads back as about 0.200000003, which is 3e-9 off, and 1.2f is about 5e-8 off;
        // both are well within 1e-6.
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-6) << where;
    } else if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
        // Recursion gives array elements the same tolerance and extends the label, so a bad third
        // component is reported as, say, "BoatMove.velocity[2]".
        for (size_t i = 0; i < expected.size(); ++i) expectSameValue(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
    } else {
        // Takes booleans, strings, null and objects, and also arrays of different lengths, which
        // fail here as a whole with both sides printed.
        EXPECT_EQ(actual, expected) << where;
    }
}

}  // namespace

TEST(ComponentRoster, EveryComponentHasItsFieldsInOrderWithDefaults) {
    platform::Engine engine;
    // No frame is run on this scene, so the fields are seen before any first-frame work fills
    // them. AM's aS, for one, is expected to be null here, though its first frame sets it.
    auto scene = engine.newScene();
    for (const RosterEntry& e : roster()) {
        // Adds the type name to each failure inside the loop body, including those raised in
        // expectSameValue.
        SCOPED_TRACE(e.type);
        const platform::TypeInfo* t = platform::findType(e.type);
        // Fatal because t is dereferenced right below. One unregistered type therefore ends the
        // test, and later entries go unchecked until it is registered.
        ASSERT_NE(t, nullptr) << "no component type registered as " << e.type;
        ASSERT_TRUE(t->create) << e.type << " cannot be created";
        EXPECT_TRUE(t->isA(e.type));
        platform::GameObject& o = scene->createObject(e.type);
        // Goes through the registered factory instead of a C++ type, so it also shows that the
        // name is tied to the right class; typeName() confirms that below.
        platform::Component& c = o.addComponent(t->create());
        EXPECT_EQ(c.typeName(), e.type);
        json fields = platform::writeFields(c);
        // Compares names, count and order at once, so a field that was added but not listed fails
        // just as a missing one does.
        EXPECT_EQ(keys(fields), e.fields);
        json sample = json::parse(e.defaults);
        for (auto it = sample.begin(); it != sample.end(); ++it) {
            // Must come before the lookup below: operator[] on a non-const JSON object inserts
            // null for an absent key, and a sample that expects null would then pass for a field
            // that doesn't exist.
            ASSERT_TRUE(fields.contains(it.key())) << it.key();
            expectSameValue(fields[it.key()], it.value(), std::string(e.type) + "." + it.key());
        }
    }
}

TEST(ComponentRoster, WinPanelCloseHidesItsOwnObject) {
    platform::Engine engine;
    // Two objects carry the same component, so a close that reached every panel, or the first one
    // found, could be told apart from one that hides its own object.
    loadJson(engine, R"([{"id": "panel", "components": [{"type": "UIWinPanal"}]},
                         {"id": "other", "components": [{"type": "UIWinPanal"}]}])");
    engine.runFrames(1);
    platform::GameObject* panel = engine.scene().findById("panel");
    // The operation is called by its registered string, spelled as in the component; invoke's
    // result is asserted so that an unknown name isn't mistaken for a panel that failed to hide.
    ASSERT_TRUE(panel->components().front()->invoke("desabelThisPanal"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(engine.scene().findById("other")->activeSelf());
}

TEST(Records, DefaultsAndFieldOrder) {
    platform::Engine engine;
    // The records belong to no component here; the empty scene is loaded because the codec's write
    // takes one as an argument.
    platform::Scene& s = loadJson(engine, "[]");
    struct Case {
        const char* record;
        json written;
        const char* expected;
    };
    // Default-constructed records, written directly by their codecs. The similar records do
    // differ: discDirection points up in PlayerWarrior and EnemyWarrior but is zero in EnemyBase.
    const Case cases[] = {
        {"HealthAttribute", platform::FieldCodec<HealthAttribute>::write(HealthAttribute{}, s),
         R"({"HP": 100, "MaxHealth": 100, "attackSpeed": 1.2, "attackDamage": 10, "blood": null})"},
        {"PlayerWarrior", platform::FieldCodec<PlayerWarrior>::write(PlayerWarrior{}, s),
         R"({"isEnemyInAttackRange": false, "AttackRange": 10, "AttackRangeColor": [0, 0, 0, 0], "discDirection": [0, 1, 0]})"},
        {"EnemyWarrior", platform::FieldCodec<EnemyWarrior>::write(EnemyWarrior{}, s),
         R"({"isWarriorInAttackRange": false, "AttackRange": 10, "AttackRangeColor": [0, 0, 0, 0],
             "discDirection": [0, 1, 0], "Player": []})"},
        {"EnemyBase", platform::FieldCodec<EnemyBase>::write(EnemyBase{}, s),
         R"({"isPlayerInAttackRange": false, "isPlayerOnLand": false, "AttackRange": 10, "AttackRangeColor": [0, 0, 0, 0],
             "LandRange": 15, "LandRangeColor": [0, 0, 0, 0], "discDirection": [0, 0, 0], "Player": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        json expected = json::parse(c.expected);
        // Both sides are reduced to key lists, so unlike the roster's samples the expected text
        // must name all of the record's fields, in declaration order.
        EXPECT_EQ(keys(c.written), keys(expected));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            expectSameValue(c.written[it.key()], it.value(), std::string(c.record) + "." + it.key());
    }
}

TEST(Records, SceneOverridesSomeFieldsAndTheRestKeepDefaults) {
    platform::Engine engine;
    // Each record gets only part of its fields. "blood" refers to an object, although the field
    // holds a ParticleSystem, and the hall's Player field uses a name from the scene's layer list.
    loadJson(engine, R"({"layers": ["Default", "Player"], "objects": [
        {"id": "fx", "components": [{"type": "ParticleSystem"}]},
        {"id": "w", "components": [{"type": "playerHealthControl", "fields": {
            "health": {"HP": 40, "blood": {"ref": "fx"}}, "warrior": {"AttackRange": 2.5}}}]},
        {"id": "hall", "components": [{"type": "TownHallManager", "fields": {
            "eBase": {"LandRange": 30, "Player": ["Player"]}}}]}]})");
    auto* hc = engine.scene().findById("w")->getComponent<playerHealthControl>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->health.HP, 40);
    // Must stay at 100: giving HP alone neither resets the rest of the record nor lowers the
    // maximum to 40.
    EXPECT_EQ(hc->health.MaxHealth, 100);
    EXPECT_FLOAT_EQ(hc->health.attackSpeed, 1.2f);
    // The reference names object "fx"; the reader has to turn it into the component of the field's
    // type on that object.
    EXPECT_EQ(hc->health.blood, engine.scene().findById("fx")->getComponent<platform::ParticleSystem>());
    // 2.5 is exact in a float, so plain equality holds, whereas the 1.2 default above is compared
    // with float tolerance.
    EXPECT_EQ(hc->warrior.AttackRange, 2.5f);
    EXPECT_EQ(hc->warrior.discDirection, (platform::Vec3{0, 1, 0}));
    // The hall is checked through its written fields instead of its C++ members, which also takes
    // the nested record through a read and a write.
    json hall = platform::writeFields(*engine.scene().findById("hall")->components().front());
    EXPECT_EQ(hall["eBase"]["LandRange"], 30.0);
    EXPECT_EQ(hall["eBase"]["AttackRange"], 10.0);
    // The field comes back as a list of names, the same form in which the scene gave it.
    EXPECT_EQ(hall["eBase"]["Player"], json::array({"Player"}));
}

TEST(Records, AnUnknownRecordFieldIsAnErrorThatNamesIt) {
    platform::Engine engine;
    // Calls the reader directly to keep its result, since the error is what this test examines.
    // HitPoints sits one level down, inside the health record, so unknown names must be caught
    // there as well as among the component's own fields.
    const auto scene = platform::readSceneJson(engine, test_support::sceneDocument(R"([{"id": "w", "components": [{"type": "eMemberHealthControl", "fields": {
            "health": {"HitPoints": 5}}}]}])"), "fixture");
    // Fatal, because the message read next exists only for a failed load.
    ASSERT_FALSE(scene) << "a misspelt record field loaded";
    const std::string what = scene.status().message();
    EXPECT_NE(what.find("HitPoints"), std::string::npos) << what;
    // The misspelt name alone wouldn't tell a scene's author which record to look in, so the
    // enclosing field must be named too.
    EXPECT_NE(what.find("health"), std::string::npos) << what;
}
