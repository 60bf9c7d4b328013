/*
 * Counts x down by the frame time on each fadeIN call and writes it into the alpha of one or all
 * materials. Without a renderer the countdown still runs, but nothing is written.
 */
#include "game/enemy/materialFadeOut.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/render/renderer.h"

PLATFORM_REFLECT(materialFadeOut) {
    t.field("multipleMaterial", &materialFadeOut::multipleMaterial)
        .field("startFadingOut", &materialFadeOut::startFadingOut)
        .field("render", &materialFadeOut::render)
        .field("x", &materialFadeOut::x);
    t.operation("fadeIN", &materialFadeOut::fadeIN);
}

void materialFadeOut::Start() { render = gameObject().getComponent<platform::SkinnedMeshRenderer>(); }

void materialFadeOut::fadeIN() {
    if (!startFadingOut) return;
    if (multipleMaterial) {
        if (render)
            for (platform::Material& m : render->materials) m.color.a = x;
        // The last step may pass zero: x = 0.01 less a 0.02 s frame gives -0.01, and the count
        // stops there.
        if (x > 0) x -= platform::deltaTime();
        return;
    }
    if (x > 0) x -= platform::deltaTime();
    if (render) render->material().color.a = x;
}
