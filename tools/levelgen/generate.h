// Level generator: layout files (assets/levels/levelN.json) into level scenes
// (assets/scenes/levelN.json) and the island meshes they name (assets/meshes/levelN/...).
#pragma once

#include <string>
#include <vector>

#include "levelgen/level.h"
#include "platform/core/status.h"

namespace levelgen {

// One file to write, its path relative to the asset directory ("scenes/level1.json").
struct OutputFile {
    std::string path;
    std::string text;
    bool operator==(const OutputFile&) const = default;
};

// Generates the level of the layout file at `layoutPath` as scenes/<sceneName> plus its meshes.
// The scene is read back through the scene loader (prefabs from `assetDir`, meshes from this run),
// so an unknown type or field or a dangling reference fails here with the loader's one-line
// message. A bad layout fails with one line naming the file and the key path.
platform::Result<std::vector<OutputFile>> generateLevel(const std::string& layoutPath, const std::string& sceneName,
                                                        const std::string& assetDir);

// Every layout file <assetDir>/levels/*.json, in name order; levelN.json gives scenes/levelN.json.
platform::Result<std::vector<OutputFile>> generateAll(const std::string& assetDir);

// The layouts make the build's level scenes: as many layout files as the game plays level scenes
// (LevelManager::kLevelScenes), and the build list (scenes/scenes.json) names their scenes in
// order. A failure of one line otherwise: a level the game would never load.
platform::Status checkLevelCount(const std::string& assetDir);

// Files under <assetDir> that differ from `files` (missing, other bytes), and generated mesh files
// that no level makes any more; one line each. Empty when everything is up to date.
std::vector<std::string> staleFiles(const std::vector<OutputFile>& files, const std::string& assetDir);

// Writes the files (folders made as needed). A failure names the first file it cannot write.
platform::Status writeFiles(const std::vector<OutputFile>& files, const std::string& assetDir);

// The house layout for generated JSON: two-space indents, a value on one line when it fits in
// 100 columns, numbers in their shortest exact form; the same document always gives the same bytes.
std::string formatJson(const json& doc);

}  // namespace levelgen
