/*
 * Holds the parts of Component that rely on its GameObject or its type information. Changes of the
 * enabled flag are reported to the owner, and operations are found by name through reflection.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/idle_marks.h"
#include "platform/core/type_builder.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::typeName() const { return type().name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Must be read before the flag changes, so the owner can compare old and new state: on an
    // inactive object both are false.
    bool was = isActiveAndEnabled();
    enabled_ = on;
    owner_->componentEnabledChanged(*this, was);
}

// A component without an owner counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// The base callbacks do nothing: each marks the component as lacking it, so it is not called again.
void Component::Update() { IdleMarks::set(*this, IdleMarks::Update); }
void Component::LateUpdate() { IdleMarks::set(*this, IdleMarks::LateUpdate); }
void Component::OnTriggerEnter(Collider&) { IdleMarks::set(*this, IdleMarks::TriggerEnter); }
void Component::OnTriggerStay(Collider&) { IdleMarks::set(*this, IdleMarks::TriggerStay); }
void Component::OnTriggerExit(Collider&) { IdleMarks::set(*this, IdleMarks::TriggerExit); }

bool Component::invoke(const std::string& operation) {
    // A null result means the type has no such operation; that is reported as false, not as an
    // error.
    const OperationInfo* op = type().operation(operation);
    if (!op) return false;
    op->call(*this);
    return true;
}

}  // namespace platform
