// The scene contract of a level: what the components need from a level scene that no step checks
// at run time (references, list lengths, names looked up by name, the seats of the boat, ...).
// The tables are in scene_contract.cpp; a gameplay component adds its rows there.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace scene_contract {

// One line per breach, e.g. "managers: GameManager.coinText: missing reference"; empty when the
// scene holds everything. `firstScene` adds what only the build's first scene must have.
std::vector<std::string> check(const platform::Scene& scene, bool firstScene);

}  // namespace scene_contract
