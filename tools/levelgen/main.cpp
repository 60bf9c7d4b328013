// levelgen: turns the layout files of the levels into their scene files.
//
//   levelgen LAYOUT SCENE      one level: assets/levels/level1.json -> assets/scenes/level1.json
//                              (its island meshes go to <the folder above SCENE's>/meshes/level1/)
//   levelgen --all [DIR]       every DIR/levels/*.json (DIR: the source tree's assets/); there must be
//                              as many as the game plays level scenes, and DIR/scenes/scenes.json
//                              must list their scenes in order
//   levelgen --check [DIR]     the same, writing nothing: lists the files that are not up to date
//                              and exits 1 when there is one
// Exit status 2 with one line on stderr for a bad layout or a scene the loader refuses.
//
// How to add a section (say the town halls' defenders):
//   1. write tools/levelgen/<section>.cpp with one function `void defenders(Level&, const Section&)`
//      that reads its own layout key through the Section (each key it does not read is reported as
//      unknown) and appends objects with the platform::build vocabulary (object, component, ref,
//      instance); put what it repeats in a prefab under assets/prefabs/;
//   2. declare it in sections.h and add {"defenders", defenders} to kSections in generate.cpp, after
//      the sections whose objects it refers to (Level::enemies, Level::ids hold what they made);
//   3. add a "defenders" key to assets/levels/level*.json, run `build/levelgen --all`, commit the
//      layouts together with the regenerated scenes. References a level must fill are marked
//      `.required()` in their components' reflect hooks (every generated scene is checked against
//      them); what no field says (counts, names, places) goes in tests/levels/scene_contract.cpp.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/types.h"
#include "levelgen/generate.h"
#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"

namespace {

int usage(std::ostream& out, int status) {
    out << "usage: levelgen LAYOUT SCENE | levelgen --all [ASSET_DIR] | levelgen --check [ASSET_DIR]\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(std::cout, 0);
    const bool all = !args.empty() && (args[0] == "--all" || args[0] == "--check");
    if (all ? args.size() > 2 : args.size() != 2) {
        std::cerr << "levelgen: " << (args.empty() ? "nothing to do" : "bad arguments") << " (levelgen --help)\n";
        return 2;
    }
    auto failed = [](const platform::Status& s) {
        std::cerr << "levelgen: " << s.message() << "\n";
        return 2;
    };
    registerGameTypes();  // the sections check the scenes they write against the game's types
    try {
        if (all) {
            const std::string dir = args.size() == 2 ? args[1] : platform::assetDirectory({});
            if (platform::Status count = levelgen::checkLevelCount(dir); !count) return failed(count);
            const auto files = levelgen::generateAll(dir);
            if (!files) return failed(files.status());
            if (args[0] == "--check") {
                const auto stale = levelgen::staleFiles(*files, dir);
                for (const std::string& s : stale) std::cout << s << "\n";
                return stale.empty() ? 0 : 1;
            }
            if (platform::Status written = levelgen::writeFiles(*files, dir); !written) return failed(written);
            return 0;
        }
        const std::filesystem::path scene(args[1]);
        const std::filesystem::path sceneDir = scene.has_parent_path() ? scene.parent_path() : ".";
        const std::string assetDir = (sceneDir / "..").lexically_normal().string();
        const auto files = levelgen::generateLevel(args[0], scene.filename().string(), assetDir);
        if (!files) return failed(files.status());
        if (platform::Status written = levelgen::writeFiles(*files, assetDir); !written) return failed(written);
        return 0;
    } catch (const std::exception& e) {  // nothing the layouts can cause: a bug, said in one line all the same
        std::cerr << "levelgen: " << e.what() << "\n";
        return 2;
    }
}
