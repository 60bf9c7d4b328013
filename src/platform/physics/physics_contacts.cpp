// The physics world's contact reports: touching pairs read from Bullet's manifolds after a
// step, diffed against the previous step, and delivered to the components of both objects.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

#include "platform/core/idle_marks.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// A manifold outlives the overlap while the broadphase keeps its pair (leaves are padded ahead of
// moving bodies), and a point that went deep through a trigger is never refreshed away; bodies
// whose bounds no longer meet are not touching, whatever the manifold still holds.
bool boundsMeet(const btCollisionObject* a, const btCollisionObject* b) {
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    return pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

// Orders contacts by pair, dropping repeats. A step's contacts come in Bullet's manifold order;
// a radix pass per byte that varies between their keys (two or three for the ids a scene reaches)
// costs a fraction of a comparison sort of a few hundred contacts.
void sortPairs(std::vector<Contact>& list, std::vector<Contact>& spare) {
    if (list.size() < 48) {
        std::sort(list.begin(), list.end());
    } else {
        const size_t n = list.size();
        uint64_t varies = 0;
        for (const Contact& c : list) varies |= c.pair ^ list.front().pair;
        spare.resize(n, list.front());
        Contact* from = list.data();
        Contact* to = spare.data();
        for (int shift = 0; shift < 64; shift += 8) {
            if (!(varies >> shift & 0xff)) continue;
            size_t start[257] = {};
            for (size_t i = 0; i < n; ++i) ++start[(from[i].pair >> shift & 0xff) + 1];
            for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
            for (size_t i = 0; i < n; ++i) to[start[from[i].pair >> shift & 0xff]++] = from[i];
            std::swap(from, to);
        }
        if (from != list.data()) std::copy(from, from + n, list.data());  // each list keeps its own buffer
    }
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

void PhysicsWorld::Impl::collectContacts() {
    current.clear();
    currentCollisions.clear();
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        bool touching = false;
        for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0;
        if (!touching || !boundsMeet(m->getBody0(), m->getBody1())) continue;
        PhysicsBody* a = bodyOf(m->getBody0());
        PhysicsBody* b = bodyOf(m->getBody1());
        if (!a || !b || &a->collider->gameObject() == &b->collider->gameObject()) continue;
        if (a->id > b->id) std::swap(a, b);
        const Contact c{a->id, b->id, a->collider, b->collider};
        if (a->config.trigger || b->config.trigger) {
            if (a->config.mode != BodyMode::Static || b->config.mode != BodyMode::Static) current.push_back(c);
        } else if (a->config.mode == BodyMode::Dynamic || b->config.mode == BodyMode::Dynamic) {
            currentCollisions.push_back(c);
        }
    }
    sortPairs(current, sortSpare);
    sortPairs(currentCollisions, sortSpare);
}

void PhysicsWorld::Impl::report() {
    exited.clear();
    entered.clear();
    stayed.clear();
    struck.clear();
    std::set_difference(triggers.begin(), triggers.end(), current.begin(), current.end(), std::back_inserter(exited));
    std::set_difference(current.begin(), current.end(), triggers.begin(), triggers.end(), std::back_inserter(entered));
    std::set_intersection(current.begin(), current.end(), triggers.begin(), triggers.end(), std::back_inserter(stayed));
    std::set_difference(currentCollisions.begin(), currentCollisions.end(), collisions.begin(), collisions.end(),
                        std::back_inserter(struck));
    triggers.swap(current);
    collisions.swap(currentCollisions);

    // Callbacks may disable colliders, move objects or switch flags; that is picked up at the
    // next step. An unload from inside a callback ends the report: its colliders are gone.
    const uint64_t epoch = sceneEpoch;
    for (const Contact& c : exited)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerExit, true);
    for (const Contact& c : entered)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerEnter, false);
    for (const Contact& c : stayed)
        if (epoch == sceneEpoch) deliver(c, &Component::OnTriggerStay, false);
    for (const Contact& c : struck)
        if (epoch == sceneEpoch) deliver(c, &Component::OnCollisionEnter, false);
}

void PhysicsWorld::Impl::deliver(const Contact& c, void (Component::*callback)(Collider&), bool exit) {
    auto registered = [](const Collider* col, uint32_t id) { return col->body_ && col->body_->id == id; };
    // Enter and stay need both colliders still in the world; an exit goes to whichever side
    // is still active and enabled.
    if (!exit && (!registered(c.a, c.idA()) || !registered(c.b, c.idB()))) return;
    const uint64_t epoch = sceneEpoch;
    // Components found without this callback of their own are passed over, and a body remembers
    // which they are, so an object without any listener costs no visit to its components.
    const int slot = callback == &Component::OnTriggerEnter ? 0 : callback == &Component::OnTriggerStay ? 1 : 2;
    const unsigned char idle = callback == &Component::OnTriggerStay    ? IdleMarks::TriggerStay
                               : callback == &Component::OnTriggerEnter ? IdleMarks::TriggerEnter
                               : callback == &Component::OnTriggerExit  ? IdleMarks::TriggerExit
                                                                        : 0;
    auto sendTo = [&](Collider& self, Collider& other, uint32_t id) {
        if (exit && !self.isActiveAndEnabled()) return;
        const auto& comps = self.gameObject().components();
        uint64_t spare = 0;
        uint64_t* known = idle && registered(&self, id) ? &self.body_->quiet[slot] : &spare;
        if (const size_t n = comps.size(); n < 64 && *known == (uint64_t{1} << n) - 1) return;
        for (size_t i = 0; i < comps.size(); ++i) {
            const uint64_t bit = i < 64 ? uint64_t{1} << i : 0;
            if (*known & bit) continue;
            Component* comp = comps[i].get();
            if (!IdleMarks::has(*comp, idle) && comp->isActiveAndEnabled()) {
                (comp->*callback)(other);
                if (epoch != sceneEpoch) return;
                if (!registered(&self, id)) known = &spare;  // the call took this collider out
            }
            if (IdleMarks::has(*comp, idle)) *known |= bit;
        }
    };
    sendTo(*c.a, *c.b, c.idA());
    if (epoch == sceneEpoch) sendTo(*c.b, *c.a, c.idB());
}

}  // namespace platform
