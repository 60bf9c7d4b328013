#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::typeName() const { return type().name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    bool was = isActiveAndEnabled();
    enabled_ = on;
    owner_->componentEnabledChanged(*this, was);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

bool Component::invoke(const std::string& operation) {
    const OperationInfo* op = type().operation(operation);
    if (!op) return false;
    op->call(*this);
    return true;
}

}  // namespace platform
