// The scene contract of a level: what the components need from a level scene that no step checks
// at run time (counts, names looked up by name, the seats of the boat, ...). The references and
// list lengths a level must fill come from the components' own tables (`.required()` in their
// reflect hooks, which the loader also checks in the build's scenes); the rest of the tables are
// in scene_contract.cpp, where a gameplay component adds rows for what no field can say.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace scene_contract {

// One line per breach, e.g. "name 'Player': 2 active objects (hero, decoy), expected 1" or, for a
// required field, "object 'managers': component 'GameManager': field 'coinText': required, but
// missing"; empty when the scene holds everything. `firstScene` adds what only the build's first
// scene must have.
std::vector<std::string> check(const platform::Scene& scene, bool firstScene);

}  // namespace scene_contract
