/*
 * Copies the length of the stick direction to the animator each frame. If this Update runs before
 * movePlayer's, the value is the one from the previous frame.
 */
#include "game/player/controlPlayerAnimation.h"

#include "platform/anim/animator.h"
#include "platform/core/type_builder.h"
#include "game/player/movePlayer.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(controlPlayerAnimation) {
    t.field("Animation", &controlPlayerAnimation::Animation).required()
        .field("movePlayer", &controlPlayerAnimation::movePlayer);
    t.operation("characterAnimation", &controlPlayerAnimation::characterAnimation);
}

// The leading :: names the class, since the member of the same name hides it here.
void controlPlayerAnimation::Start() { movePlayer = gameObject().getComponent<::movePlayer>(); }

void controlPlayerAnimation::Update() { characterAnimation(); }

void controlPlayerAnimation::characterAnimation() {
    if (!Animation || !movePlayer) return;
    Animation->setFloat(vocab::param::speed, movePlayer->direction.length());
}
