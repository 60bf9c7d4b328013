/*
 * Registers the type with an empty field list, having no data.
 */
#include "game/garrison/controlAFKW.h"

#include "platform/core/type_builder.h"

PLATFORM_REFLECT(controlAFKW) {}
