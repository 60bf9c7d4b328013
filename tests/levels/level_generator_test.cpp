/*
 * Generates levels from the real assets or from small temporary folders and checks the files, the
 * error messages and the running game. generateAll gives a folder's files or an error; the tests
 * hand its files to writeFiles to put them on disk and to staleFiles to compare them with what is
 * there. Other tests check a folder's layouts against its scene list, or run the game headless and
 * read its exit code, error text and state dump. Tests that change files do so in a temporary
 * folder.
 */
#include "levelgen/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_runner.h"
#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"
#include "support/temp_dir.h"

using platform::json;
using test_support::TempDir;

namespace {

// Joins the reports into one string, so a failed comparison prints each of them and their order
// counts too. No reports give an empty string.
std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

// An asset folder holding the real prefabs and one layout file.
struct LayoutFixture {
    TempDir dir;
    explicit LayoutFixture(const std::string& layout) {
        // A copy lets a test edit a prefab without touching the real one. Without the recursive
        // option, only the files directly in prefabs are taken, not those in subfolders.
        std::filesystem::copy(platform::assetDirectory({}) + "/prefabs", dir / "prefabs");
        dir.write("levels/level1.json", layout);
    }
    // Success returns a text that matches no expected message, so a bad layout that is accepted
    // fails its case with a readable reason.
    std::string error() {
        const auto files = levelgen::generateAll(dir.path());
        return files ? "no error" : files.status().message();
    }
};

// A 20 by 20 square around the origin that generates without error, so a test that then breaks a
// prefab knows the failure comes from that edit.
const char* kSmallLayout = R"({
  "islands": { "home": { "outline": [[-10, -10], [10, -10], [10, 10], [-10, 10]] } },
  "hero": { "speed": 5 }
})";

}  // namespace

TEST(LevelGenerator, RegeneratingTheLevelsGivesTheCommittedFiles) {
    const std::string assets = platform::assetDirectory({});
    const auto files = levelgen::generateAll(assets).value();
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(lines(levelgen::staleFiles(files, assets)), "")
        << "run build/levelgen --all and commit the result";
    EXPECT_EQ(levelgen::generateAll(assets).value(), files);  // the same bytes every time
}

TEST(LevelGenerator, CheckFindsEditedMissingAndLeftOverFiles) {
    LayoutFixture f(kSmallLayout);
    const auto files = levelgen::generateAll(f.dir.path()).value();
    ASSERT_TRUE(levelgen::writeFiles(files, f.dir.path()));
    // The empty result here shows that the three reports below come from the three changes: one
    // file edited, one removed and one added.
    EXPECT_EQ(lines(levelgen::staleFiles(files, f.dir.path())), "");

    f.dir.write("scenes/level1.json", "{}");
    std::filesystem::remove(f.dir / "meshes/level1/home.json");
    f.dir.write("meshes/level1/old.json", "{}");
    EXPECT_EQ(lines(levelgen::staleFiles(files, f.dir.path())),
              "scenes/level1.json: differs from what its layout gives\n"
              "meshes/level1/home.json: missing\n"
              "meshes/level1/old.json: no level makes it any more\n");
}

TEST(LevelGenerator, BadLayoutsAndScenesTheLoaderRefusesFailWithOneLine) {
    // prefabEdit: a piece of prefabs/hero.json and what it becomes.
    struct Edit { std::string from, to; };
    // The message is searched for as part of the error, so a case can leave out the temporary
    // folder's path. The last two cases keep a good layout and break the prefab instead. In the
    // crossing outline, edge 0 runs from (0, 0) to (4, 4) and edge 2 from (4, 0) to (0, 4), so
    // they meet at (2, 2). 2147483647 still fits 32 bits and meets the pool's own limit, while
    // 4294967308 is refused for its width.
    struct Case { const char* what; std::string layout; Edit prefabEdit; std::string message; } cases[] = {
        {"a typo in a section", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]}}, "hero": {"sped": 5}})", {},
         "/levels/level1.json: hero.sped: unknown key (no section reads it)"},
        {"a typo in a list entry", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]},
                                       "enemy": [{"outline": [[0, 0], [4, 0], [0, 4]], "hieght": 2}]}})", {},
         "/levels/level1.json: islands.enemy[0].hieght: unknown key (no section reads it)"},
        {"a value of the wrong kind", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]}}, "boat": {"at": [1, 2, 3]}})", {},
         "/levels/level1.json: boat.at: expected a list of 2 numbers"},
        {"an outline that crosses itself", R"({"islands": {"home": {"outline": [[0, 0], [4, 4], [4, 0], [0, 4]]}}})", {},
         "meshes/level1/home.json: outline: edges 0 and 2 cross"},
        {"a price the save file overwrites", R"({"islands": {"home": {"outline": [[-9, -9], [9, -9], [9, 9], [-9, 9]]}},
                                                "home_island": {"unlockPoints": [{"at": [0, -5]}, {"at": [5, 0], "price": 40}]}})", {},
         "/levels/level1.json: home_island.unlockPoints[1].price: the save file sets waiting area 2's price (30 at every "
         "reset); a level cannot change it"},
        // Counts are bounded, never wrapped: a pool of 2^31 - 1 ran out of memory, 4294967308 became 12.
        {"a pool too big for a scene", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]}}, "home_island": {"pool": 2147483647}})", {},
         "/levels/level1.json: home_island.pool: expected 0 to 1000"},
        {"a count beyond 32 bits", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]}}, "garrison": {"warriors": 4294967308}})", {},
         "/levels/level1.json: garrison.warriors: 4294967308 is beyond the 32-bit range"},
        {"a garrison too big for its ring", R"({"islands": {"home": {"outline": [[0, 0], [4, 0], [0, 4]]}}, "garrison": {"warriors": 101}})", {},
         "/levels/level1.json: garrison.warriors: expected 0 to 100"},
        {"a prefab field the component does not have", kSmallLayout, {"\"isMove\"", "\"isMoving\""},
         "/prefabs/hero.json: object 'hero': component 'movePlayer': unknown field 'isMoving'"},
        {"a required reference the prefab leaves out", kSmallLayout,
         {R"("Animation": { "ref": "hero", "component": "Animator" })", R"("Animation": null)"},
         "scenes/level1.json: object 'hero': component 'controlPlayerAnimation': field 'Animation': required, but missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutFixture f(c.layout);
        if (!c.prefabEdit.from.empty()) {
            std::ifstream in(f.dir / "prefabs/hero.json");
            std::stringstream text;
            text << in.rdbuf();
            std::string s = text.str();
            // If the prefab's wording changes, the case stops here; replace would otherwise throw
            // on npos. Only the first match is replaced.
            ASSERT_NE(s.find(c.prefabEdit.from), std::string::npos);
            s.replace(s.find(c.prefabEdit.from), c.prefabEdit.from.size(), c.prefabEdit.to);
            f.dir.write("prefabs/hero.json", s);
        }
        const std::string error = f.error();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The fixture starts without a scenes folder, so a scene file here would mean that a
        // refused level still left output behind.
        EXPECT_FALSE(std::filesystem::exists(f.dir / "scenes/level1.json"));
    }
}

// The build's first scene from a fresh storage folder, for ten seconds: it loads and plays, and the
// hero stands on the home island's top (1) with his 2-unit controller, neither sunk nor fallen;
// walking into the shore, he is held at the island's edge instead of falling into the sea.
TEST(LevelGenerator, FirstLevelPlaysAndTheHeroStaysOnTheHomeIsland) {
    struct Case { const char* what; const char* script; bool moved; } cases[] = {
        {"standing", "", false},
        {"walking into the shore", R"([{ "t": 0, "stick": [1, 0] }])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new storage folder for each case keeps one run's save out of the next.
        TempDir data;
        app::RunOptions o;
        o.frames = 600;
        o.dataDir = data.path();
        o.dump = data / "dump.json";
        o.echoLog = false;
        if (*c.script) o.input = data.write("input.json", c.script);
        std::ostringstream err;
        ASSERT_EQ(app::runHeadless(o, err), 0) << err.str();
        std::ifstream in(o.dump);
        const json dump = json::parse(in);
        const json* hero = nullptr;
        for (const json& obj : dump["objects"])
            if (obj["name"] == "Player") hero = &obj;
        ASSERT_NE(hero, nullptr);
        // Standing a distance d inside the line x + z = 30 lowers the sum by d times the square
        // root of 2, so 0.58 gives about 30 - 0.82 = 29.18. Without input the sum must be exactly
        // 0, so the slightest drift that changes it fails.
        const json& p = (*hero)["position"];
        // The island's top at 1 plus half the 2-unit controller makes 2.0. The tolerance of 0.02
        // is smaller than the remaining 0.08, so a hero at 2.0 fails too.
        EXPECT_NEAR(p[1].get<float>(), 2.08f, 0.02f);
        // The home outline's edge x + z = 30 holds him at his radius and skin (0.58) from it.
        if (c.moved) EXPECT_NEAR(p[0].get<float>() + p[2].get<float>(), 30.0f - 0.58f * std::sqrt(2.0f), 0.05f);
        else EXPECT_EQ(p[0].get<float>() + p[2].get<float>(), 0.0f);
        // Searching with rfind from position 0 matches only at the start of a line, so "Error"
        // further along does not count.
        for (const json& line : dump["log"]) EXPECT_EQ(line.get<std::string>().rfind("Error", 0), std::string::npos) << line;
    }
}

// The game plays as many level scenes as LevelManager::kLevelScenes, in turn: a layout more (or
// less), or a build list that names other scenes, is a level that would never be played.
TEST(LevelGenerator, TheLayoutsAndTheBuildListMatchTheLevelScenesTheGamePlays) {
    EXPECT_TRUE(levelgen::checkLevelCount(platform::assetDirectory({})));
    // Entries count from 0: in the swapped list, entry 1 is level3.json where level2.json belongs.
    // The layouts share one content, as the cases differ only in file names and counts.
    struct Case { const char* what; std::vector<std::string> layouts; std::string list; std::string message; } cases[] = {
        {"a fourth layout", {"level1", "level2", "level3", "level4"}, R"(["level1.json", "level2.json", "level3.json"])",
         "4 layout files; the game plays 3 level scenes in turn"},
        {"a list in another order", {"level1", "level2", "level3"}, R"(["level1.json", "level3.json", "level2.json"])",
         "scenes.json: entry 1 should be level2.json"},
        {"a list too long", {"level1", "level2", "level3"}, R"(["level1.json", "level2.json", "level3.json", "x.json"])",
         "scenes.json lists 4 scenes for 3 layout files"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& name : c.layouts) dir.write("levels/" + name + ".json", kSmallLayout);
        dir.write("scenes/scenes.json", c.list);
        const platform::Status checked = levelgen::checkLevelCount(dir.path());
        EXPECT_NE(checked.message().find(c.message), std::string::npos) << c.what << ": " << checked.message();
    }
}

// A build list of another length stops the game at the first load of a level scene, with one line.
TEST(LevelGenerator, ABuildListOfAnotherLengthIsRefusedAtLoad) {
    TempDir dir;
    // The game runs from this copy, so it needs the subfolders as well, which copy takes only with
    // the recursive option.
    std::filesystem::copy(platform::assetDirectory({}), dir.path(), std::filesystem::copy_options::recursive);
    // The fourth entry repeats a scene that exists, so the length is the only thing wrong with the
    // list.
    dir.write("scenes/scenes.json", R"(["level1.json", "level2.json", "level3.json", "level1.json"])");
    app::RunOptions options;
    options.assetDir = dir.path();
    options.dataDir = dir / "data";
    options.frames = 1;
    std::ostringstream err;
    EXPECT_EQ(app::runHeadless(options, err), 2);
    const std::string said = err.str();
    EXPECT_NE(said.find("scenes.json lists 4 scenes; the game plays 3 level scenes in turn"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}
