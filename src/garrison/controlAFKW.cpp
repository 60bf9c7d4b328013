/*
 * Gives controlAFKW an empty field table, so it publishes no fields.
 */
#include "garrison/controlAFKW.h"

PLATFORM_REFLECT(controlAFKW) {}
