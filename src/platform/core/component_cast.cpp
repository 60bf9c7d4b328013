// The cast cache behind look-ups by type (GameObject::getComponent<T> and its kin,
// Scene::findObjectsOfType<T>): whether a
// component of one class is a T, and the offset of the T inside it, depend on the class alone,
// so each answer is worked out once per thread by dynamic_cast and then read from a table.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// One target's answers by component class: open addressing, kept at most half full.
struct ClassTable {
    struct Entry {
        const std::type_info* type = nullptr;  // null: a free slot
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    std::vector<Entry> slots = std::vector<Entry>(64);
    size_t used = 0;

    Entry* find(const std::type_info* type) {
        const size_t mask = slots.size() - 1;
        for (size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;; i = (i + 1) & mask)
            if (slots[i].type == type || !slots[i].type) return &slots[i];
    }

    void* cast(Component* c, const detail::CastTarget& target) {
        const std::type_info* type = &typeid(*c);
        Entry* e = find(type);
        if (e->type) return e->is ? reinterpret_cast<char*>(c) + e->offset : nullptr;
        void* t = target.cast(c);
        if (2 * (used + 1) > slots.size()) {
            std::vector<Entry> old(slots.size() * 2);
            old.swap(slots);
            for (const Entry& o : old)
                if (o.type) *find(o.type) = o;
            e = find(type);
        }
        *e = {type, t ? static_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
        ++used;
        return t;
    }
};

std::atomic<int> g_slots{0};
// This thread's class tables, by the targets' slots.
thread_local std::vector<std::unique_ptr<ClassTable>> t_tables;

ClassTable& tableOf(const detail::CastTarget& target) {
    int slot = target.slot.load(std::memory_order_relaxed);
    if (slot < 0) {
        const int fresh = g_slots.fetch_add(1, std::memory_order_relaxed);
        slot = target.slot.compare_exchange_strong(slot, fresh, std::memory_order_relaxed) ? fresh : slot;
    }
    if (static_cast<size_t>(slot) >= t_tables.size()) t_tables.resize(static_cast<size_t>(slot) + 1);
    std::unique_ptr<ClassTable>& t = t_tables[static_cast<size_t>(slot)];
    if (!t) t = std::make_unique<ClassTable>();
    return *t;
}

}  // namespace


void* GameObject::findComponent(const detail::CastTarget& target) const {
    ClassTable& t = tableOf(target);
    for (auto& c : components_)
        if (void* found = t.cast(c.get(), target)) return found;
    return nullptr;
}

void GameObject::collectComponents(const detail::CastTarget& target, void* list, void (*add)(void* list, void* found)) const {
    ClassTable& t = tableOf(target);
    for (auto& c : components_)
        if (void* found = t.cast(c.get(), target)) add(list, found);
}

void Scene::collectComponents(const detail::CastTarget& target, bool includeInactive, void* list, void (*add)(void* list, void* found)) const {
    ClassTable& t = tableOf(target);
    // Components first: most objects have none of the type, and the activity walks the parents.
    for (auto& o : objects_) {
        bool checked = includeInactive;
        for (auto& c : o->components())
            if (void* found = t.cast(c.get(), target)) {
                if (!checked && !o->activeInHierarchy()) break;
                checked = true;
                add(list, found);
            }
    }
}

}  // namespace platform
