#include "platform/anim/pose_part.h"

namespace platform {

PLATFORM_REFLECT(PosePart) { t.field("bone", &PosePart::bone); }

}  // namespace platform
