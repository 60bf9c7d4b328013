// PosePart: marks a piece of a character's figure (an arm, the head, a spear) with the bone that
// moves it. The client turns it with that bone of the pose file beside the Animator's controller
// (assets/animators/<controller>.pose.json); headless it is only a name. A figure piece carries
// a renderer and nothing that plays: no collider, no agent.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

class PosePart : public Component {
    PLATFORM_COMPONENT(PosePart)
public:
    std::string bone;  // a bone of the pose file; empty or unknown: the piece moves with the whole figure
};

}  // namespace platform
