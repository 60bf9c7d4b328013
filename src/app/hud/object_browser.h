// The engineers' inspector (F1): the object tree of the running scene and, for the selected
// object, every reflected field of its components, live and read-only.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace app {

class Inspector {
public:
    bool open = false;
    // Draws the window for the current ImGui frame (nothing while closed).
    void draw(platform::Engine& engine);

private:
    void tree(platform::GameObject& o);
    const platform::GameObject* selected_ = nullptr;
    const platform::Scene* scene_ = nullptr;
};

}  // namespace app
