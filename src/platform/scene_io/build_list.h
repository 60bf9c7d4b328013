// Build list: the asset directory and the scenes of the build by index
// (<asset directory>/scenes/scenes.json = ["level1.json", "level2.json", "level3.json"]).
// Every engine gets a scene factory that loads these files for Engine::loadScene(index).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct EngineConfig;
class Engine;
class Scene;

// The directory holding scenes/, prefabs/, animators/. First of:
//   1. EngineConfig::assetDir, when set (tests, a caller that knows better);
//   2. the environment variable ISLE_ASSET_DIR, when set and not empty (an installed program);
//   3. the source tree's assets/ that the build was made from.
std::string assetDirectory(const EngineConfig& config);

// Scene file names of the build list, in index order. Throws SceneError when the list is
// missing or not a list of file names.
std::vector<std::string> readBuildList(const std::string& assetDir);

// Reads the build's scene `buildIndex` (not yet live). Its Scene::buildIndex is the list's index.
// Throws SceneError for an index outside the list or a missing or broken file.
std::unique_ptr<Scene> readBuildScene(Engine& engine, int buildIndex);

}  // namespace platform
