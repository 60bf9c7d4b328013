#include "platform/scene_io/build_list.h"

#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"

namespace platform {

std::vector<std::string> readBuildList(const std::string& assetDir) {
    const std::string path = assetDir + "/scenes/scenes.json";
    json list = parseJsonText(readTextFile(path), path);
    if (!list.is_array()) throw SceneError(path + ": expected a list of scene file names, found " + jsonKind(list));
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            throw SceneError(path + ": entry " + std::to_string(i) + ": expected a scene file name, found " + jsonKind(list[i]));
        names.push_back(list[i].get<std::string>());
    }
    return names;
}

std::unique_ptr<Scene> readBuildScene(Engine& engine, int buildIndex) {
    const std::string dir = assetDirectory(engine.config());
    std::vector<std::string> names = readBuildList(dir);
    const int expected = engine.config().buildListLength;
    if (expected > 0 && names.size() != static_cast<size_t>(expected))
        throw SceneError(dir + "/scenes/scenes.json lists " + std::to_string(names.size()) + " scenes; the game plays " +
                         std::to_string(expected) + " level scenes in turn");
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= names.size())
        throw SceneError("scene " + std::to_string(buildIndex) + " is not in the build list (" + dir +
                         "/scenes/scenes.json lists " + std::to_string(names.size()) + ")");
    const std::string path = dir + "/scenes/" + names[static_cast<size_t>(buildIndex)];
    std::unique_ptr<Scene> scene = readSceneFile(engine, path);
    if (scene->buildIndex != buildIndex) {
        // The list decides; a stale number in the file must not send the level logic astray.
        if (scene->buildIndex != -1)
            engine.log().warning(path + ": buildIndex " + std::to_string(scene->buildIndex) + " differs from its place " +
                                 std::to_string(buildIndex) + " in the build list; using " + std::to_string(buildIndex));
        scene->buildIndex = buildIndex;
    }
    return scene;
}


}  // namespace platform
