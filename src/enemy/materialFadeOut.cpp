/*
 * Registers the fade's material and renderer fields, its start flag and `x` for reflection.
 */
#include "enemy/materialFadeOut.h"

#include "platform/render/renderer.h"

PLATFORM_REFLECT(materialFadeOut) {
    t.field("multipleMaterial", &materialFadeOut::multipleMaterial)
        .field("startFadingOut", &materialFadeOut::startFadingOut)
        .field("render", &materialFadeOut::render)
        .field("x", &materialFadeOut::x);
}
