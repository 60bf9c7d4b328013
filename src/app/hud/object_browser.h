// The engineers' inspector (F1): the object tree of the running scene and, for the selected
// object, every reflected field of its components, live and read-only.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace app {

// A field's value as the inspector shows it: floats with three significant digits (0.1f shows as
// 0.1, not 0.100000001), vectors and lists in brackets, cut short past `limit` characters.
std::string fieldText(const platform::json& value, size_t limit = 400);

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
