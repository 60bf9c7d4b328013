#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

constexpr int kMaxSlides = 5;

// Collide-and-slide of one capsule over the world's sweeps. The capsule stops `skin` short of what
// it meets (measured along the motion) and the rest of the motion slides along the surface.
// A contact that the move only comes within `skin` of counts as a hit (it touches).
struct Slider {
    PhysicsWorld& world;
    CharacterController& cc;
    float skin;
    float minGroundY;  // cos(slopeLimit): a normal at least this upright is walkable ground
    bool hit = false;
    bool grounded = false;

    // `noClimb`: a surface too steep to walk acts as a vertical wall, so a push cannot climb it.
    // `blocked` is set when a surface too steep to walk stops the motion.
    Vec3 slide(Vec3 pos, Vec3 motion, bool noClimb, bool* blocked) {
        Vec3 planes[kMaxSlides];
        int planeCount = 0;
        Vec3 remaining = motion;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = remaining.length();
            if (len < 1e-6f) break;
            const Vec3 dir = remaining / len;
            // Sweep a skin further than the motion, so that a move ending just short of a
            // surface still keeps the gap.
            const float reach = len + skin;
            const SweepHit h = world.sweep(cc, pos, pos + dir * reach);
            if (!h.hit) {
                pos += remaining;
                break;
            }
            hit = true;
            const float travel = std::clamp(h.fraction * reach - skin, 0.0f, len);
            pos += dir * travel;
            Vec3 n = h.normal;
            const bool walkable = n.y >= minGroundY;
            if (walkable) grounded = true;
            if (!walkable && blocked) *blocked = true;
            if (!walkable && noClimb && n.y > 0) {
                Vec3 flat = Vec3{n.x, 0, n.z}.normalized();
                if (flat.lengthSquared() > 0) n = flat;
            }
            Vec3 rest = remaining - dir * travel;
            rest -= n * dot(rest, n);
            // Wedged between two surfaces: go along their crease, or stop.
            for (int p = 0; p < planeCount; ++p) {
                if (dot(rest, planes[p]) >= -1e-6f) continue;
                const Vec3 crease = cross(planes[p], n).normalized();
                rest = crease * dot(rest, crease);
                break;
            }
            planes[planeCount++] = n;
            if (dot(rest, motion) <= 0) break;  // never turn back against the push
            remaining = rest;
        }
        return pos;
    }

    // Climbing a step: lift by up to `stepOffset`, slide, then settle onto walkable ground.
    bool stepUp(Vec3 start, Vec3 motion, float stepOffset, Vec3& out) {
        const Vec3 lifted = slide(start, {0, stepOffset, 0}, false, nullptr);
        const float climbed = lifted.y - start.y;
        if (climbed <= 1e-4f) return false;
        const Vec3 moved = slide(lifted, {motion.x, 0, motion.z}, true, nullptr);
        const float drop = climbed - std::min(motion.y, 0.0f) + skin;
        const SweepHit h = world.sweep(cc, moved, moved - Vec3{0, drop, 0});
        if (!h.hit || h.normal.y < minGroundY) return false;
        out = moved - Vec3{0, std::max(0.0f, h.fraction * drop - skin), 0};
        hit = grounded = true;
        return true;
    }
};

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

bool CharacterController::move(Vec3 motion) {
    if (!isActiveAndEnabled()) return false;
    PhysicsWorld* world = gameObject().engine().get<PhysicsWorld>();
    if (!world) {
        transform().setPosition(transform().position() + motion);
        return false;
    }
    PhysicsWorld::ServiceTimer timer(*world);
    const float skin = std::max(0.0f, skinWidth);
    const float minGroundY = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const Vec3 start = world->controllerCenter(*this);

    Slider plain{*world, *this, skin, minGroundY};
    bool blocked = false;
    Vec3 end = plain.slide(start, motion, motion.y >= -1e-6f, &blocked);
    bool hitSomething = plain.hit, grounded = plain.grounded;
    const bool horizontal = motion.x * motion.x + motion.z * motion.z > 1e-12f;
    if (blocked && horizontal && stepOffset > 0) {
        Slider step{*world, *this, skin, minGroundY};
        Vec3 stepped;
        if (step.stepUp(start, motion, stepOffset, stepped) &&
            horizontalDistance(stepped, start) > horizontalDistance(end, start) + 1e-4f) {
            end = stepped;
            hitSomething = step.hit;
            grounded = step.grounded;
        }
    }
    world->placeController(*this, end);
    grounded_ = grounded;
    return hitSomething;
}

PLATFORM_REFLECT(CharacterController) {
    t.inherit<Collider>()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit);
}

}  // namespace platform
