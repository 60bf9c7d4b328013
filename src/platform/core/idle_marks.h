// Idle marks: the frame loop's record of the callbacks a component lacks. The base versions of
// Update, LateUpdate and the trigger callbacks do nothing but set their mark, the first time they
// run; callers of a callback for many components (the update passes, the contact dispatch) skip
// a marked component from then on, and an object whose components are all marked. For the frame
// loop and those callers only; components never need it.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace platform {

struct IdleMarks {
    // One bit per callback, in Component::idle_ and GameObject::idle_.
    static constexpr unsigned char Update = 1, LateUpdate = 2, TriggerEnter = 4, TriggerStay = 8, TriggerExit = 16;

    static bool has(const Component& c, unsigned char callback) { return (c.idle_ & callback) != 0; }
    static void set(Component& c, unsigned char callback) { c.idle_ |= callback; }

    // Grows with every component added and every object found idle: the update passes rebuild
    // their lists of objects when it moved.
    static inline uint64_t changes = 0;
};

}  // namespace platform
