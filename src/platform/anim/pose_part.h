// PosePart: marks a piece of a character's figure (an arm, the head, a spear) with the bone that
// moves it. The client turns it with that bone of the pose file beside the Animator's controller
// (assets/animators/<controller>.pose.json); headless it is only a name. A figure piece carries
// a renderer and nothing that plays: no collider, no agent.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/renderer.h"

namespace platform {

class PosePart : public Component {
    PLATFORM_COMPONENT(PosePart)
public:
    std::string bone;  // a bone of the pose file; empty or unknown: the piece moves with the whole figure
    // Drawn in the colour (and the alpha, so it fades along) of material `colorSlot` of this
    // renderer, where set: a piece takes on the look put on the figure's body. -1 is the main material.
    Renderer* colorFrom = nullptr;
    int colorSlot = -1;
};

}  // namespace platform
