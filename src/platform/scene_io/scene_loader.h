// Scene loader: scene files and prefabs (JSON) into scenes of an engine.
// "read" gives a scene that is not live yet (no lifecycle calls); "load" also makes it current.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/json_text.h"
#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace platform {

class Engine;
class Scene;

// Reads the scene file at `path`. Prefabs come from <asset directory>/prefabs (see build_list.h).
// A file that cannot be used gives a failure whose message is one line naming the file, the object
// id and the field, e.g. "tests/scenes/bad/typo.json: object 'hero': component 'Rotator': unknown
// field 'sped'", and whose source() is the file the offending value came from; nothing of a broken
// file reaches the engine.
Result<std::unique_ptr<Scene>> readSceneFile(Engine& engine, const std::string& path);
// Same from JSON text; `sourceName` stands for the file in messages.
Result<std::unique_ptr<Scene>> readSceneText(Engine& engine, const std::string& text, const std::string& sourceName);
Result<std::unique_ptr<Scene>> readSceneJson(Engine& engine, const json& doc, const std::string& sourceName);

// readSceneFile, then Engine::loadSceneNow (Awake/OnEnable of the active objects).
Status loadSceneFile(Engine& engine, const std::string& path);

// The fields marked required (TypeBuilder::required) that a read scene leaves missing, one line
// each: "object 'hero': component 'movePlayer': field 'Joystick': required, but missing", or for a
// list of a set length "...: field 'Level': 2 entries, expected 3". Empty when none is.
std::vector<std::string> missingRequiredFields(const Scene& scene);
// Fails (Fault::Invalid) with "<file>: <the first of missingRequiredFields>" when there is one.
// The build's scenes (readBuildScene) and the level generator's output are checked so; a scene
// read alone (a test's, --scene) is not.
Status checkRequiredFields(const Scene& scene, const std::string& file);

// Parses JSON text with comments allowed; a syntax error fails with
// "<sourceName>: invalid JSON at line L, column C: <what the parser says>".
Result<json> parseJsonText(const std::string& text, const std::string& sourceName);
// The largest text file readTextFile takes (scenes, prefabs, meshes, input scripts).
constexpr size_t kTextFileLimit = size_t{64} << 20;
// Reads a whole regular file of at most kTextFileLimit bytes; a missing or unreadable file, a
// directory, a FIFO or a device fails with "<path>: <reason>".
Result<std::string> readTextFile(const std::string& path);

}  // namespace platform

// ---- File shapes ----
//
// Scene file:
//   { "buildIndex": 0,                          // optional, -1 when left out
//     "layers": ["Default", "Player", "Army"],   // optional; index = position; at most 32; default ["Default"]
//     "ignoreLayers": [["Player", "Army"]],       // optional; pairs that never touch
//     "objects": [ OBJECT or INSTANCE, ... ] }
//
// OBJECT:
//   { "id": "hero",                  // required, unique in the scene, no '#' (dumps use "id#Type")
//     "name": "Player",              // default: the id
//     "tag": "Player",               // default "Untagged"
//     "layer": "Player",             // a name from "layers"; default layer 0
//     "active": true,                // activeSelf, default true
//     "parent": "world",             // an id or null (default); any order in the file works
//     "transform": { "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z] },   // local; each optional
//     "components": [ { "type": "Rotator", "enabled": true, "fields": { "speed": 90 } } ] }
// Unknown keys are errors (they are nearly always typos). Fields left out keep their defaults.
// Loading runs in passes: create every object and its components in file order, parent them
// (children keep file order), then read the fields, so references may point anywhere in the file.
//
// INSTANCE of a prefab:
//   { "prefab": "warrior", "id": "w07", "parent": "pool", "overrides": { ... } }
// The prefab is <asset directory>/prefabs/warrior.json = { "objects": [ OBJECT or INSTANCE, ... ] }
// with exactly one root (an object whose parent is null). In the instance the root's id becomes
// "w07" and every other inner id "aura" becomes "w07/aura" (instances nest: "w07/legs/foot").
// References inside the prefab to its own ids are re-targeted to the instance; a reference to an
// id the prefab does not define is left as it stands and so points into the scene that uses it.
// The instance's "parent" becomes the root's parent.
//
// "overrides" is keyed by the inner id as written in the prefab ("" or the root's own inner id
// means the root; "legs/foot" reaches into a nested instance). Each value may hold:
//   { "name": ..., "tag": ..., "layer": ..., "active": ...,
//     "transform": { "position": [...] },                // replaces only the keys given
//     "components": { "Rotator": { "enabled": false, "fields": { "speed": 45 } } } }
// A component is matched by type name (the first of that type on the object); fields given
// replace the prefab's values one by one, the rest stay. Overrides cannot add or remove objects
// or components. Their references are written in the scene's ids ("w07/aura"), not re-targeted.
//
// Errors name the file the offending value came from: a prefab's own values name the prefab
// file, overrides name the scene file.
