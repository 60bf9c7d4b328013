// Damaged input of every kind from outside, each reader's one line word for word: players, scripts
// and the soak read these lines, so they are part of what the game promises.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/render/draw_list.h"
#include "game/progress/SaveManager.h"
#include "platform/anim/animation_service.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"
#include "platform/storage/preferences.h"
#include "support/temp_dir.h"

using test_support::TempDir;

namespace {

// Holds the exit status and the complete error stream; what the program writes to its normal
// output is dropped.
struct Exit {
    int status;
    std::string err;
};

// The program as main() runs it, with the asset directory `assets` when it is not empty.
Exit runProgram(const std::vector<std::string>& args, const std::string& assets = "") {
    const char* saved = std::getenv("ISLE_ASSET_DIR");
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    // After this line saved serves only as a flag for whether the variable existed.
    const std::string keep = saved ? saved : "";
    // This changes the environment of the whole test process, so it has to be undone before
    // returning, or later tests would read their assets from a temporary directory that is gone.
    if (!assets.empty()) setenv("ISLE_ASSET_DIR", assets.c_str(), 1);
    std::ostringstream out, err;
    const int status = app::runMain(args, out, err);
    // A variable that was absent is removed again rather than set to "", since an empty variable
    // and a missing one are different things to getenv.
    if (saved) setenv("ISLE_ASSET_DIR", keep.c_str(), 1);
    else unsetenv("ISLE_ASSET_DIR");
    return {status, err.str()};
}

// The placeholder lets a comparison fail with readable text when nothing was logged; calling
// back() on an empty vector would be undefined behaviour.
std::string lastLogLine(platform::Engine& engine) {
    return engine.log().lines().empty() ? "(nothing logged)" : engine.log().lines().back();
}

}  // namespace

TEST(DamagedInputs, ABrokenSceneScriptCommandLineOrFolderStopsTheRunWithItsLine) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string scene = dir.write("ok.json", R"({"objects": [{"id": "Follow", "components": [{"type": "Button"}]}]})");
    const std::string fifo = dir / "fifo.json";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the run
    // can only end if the file's type is checked before it is read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(dir / "folder");
    // Gives the asset folder a prefabs directory without prefabs and no meshes directory at all,
    // so the rows for a missing prefab and a missing mesh look there and find nothing.
    dir.write("assets/prefabs/.keep", "");
    // None of the four listed scenes exists. The expected line complains about their number, so
    // the count must be checked before a scene is opened.
    const std::string badList = dir.write("lists/long/scenes/scenes.json", R"(["a.json", "b.json", "c.json", "d.json"])");
    dir.write("lists/object/scenes/scenes.json", "{}");
    // An empty regular file, passed further down where a data folder is wanted.
    const std::string file = dir.write("a-file", "");

    auto scriptOf = [&](const std::string& name, const std::string& text) { return dir.write(name, text); };
    // The dir.write calls inside the rows run while the table is built, so all files exist before
    // the first run. An empty assets column leaves ISLE_ASSET_DIR as it is. In the expected lines
    // / binds tighter than +, so dir / "x.json" + ": y" forms the path first. Columns count from
    // 1: in {"objects": [} the stray brace is character 14, as the syntax row says. Script entries
    // count from 0.
    const struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string assets;
        std::string err;
    } cases[] = {
        {"a bad number", {"--headless", "--frames", "x"}, "", "isle-conquest: --frames needs a whole number >= 0, not 'x' (see --help)\n"},
        {"an unknown field",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene",
          dir.write("typo.json", R"({"objects": [{"id": "spinner", "components": [{"type": "Rotator", "fields": {"sped": 1}}]}]})")},
         "",
         dir / "typo.json" + ": object 'spinner': component 'Rotator': unknown field 'sped'\n"},
        {"invalid JSON", {"--headless", "--frames", "1", "--data-dir", data, "--scene", dir.write("syntax.json", "{\"objects\": [}")},
         "",
         dir / "syntax.json" + ": invalid JSON at line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal\n"},
        {"a missing scene", {"--headless", "--frames", "1", "--data-dir", data, "--scene", dir / "none.json"}, "",
         dir / "none.json" + ": cannot open: No such file or directory\n"},
        {"a FIFO as the scene", {"--headless", "--frames", "1", "--data-dir", data, "--scene", fifo}, "",
         fifo + ": is not a regular file (a FIFO, a device or a socket)\n"},
        {"a folder as the scene", {"--headless", "--frames", "1", "--scene", dir / "folder"}, "",
         "isle-conquest: --scene '" + dir / "folder" + "' is a directory, not a file (see --help)\n"},
        {"a missing prefab",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene",
          dir.write("prefab.json", R"({"objects": [{"prefab": "nothing", "id": "n1"}]})")},
         dir / "assets",
         dir / "prefab.json" + ": object 'n1': missing prefab 'nothing' (no file " + dir / "assets/prefabs/nothing.json" + ")\n"},
        {"a missing mesh",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene",
          dir.write("mesh.json", R"({"objects": [{"id": "ground", "components": [{"type": "MeshCollider", "fields": {"mesh": "isle"}}]}]})")},
         dir / "assets",
         dir / "mesh.json" + ": object 'ground': component 'MeshCollider': field 'mesh': mesh 'isle': " + dir / "assets/meshes/isle.json" +
             ": cannot open: No such file or directory\n"},
        {"a script's typo",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene", scene, "--input", scriptOf("typo-run.json", R"([{"t": 0, "prss": "Follow"}])")},
         "",
         dir / "typo-run.json" + ": entry 0: unknown key 'prss'\n"},
        {"a script's press of no button",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene", scene, "--input", scriptOf("press-run.json", R"([{"t": 0, "press": "Folow"}])")},
         dir / "assets",
         dir / "press-run.json" + ": entry 0: press 'Folow' names no button of the game's scenes (an object id or a button's operation)\n"},
        {"a script's dump out of its folder",
         {"--headless", "--frames", "1", "--data-dir", data, "--scene", scene, "--input", scriptOf("dump-run.json", R"([{"t": 0, "dump": "/tmp/x.json"}])")},
         "",
         dir / "dump-run.json" + ": entry 0: 'dump': '/tmp/x.json' is an absolute path; give one relative to the script's folder\n"},
        {"a file as the data folder", {"--headless", "--frames", "1", "--data-dir", file, "--scene", scene}, "",
         "isle-conquest: the data directory '" + file + "' is not a directory\n"},
        {"a recording into no folder", {"--headless", "--frames", "1", "--data-dir", data, "--scene", scene, "--record", dir / "no/rec.json"}, "",
         "isle-conquest: " + dir / "no/rec.json" + ": cannot write: No such directory '" + dir / "no" + "'\n"},
        {"a dump into no folder", {"--headless", "--frames", "1", "--data-dir", data, "--scene", scene, "--dump", dir / "no/dump.json"}, "",
         "isle-conquest: " + dir / "no/dump.json" + ": cannot write: No such file or directory\n"},
        {"a build list of four", {"--headless", "--frames", "1", "--data-dir", data}, dir / "lists/long",
         badList + " lists 4 scenes; the game plays 3 level scenes in turn\n"},
        {"a build list that is no list", {"--headless", "--frames", "1", "--data-dir", data}, dir / "lists/object",
         dir / "lists/object/scenes/scenes.json" + ": expected a list of scene file names, found an object\n"},
    };
    // The rows run in one process and many use the same data folder, so a run that kept its hold
    // on the folder after failing would disturb the rows that follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exit r = runProgram(c.args, c.assets);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(DamagedInputs, ADamagedPreferencesFileIsLoggedAndKeptAside) {
    // The problem column is only the part in brackets; the loop puts the common text around it.
    // The float row uses 1e39 because the largest float is about 3.4e38, and the integer row fails
    // on the fraction in 1.5, which must not be rounded away. In the last row each section is
    // valid by itself, and only the key they share is refused.
    const struct Case {
        const char* what;
        std::string text;
        std::string problem;  // inside "is damaged (...)"
    } cases[] = {
        {"no JSON", "Level=3",
         "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'L'"},
        {"a list", "[]", "the file is not a JSON object"},
        {"another section", R"({"bools": {}})", "unknown section \"bools\""},
        {"a fraction as an integer", R"({"ints": {"Level": 1.5}})", "\"ints\".\"Level\" is not a 32-bit integer"},
        {"a word as a float", R"({"floats": {"coin": "many"}})", "\"floats\".\"coin\" is not a number"},
        {"a float too large", R"({"floats": {"coin": 1e39}})", "\"floats\".\"coin\" is beyond the range of a float"},
        {"a key of both kinds", R"({"ints": {"coin": 1}, "floats": {"coin": 2}})", "\"coin\" is both an integer and a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory and a new log for each row keep the .damaged copy and the log line of
        // one row out of the next.
        TempDir dir;
        const std::string file = dir.write("prefs.json", c.text);
        platform::Log log;
        platform::Preferences prefs(file, log);
        // Stops here on an empty log, since the next line reads element 0. It also demands that
        // the damage be reported once, not once per bad key.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "Error: preferences file '" + file + "' is damaged (" + c.problem +
                                      "); starting from defaults, the damaged file is kept as '" + file + ".damaged'");
    }

    TempDir dir;
    // Two things that cannot be read as a file get different treatment: the folder is moved aside
    // like a damaged file, while the FIFO stays where it is and is not written over.
    const std::string folder = dir / "folder/prefs.json", fifo = dir / "fifo/prefs.json";
    // Makes prefs.json itself a directory, not just its parent.
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir / "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    platform::Log log;
    // Both objects write to one log. Declarators are initialised from left to right, so the
    // folder's line comes first, and the comparison below depends on that order.
    platform::Preferences inFolder(folder, log), inFifo(fifo, log);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Error: preferences file '" + folder + "' is damaged (it cannot be read: '" + folder +
                                   "' is a directory, not a file); starting from defaults, the damaged file is kept as '" + folder + ".damaged'",
                               "Error: preferences not read, starting from defaults: '" + fifo +
                                   "' is not a regular file (a FIFO, a device or a socket); it is left as it is, and not written over",
                           }));
}

TEST(DamagedInputs, ADamagedSaveFileIsLoggedAndKeptAside) {
    TempDir dir;
    platform::EngineConfig config;
    // The static calls of SaveManager below take no engine, yet they work in this directory:
    // "/save.dat" is expected to mean dir/data/save.dat.
    config.dataDir = dir / "data";
    platform::Engine engine(config);
    const std::string save = dir / "data/save.dat";
    // Encodes a default GameData to get a valid record. The first two damaged versions are derived
    // from it, so they stay nearly valid when the format changes.
    const std::vector<uint8_t> good = SaveManager::encode(GameData{});
    // Cutting at 40 bytes ends the data inside the library name, which the message places at byte
    // 23. The extra byte is reported at good.size(), because offsets count from 0 and that is the
    // first one past the record. With no bytes at all the very first read fails, at byte 0.
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string problem;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40),
         "is not a GameData record (the data ends inside the library name (at byte 23))"},
        {"a byte too many", [&] { auto b = good; b.push_back(0); return b; }(),
         "is not a GameData record (1 bytes follow the end of the record (at byte " + std::to_string(good.size()) + "))"},
        {"empty", {}, "is not a GameData record (the data ends inside the first record type (at byte 0))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the file anew for each row, because the Load of the row before moved it aside.
        test_support::writeBytes(save, c.bytes);
        // Clearing first makes lines()[0] the first line of this Load and not one left by the
        // engine's start or an earlier row.
        engine.log().clear();
        SaveManager::Load("/save.dat");
        ASSERT_FALSE(engine.log().lines().empty());
        EXPECT_EQ(engine.log().lines()[0],
                  "Error: save file '" + save + "' " + c.problem + "; starting from defaults, the old file is kept as '" + save + ".damaged'");
        // Removes the copy kept aside, so that each row begins without an older .damaged file in
        // the way.
        std::filesystem::remove(save + ".damaged");
    }

    // These names are refused before any file is touched, for three separate reasons: no leading
    // slash, a step out of the directory, and a file the game reserves for itself. Load and Save
    // have to give the same line.
    const struct Refused {
        const char* name;
        std::string why;
    } refused[] = {
        {"save.dat", "it must begin with '/' to name a file inside the storage directory"},
        {"/../save.dat", "it has a '.' or '..' component"},
        {"/prefs.json", "it names a file the game keeps for itself (the preferences, a temporary file or a damaged copy)"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        engine.log().clear();
        SaveManager::Load(r.name);
        EXPECT_EQ(lastLogLine(engine), "Error: save file name '" + std::string(r.name) + "' refused: " + r.why);
        // Without this, the line that Load logged would satisfy the check on Save even if Save
        // logged nothing.
        engine.log().clear();
        EXPECT_FALSE(SaveManager::Save(GameData{}, r.name));
        EXPECT_EQ(lastLogLine(engine), "Error: save file name '" + std::string(r.name) + "' refused: " + r.why);
    }

    // A directory cannot be made where a regular file stands, so a leftover save has to go first;
    // remove does nothing if there is none.
    std::filesystem::remove(save);
    std::filesystem::create_directories(save);
    engine.log().clear();
    SaveManager::Load("/save.dat");
    EXPECT_EQ(engine.log().lines()[0], "Error: save file '" + save + "' cannot be read ('" + save +
                                           "' is a directory, not a file); starting from defaults, the old file is kept as '" + save + ".damaged'");
}

TEST(DamagedInputs, ABrokenControllerPoseOrMeshFileIsLoggedOnce) {
    TempDir dir;
    dir.write("animators/typo.json", R"({"parameters": [], "layers": [{"name": "Base", "stats": []}]})");
    dir.write("animators/nojson.json", "{");
    // A pivot of two numbers, where the reader expects three.
    dir.write("animators/figure.pose.json", R"({"bones": {"arm": {"pivot": [0, 1]}}})");
    platform::EngineConfig config;
    config.assetDir = dir.path();
    platform::Engine engine(config);
    const std::string animators = dir / "animators/";
    // The reads are stored as functions so that each runs in the loop, after the log has been
    // cleared; called while the table is built, their lines would be wiped before any check. They
    // capture the engine by reference and so must not outlive it. The text of nojson.json is the
    // single character {, hence the end of input at column 2. The name "../x" is refused as a
    // name, although the line still shows the path it would have given.
    const struct Case {
        const char* what;
        std::function<void()> read;
        std::string line;
    } cases[] = {
        {"a controller's typo", [&] { engine.get<platform::AnimationService>()->controller("typo"); },
         "Error: animator controller 'typo' (" + animators + "typo.json): layers[0]: unknown key 'stats'"},
        {"a controller that is no JSON", [&] { engine.get<platform::AnimationService>()->controller("nojson"); },
         "Error: animator controller 'nojson' (" + animators +
             "nojson.json): [json.exception.parse_error.101] parse error at line 1, column 2: syntax error while parsing object key - "
             "unexpected end of input; expected string literal"},
        {"a missing controller", [&] { engine.get<platform::AnimationService>()->controller("none"); },
         "Error: animator controller 'none' (" + animators + "none.json): cannot be opened"},
        {"a controller name with a folder", [&] { engine.get<platform::AnimationService>()->controller("../x"); },
         "Error: animator controller '../x' (" + animators + "../x.json): not a controller name (no folders, no leading dot)"},
        {"a pose file's bad pivot", [&] { app::PoseClock().poses(engine, "figure"); },
         "Error: pose file not used: " + animators + "figure.pose.json: bones.arm.pivot: expected [x, y, z]"},
        {"a collider's missing mesh", [&] { engine.get<platform::MeshLibrary>()->find("rock", engine.log()); },
         "Error: mesh 'rock': " + dir / "meshes/rock.json" + ": cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.log().clear();
        c.read();
        EXPECT_EQ(lastLogLine(engine), c.line);
        // One failed read must give exactly one line; the check above alone would miss an extra
        // line logged before it.
        EXPECT_EQ(engine.log().lines().size(), 1u);
    }
}
