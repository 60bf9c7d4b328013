/*
 * Registers PosePart's fields for reflection and gives colorSlot the range -1 to 64.
 */
#include "platform/anim/pose_part.h"
#include "platform/core/type_builder.h"

namespace platform {

PLATFORM_REFLECT(PosePart) {
    t.field("bone", &PosePart::bone);
    t.field("colorFrom", &PosePart::colorFrom);
    t.field("colorSlot", &PosePart::colorSlot).range(-1, 64);
}

}  // namespace platform
