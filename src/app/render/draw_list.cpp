#include "app/render/draw_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace app {

using platform::Color;
using platform::GameObject;
using platform::Quat;
using platform::Vec3;

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool isSeaName(const std::string& name) {
    std::string n = lower(name);
    return has(n, "sea") || has(n, "water") || has(n, "ocean");
}

// A colour for a collider drawn in place of a renderer, by what the object is.
Color fallbackColour(const GameObject& o) {
    if (o.tag == "Player") return {0.2f, 0.45f, 0.95f, 1};
    if (o.tag == "Boat") return {0.55f, 0.35f, 0.2f, 1};
    if (o.tag == "Ground") return {0.55f, 0.75f, 0.35f, 1};
    return {0.7f, 0.7f, 0.7f, 1};
}

// Deterministic noise in [0, 1) for particle i of an effect.
float noise(unsigned i, unsigned salt) {
    unsigned h = i * 2654435761u ^ (salt + 0x9e3779b9u + (i << 6) + (i >> 2));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

void addBurst(DrawList& out, const platform::ParticleSystem& ps) {
    const GameObject& o = ps.gameObject();
    const std::string name = lower(o.name);
    float t = ps.time();
    float dur = std::max(ps.duration, 0.05f);
    float phase = ps.looping ? std::fmod(t, dur) / dur : std::min(t / dur, 1.0f);
    Vec3 origin = o.transform().position();

    if (has(name, "aura")) {  // a slow ring at the feet
        for (unsigned i = 0; i < 16; ++i) {
            float a = float(i) / 16 * 6.2831853f + float(t) * 1.5f;
            float rise = std::fmod(float(t) * 0.8f + noise(i, 7), 1.0f);
            out.billboards.push_back({origin + Vec3{std::sin(a) * 0.9f, 0.1f + rise * 1.2f, std::cos(a) * 0.9f}, 0.18f,
                                      {0.45f, 0.8f, 1.0f, 0.8f * (1 - rise)}});
        }
        return;
    }
    Color colour{1, 1, 1, 1};
    float speed = 2.5f, gravity = 4, size = 0.18f;
    unsigned count = 14;
    if (has(name, "blood")) colour = {0.8f, 0.05f, 0.05f, 1}, speed = 3, gravity = 9;
    else if (has(name, "death") || has(name, "dead") || has(name, "smoke")) colour = {0.55f, 0.55f, 0.6f, 1}, speed = 1.2f, gravity = -1.5f, size = 0.45f;
    else if (has(name, "coin")) colour = {1.0f, 0.85f, 0.2f, 1}, speed = 2, gravity = 2, size = 0.15f;
    else if (has(name, "victory") || has(name, "win") || has(name, "confetti")) speed = 5, gravity = 3, count = 40, size = 0.25f;
    const bool rainbow = count == 40;
    float age = phase * dur;
    for (unsigned i = 0; i < count; ++i) {
        float a = noise(i, 1) * 6.2831853f, up = 0.4f + noise(i, 2);
        Vec3 dir = Vec3{std::cos(a), up, std::sin(a)}.normalized() * (speed * (0.6f + 0.6f * noise(i, 3)));
        Vec3 p = origin + Vec3{0, 0.8f, 0} + dir * age - Vec3{0, gravity * age * age / 2, 0};
        Color c = colour;
        if (rainbow) c = {0.4f + 0.6f * noise(i, 4), 0.4f + 0.6f * noise(i, 5), 0.4f + 0.6f * noise(i, 6), 1};
        c.a = 1 - phase;
        out.billboards.push_back({p, size * (1 + 0.5f * phase), c});
    }
}

// Draws solid colliders and agents where the scene has no renderers at all.
void addFallback(DrawList& out, GameObject& o) {
    Mat4 world = worldMatrix(o.transform());
    for (auto* c : o.getComponents<platform::Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger) continue;
        platform::ShapeDesc s = c->shape();
        DrawItem item;
        item.color = fallbackColour(o);
        item.castsShadow = o.tag != "Ground";
        Mat4 local = Mat4::translation(c->center);
        switch (s.kind) {
        case platform::ShapeKind::Box: item.mesh = "cube"; local = local * Mat4::scaling(s.size); break;
        case platform::ShapeKind::Sphere: item.mesh = "sphere"; local = local * Mat4::scaling(Vec3::one() * (2 * s.size.x)); break;
        case platform::ShapeKind::Capsule:
            item.mesh = "capsule";
            local = local * Mat4::scaling({2 * s.size.x, s.size.y / 2, 2 * s.size.x});
            break;
        case platform::ShapeKind::Mesh: {
            auto* mc = static_cast<const platform::MeshCollider*>(c);
            if (!mc->mesh.empty()) item.mesh = mc->mesh.name;
            else item.collider = mc;
            break;
        }
        }
        item.model = world * local;
        out.opaque.push_back(item);
    }
    if (auto* agent = o.getComponent<platform::NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
        DrawItem item{"capsule", nullptr, {}, {0.85f, 0.3f, 0.25f, 1}, false};
        item.model = Mat4::translation(o.transform().position() + Vec3{0, agent->height / 2, 0}) *
                     Mat4::rotation(o.transform().rotation()) *
                     Mat4::scaling({2 * agent->radius, agent->height / 2, 2 * agent->radius});
        out.opaque.push_back(item);
    }
}

}  // namespace

Mat4 worldMatrix(const platform::Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

float PoseClock::timeInState(const platform::Animator& anim, double now) {
    std::string state = anim.currentState();
    Entry& e = entries_[&anim];
    if (e.state != state || e.since > now) e = Entry{state, now};
    return float(now - e.since);
}

Mat4 characterPose(const std::string& state, float speed, float timeInState, double now) {
    const std::string s = lower(state);
    if (has(s, "death") || has(s, "fade")) {
        // Tip over backwards about the feet within half a second.
        float k = has(s, "fade") ? 1 : std::min(timeInState / 0.5f, 1.0f);
        return Mat4::rotation(Quat::euler(-85 * k * (2 - k), 0, 0));
    }
    if (has(s, "attack")) {
        float p = std::fmod(timeInState, 0.8f) / 0.8f;
        return Mat4::rotation(Quat::euler(30 * std::sin(p * 3.14159265f), 0, 0));
    }
    if (has(s, "hangout 1")) return Mat4::rotation(Quat::euler(0, 25 * std::sin(float(now) * 1.3f), 0));  // looks around
    if (has(s, "hangout 2")) return Mat4::rotation(Quat::euler(10 + 8 * std::sin(float(now) * 2.0f), 0, 0));  // leans, rocking
    if (speed > 0.1f || has(s, "run") || has(s, "walk")) {
        float w = float(now) * 12;
        return Mat4::translation({0, 0.08f * std::fabs(std::sin(w)), 0}) * Mat4::rotation(Quat::euler(8, 0, 5 * std::sin(w)));
    }
    float b = 1 + 0.02f * std::sin(float(now) * 2.5f);  // idle: breathing
    return Mat4::scaling({1, b, 1});
}

DrawList buildDrawList(platform::Engine& engine, PoseClock& clock) {
    DrawList out;
    bool anyRenderer = false;
    const double now = engine.time().time;
    std::vector<GameObject*> fallback;
    engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto* ps : o.getComponents<platform::ParticleSystem>())
            if (ps->isActiveAndEnabled() && ps->isPlaying()) addBurst(out, *ps);
        auto renderers = o.getComponents<platform::Renderer>();
        if (renderers.empty()) {
            fallback.push_back(&o);
            return;
        }
        for (auto* r : renderers) {
            if (!r->isActiveAndEnabled()) continue;
            anyRenderer = true;
            DrawItem item;
            item.mesh = r->mesh.name;
            item.color = r->materials.empty() ? Color::white() : r->materials.front().color;
            item.model = worldMatrix(o.transform());
            item.castsShadow = o.tag != "Ground";
            if (item.mesh == "plane") {  // flat: casting would only shade itself
                item.decal = true;
                item.castsShadow = false;
            }
            if (isSeaName(o.name)) {
                item.decal = false;
                item.castsShadow = false;
                item.wave = true;
                out.hasSea = true;
                out.seaLevel = o.transform().position().y;
            }
            if (auto* anim = o.getComponentInParent<platform::Animator>(); anim && anim->hasController() &&
                                                                         !o.getComponentInParent<platform::Camera>()) {
                const platform::Transform& root = anim->gameObject().transform();
                Mat4 rootM = Mat4::translation(root.position()) * Mat4::rotation(root.rotation());
                Mat4 rootInv = Mat4::rotation(root.rotation().inverse()) * Mat4::translation(-root.position());
                // Read through the dump view: asking for a parameter a controller lacks would log.
                const auto params = anim->parameters().values;
                auto it = params.find("speed");
                float speed = it != params.end() && it->is_number() ? it->get<float>() : 0.0f;
                // A fading body stays down whatever its base layer plays meanwhile.
                std::string state = anim->currentState();
                for (const std::string& layerState : anim->states())
                    if (layerState == "FadeOut") state = layerState;
                item.model = rootM * characterPose(state, speed, clock.timeInState(*anim, now), now) * rootInv * item.model;
            }
            if (item.color.a <= 0.001f) continue;
            (item.color.a < 0.999f ? out.transparent : out.opaque).push_back(item);
        }
    });
    if (!anyRenderer)
        for (GameObject* o : fallback) addFallback(out, *o);
    return out;
}

}  // namespace app
