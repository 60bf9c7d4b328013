// Build list: the scenes of the build by index
// (<assetDirectory()>/scenes/scenes.json = ["level1.json", "level2.json", "level3.json"]).
// Every engine gets a scene factory that loads these files for Engine::loadScene(index).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace platform {

struct EngineConfig;
class Engine;
class Scene;

// Scene file names of the build list, in index order. A failure naming the file when the list is
// missing or not a list of file names.
Result<std::vector<std::string>> readBuildList(const std::string& assetDir);

// Reads the build's scene `buildIndex` (not yet live). Its Scene::buildIndex is the list's index.
// Fails with one line for an index outside the list, a list whose length is not the engine's
// EngineConfig::buildListLength (when set), or a missing or broken file.
Result<std::unique_ptr<Scene>> readBuildScene(Engine& engine, int buildIndex);

}  // namespace platform
