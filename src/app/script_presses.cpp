#include "app/script_presses.h"

#include <memory>
#include <ostream>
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

void addButtonNames(const platform::Scene& scene, std::set<std::string>& names) {
    for (const auto& o : scene.objects())
        for (platform::Button* b : o->getComponents<platform::Button>()) {
            if (!o->id.empty()) names.insert(o->id);
            if (!b->operation.empty()) names.insert(b->operation);
        }
}

}  // namespace

bool scriptPressesNameButtons(platform::Engine& engine, const platform::Scene& start, const platform::InputScript& script,
                              std::ostream& err) {
    const auto presses = script.presses();
    if (presses.empty()) return true;
    std::set<std::string> names;
    addButtonNames(start, names);
    addButtonNames(engine.persistentScene(), names);
    int builds = 0;
    try {
        builds = static_cast<int>(platform::readBuildList(engine.assetRoot()).size());
    } catch (const std::exception&) {
        // No build list: only the start scene's buttons count.
    }
    for (int i = 0; i < builds; ++i) {
        try {
            std::unique_ptr<platform::Scene> s = platform::readBuildScene(engine, i);
            addButtonNames(*s, names);
        } catch (const std::exception&) {
            // A broken build scene is reported when it is loaded; it names no buttons here.
        }
    }
    for (const auto& p : presses)
        if (!names.count(p.name)) {
            err << script.file() << ": entry " << p.entry << ": press '" << p.name
                << "' names no button of the game's scenes (an object id or a button's operation)\n";
            return false;
        }
    return true;
}

}  // namespace app
