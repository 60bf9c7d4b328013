/*
 * Turns the button names queued in the frame's input into presses. At the input phase step passes
 * each name to press, which resolves it through find and leaves the rest to the Button. Nothing is
 * kept between presses, so a name is looked up in the state that the press before it left behind.
 */
#include "platform/ui/ui_service.h"

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace platform {


void UiService::step(Phase phase, float /*dt*/) {
    if (phase != Phase::Input) return;
    for (const std::string& name : engine_.input().presses) press(name);
}

namespace {
Button* buttonWithId(Scene& s, const std::string& id) {
    GameObject* o = s.findById(id);
    return o ? o->getComponent<Button>() : nullptr;
}

// First button bound to `operation`, preferring a pressable one.
void scanBound(Scene& s, const std::string& operation, Button*& firstPressable, Button*& firstAny) {
    for (auto& o : s.objects()) {
        // Lets the second call, over the current scene, return at once when the kept scene already
        // gave a pressable button.
        if (firstPressable) return;
        for (auto& c : o->components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b || b->operation != operation) continue;
            if (!firstAny) firstAny = b;
            if (b->isPressable()) {
                firstPressable = b;
                return;
            }
        }
    }
}
}  // namespace

Button* UiService::find(const std::string& name) const {
    Scene& kept = engine_.persistentScene();
    Scene& scene = engine_.scene();
    // An id match is returned even when that button is hidden, while an object without a Button
    // counts as no match and the search goes on.
    if (Button* b = buttonWithId(kept, name)) return b;
    if (Button* b = buttonWithId(scene, name)) return b;
    Button* pressable = nullptr;
    Button* any = nullptr;
    scanBound(kept, name, pressable, any);
    scanBound(scene, name, pressable, any);
    return pressable ? pressable : any;
}

bool UiService::press(const std::string& name) {
    Button* b = find(name);
    if (!b) {
        engine_.log().warning("press '" + name + "' names no button");
        return false;
    }
    return b->press();
}

}  // namespace platform
