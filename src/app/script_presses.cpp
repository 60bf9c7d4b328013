/*
 * Collects the names buttons go by in the start scene, the persistent scene and the readable build
 * scenes, then looks up each press in that set. The first unknown name ends the check with a
 * failure.
 */
#include "app/script_presses.h"

#include <memory>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/input_script.h"
#include "platform/ui/widgets.h"

namespace app {

namespace {

// A button adds up to two names, its object's id and its operation. Blank ones are left out, so a
// press with an empty name cannot match a button that lacks one.
void addButtonNames(const platform::Scene& scene, std::set<std::string>& names) {
    for (const auto& o : scene.objects())
        for (platform::Button* b : o->getComponents<platform::Button>()) {
            if (!o->id.empty()) names.insert(o->id);
            if (!b->operation.empty()) names.insert(b->operation);
        }
}

}  // namespace

platform::Status scriptPressesNameButtons(platform::Engine& engine, const platform::Scene& start, const platform::InputScript& script) {
    const auto presses = script.presses();
    // Returns early so that a script without presses does not cost reading every build scene.
    if (presses.empty()) return {};
    // A set, since the same name may occur in several scenes.
    std::set<std::string> names;
    addButtonNames(start, names);
    addButtonNames(engine.persistentScene(), names);
    // No build list: only the start scene's buttons count.
    const auto list = platform::readBuildList(engine.assetRoot());
    const int builds = list ? static_cast<int>(list->size()) : 0;
    for (int i = 0; i < builds; ++i)
        // A broken build scene is reported when it is loaded; it names no buttons here.
        if (const auto s = platform::readBuildScene(engine, i)) addButtonNames(**s, names);
    for (const auto& p : presses)
        if (!names.count(p.name))
            return platform::Status::failure(platform::Fault::Invalid, script.file(),
                                             script.file() + ": entry " + std::to_string(p.entry) + ": press '" + p.name +
                                                 "' names no button of the game's scenes (an object id or a button's operation)");
    return {};
}

}  // namespace app
