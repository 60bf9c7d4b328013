/*
 * Runs a coin from burst to pick-up. Showing the object detaches it and throws it upwards, ground
 * contact pins it where it landed, and PE swaps the model for the effect.
 */
#include "game/enemy/coin.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(coin) {
    t.field("coinValue", &coin::coinValue)
        .field("position", &coin::position)
        .field("force", &coin::force)
        .field("particalEffect", &coin::particalEffect).required()
        .field("GFX", &coin::GFX).required()
        .field("rb", &coin::rb);
    t.operation("PE", &coin::PE);
}

// Looked up here rather than at the first frame, because OnEnable already needs the body for its
// impulse.
void coin::Awake() { rb = gameObject().getComponent<platform::Rigidbody>(); }

void coin::OnEnable() {
    // A root from now on, so hiding the defender later does not hide the coin.
    transform().setParent(nullptr, true);
    platform::Random& random = gameObject().engine().random();
    const float a = random.rangeFloat(-force, force);
    // Starting at 1 keeps the throw upward: with force 2, the upward part is 3 to 6 and each
    // sideways part at most 2.
    const float b = random.rangeFloat(1, force);
    const float c = random.rangeFloat(-force, force);
    if (rb) rb->addImpulse({a, 3 * b, c});
}

void coin::OnCollisionEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag(vocab::tag::Ground) || !rb) return;
    rb->isKinematic = true;
    rb->useGravity = false;
    if (platform::Collider* col = ownCollider()) col->isTrigger = true;
}

void coin::PE() {
    // Switched off because the object stays active for its effect and would otherwise still
    // register contacts.
    if (platform::Collider* col = ownCollider()) col->setEnabled(false);
    if (particalEffect) particalEffect->setActive(true);
    if (GFX) GFX->setActive(false);
}

platform::Collider* coin::ownCollider() const { return gameObject().getComponent<platform::Collider>(); }
