// An engine header that includes only its own layer.
#pragma once
#include "platform/core/math.h"
