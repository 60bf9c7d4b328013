#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {
constexpr int kMaxSlides = 5;
}  // namespace

// Collide-and-slide of one upright capsule over the world's sweeps.
// - The capsule stops `skin` short of what it meets (measured along the surface normal); each
//   sweep reaches a skin further than the motion, so a move that ends just short of a surface
//   keeps the gap too and counts as touching it.
// - Walkable ground (slope within the limit, or a step edge under the foot no higher than
//   stepOffset) stops downward motion without sliding down it; horizontal motion slides up it.
// - A surface too steep to walk acts as a vertical wall for horizontal motion, so it cannot be
//   climbed; a fall onto it slides down it.
struct ControllerSlide {
    PhysicsWorld& world;
    CharacterController& cc;
    float skin;
    float minGroundY;  // cos(slopeLimit): a normal at least this upright is walkable ground
    float halfHeight;  // centre to the bottom of the capsule
    float radius;
    float stepOffset;
    float baseY = 0;   // bottom of the capsule where the move began: step heights count from it
    bool hit = false;
    bool grounded = false;

    // A contact on the lower cap that is an edge of walkable ground (a kerb, a step) no higher
    // than stepOffset: the contact normal is the cap's own, so look at the surface just beyond.
    bool walkableEdge(const SweepHit& h, Vec3 centre) {
        const float bottom = centre.y - halfHeight;
        if (h.point.y > bottom + radius - 1e-3f || h.point.y - baseY > stepOffset + 1e-3f) return false;
        const Vec3 out = Vec3{h.point.x - centre.x, 0, h.point.z - centre.z}.normalized();
        if (out.lengthSquared() == 0) return false;
        const Vec3 probe = h.point + out * 0.02f;
        const SweepHit ground = world.ray(cc, probe + Vec3{0, 0.05f, 0}, probe - Vec3{0, 0.1f, 0});
        return ground.hit && ground.normal.y >= minGroundY;
    }

    bool walkable(const SweepHit& h, Vec3 centre) { return h.normal.y >= minGroundY || walkableEdge(h, centre); }

    // `noClimb`: steep surfaces are walls. `blocked` is set when a steep surface stops the motion.
    Vec3 slide(Vec3 pos, Vec3 motion, bool noClimb, bool* blocked) {
        Vec3 planes[kMaxSlides];
        int planeCount = 0;
        Vec3 remaining = motion;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = remaining.length();
            if (len < 1e-6f) break;
            const Vec3 dir = remaining / len;
            const float reach = len + skin;
            const SweepHit h = world.sweep(cc, pos, pos + dir * reach);
            if (!h.hit) {
                pos += remaining;
                break;
            }
            hit = true;
            const bool ground = walkable(h, pos + dir * (h.fraction * reach));
            const float approach = std::max(-dot(dir, h.normal), 1e-4f);  // cosine against the surface
            // Coming down onto ground closer than the skin (after topping an edge) lifts back to it.
            const float least = ground && dir.y < 0 ? -skin : 0.0f;
            const float travel = std::clamp(h.fraction * reach - skin / approach, least, len);
            pos += dir * travel;
            Vec3 n = h.normal;
            Vec3 rest = remaining - dir * std::max(travel, 0.0f);
            if (ground) {
                grounded = true;
                rest.y = std::max(rest.y, 0.0f);  // standing: no sliding down
            } else {
                if (blocked) *blocked = true;
                if (noClimb && n.y > 0) {
                    const Vec3 flat = Vec3{n.x, 0, n.z}.normalized();
                    if (flat.lengthSquared() > 0) n = flat;
                }
            }
            rest -= n * dot(rest, n);
            // Wedged between two surfaces: go along their crease.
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

    // A step the foot cannot top by sliding: lift by up to stepOffset, look far enough ahead for
    // the foot to be over the step, and settle there onto walkable ground no higher than stepOffset.
    // The move itself then goes at the lifted height and comes down onto the step.
    bool stepUp(Vec3 start, Vec3 motion, Vec3& out) {
        const Vec3 lifted = slide(start, {0, stepOffset, 0}, false, nullptr);
        const float climbed = lifted.y - start.y;
        const Vec3 side{motion.x, 0, motion.z};
        const float sideLen = side.length();
        if (climbed <= 1e-4f || sideLen < 1e-6f) return false;
        const float lookAhead = std::max(sideLen, radius + skin);
        const Vec3 ahead = slide(lifted, side * (lookAhead / sideLen), true, nullptr);
        const float drop = climbed + skin;
        SweepHit h = world.sweep(cc, ahead, ahead - Vec3{0, drop, 0});
        if (!h.hit) return false;
        // The skin above the step counts: a step within a skin of the lifted foot is still higher.
        const Vec3 landing = ahead - Vec3{0, h.fraction * drop - skin, 0};
        const float rise = landing.y - start.y;
        if (rise <= 1e-3f || rise > stepOffset + 1e-3f || !walkable(h, landing)) return false;
        const Vec3 moved = sideLen >= lookAhead ? ahead : slide(lifted, side, true, nullptr);
        const float down = std::max(0.0f, moved.y - (start.y + rise));
        h = world.sweep(cc, moved, moved - Vec3{0, down + skin, 0});
        out = moved - Vec3{0, h.hit ? std::clamp(h.fraction * (down + skin) - skin, 0.0f, down) : down, 0};
        hit = grounded = true;
        return true;
    }
};

namespace {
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
    const Vec3 s = transform().localScale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    ControllerSlide settings{*world,
                          *this,
                          std::max(0.0f, skinWidth),
                          std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad),
                          std::max(height * std::fabs(s.y), 2 * r) / 2,
                          r,
                          std::max(0.0f, stepOffset)};
    const Vec3 start = world->controllerCenter(*this);
    settings.baseY = start.y - settings.halfHeight - settings.skin;  // the ground it hovers over

    ControllerSlide plain = settings;
    bool blocked = false;
    Vec3 end = plain.slide(start, motion, motion.y >= -1e-6f, &blocked);
    bool touched = plain.hit, grounded = plain.grounded;
    const bool horizontal = motion.x * motion.x + motion.z * motion.z > 1e-12f;
    if (blocked && horizontal && settings.stepOffset > 0) {
        ControllerSlide step = settings;
        Vec3 stepped;
        if (step.stepUp(start, motion, stepped) &&
            horizontalDistance(stepped, start) > horizontalDistance(end, start) + 1e-4f) {
            end = stepped;
            touched = step.hit;
            grounded = step.grounded;
        }
    }
    world->placeController(*this, end);
    grounded_ = grounded;
    return touched;
}

PLATFORM_REFLECT(CharacterController) {
    t.inherit<Collider>()
        .field("radius", &CharacterController::radius).range(0, kMaxShapeSize)
        .field("height", &CharacterController::height).range(0, kMaxShapeSize)
        .field("skinWidth", &CharacterController::skinWidth).range(0, kMaxShapeSize)
        .field("stepOffset", &CharacterController::stepOffset).range(0, kMaxShapeSize)
        .field("slopeLimit", &CharacterController::slopeLimit).range(0, 180);
}

}  // namespace platform
