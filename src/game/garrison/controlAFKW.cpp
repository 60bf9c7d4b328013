#include "game/garrison/controlAFKW.h"

PLATFORM_REFLECT(controlAFKW) {}
