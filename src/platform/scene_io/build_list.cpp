/*
 * Reads the ordered list of scene files in scenes/scenes.json and loads the scene at a given place
 * in it. readBuildScene() reads the list again on each call, checks its length and the index, and
 * only then opens the scene file. A failed step returns its Status at once, so the scene handed
 * back has passed them all.
 */
#include "platform/scene_io/build_list.h"

#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"

namespace platform {

Result<std::vector<std::string>> readBuildList(const std::string& assetDir) {
    const std::string path = assetDir + "/scenes/scenes.json";
    auto fail = [&](const std::string& what) { return Status::failure(Fault::Invalid, path, path + ": " + what); };
    const Result<std::string> text = readTextFile(path);
    if (!text) return text.status();
    const Result<json> list = parseJsonText(*text, path);
    if (!list) return list.status();
    // An empty array passes here; readBuildScene() then finds every index out of range.
    if (!list->is_array()) return fail("expected a list of scene file names, found " + jsonKind(*list));
    std::vector<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& name = (*list)[i];
        // The type is tested first because get<std::string>() throws on any other kind of value.
        // An empty name would make the scene path the folder itself.
        if (!name.is_string() || name.get<std::string>().empty())
            return fail("entry " + std::to_string(i) + ": expected a scene file name, found " + jsonKind(name));
        // File order is kept, since a name's position is its build index; duplicates are accepted.
        names.push_back(name.get<std::string>());
    }
    return names;
}

Result<std::unique_ptr<Scene>> readBuildScene(Engine& engine, int buildIndex) {
    const std::string dir = assetDirectory(engine.config());
    const std::string listPath = dir + "/scenes/scenes.json";
    const Result<std::vector<std::string>> names = readBuildList(dir);
    if (!names) return names.status();
    const int expected = engine.config().buildListLength;
    // A configured length of 0 or less turns this check off. Otherwise a mismatch fails every
    // index: with 3 expected and 2 listed, even scene 0 is refused.
    if (expected > 0 && names->size() != static_cast<size_t>(expected))
        return Status::failure(Fault::Invalid, listPath,
                               listPath + " lists " + std::to_string(names->size()) + " scenes; the game plays " +
                                   std::to_string(expected) + " level scenes in turn");
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= names->size())
        return Status::failure(Fault::Missing, listPath,
                               "scene " + std::to_string(buildIndex) + " is not in the build list (" + listPath + " lists " +
                                   std::to_string(names->size()) + ")");
    const std::string path = dir + "/scenes/" + (*names)[static_cast<size_t>(buildIndex)];
    Result<std::unique_ptr<Scene>> scene = readSceneFile(engine, path);
    if (!scene) return scene;
    // A level of the build holds everything its components need.
    if (Status s = checkRequiredFields(**scene, path); !s) return s;
    // For index 2, a file saying 5 gets a warning and becomes 2, while one saying -1 becomes 2
    // silently.
    if ((*scene)->buildIndex != buildIndex) {
        // The list decides; a stale number in the file must not send the level logic astray.
        if ((*scene)->buildIndex != -1)
            engine.log().warning(path + ": buildIndex " + std::to_string((*scene)->buildIndex) + " differs from its place " +
                                 std::to_string(buildIndex) + " in the build list; using " + std::to_string(buildIndex));
        (*scene)->buildIndex = buildIndex;
    }
    return scene;
}

}  // namespace platform
