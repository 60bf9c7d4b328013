#include "app/render/draw_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/anim/animator.h"
#include "platform/anim/pose_part.h"
#include "platform/core/json_text.h"
#include "platform/storage/files.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/coin.h"
#include "game/enemy/eMemberHealthControl.h"
#include "platform/physics/rigidbody.h"
#include "game/player/playerAutoAttack.h"
#include "platform/ui/widgets.h"
#include "game/progress/GameManager.h"
#include "game/player/playerHealthControl.h"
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

// Foam or dust along where the object has been, newest at the object, fading with age.
void addTrail(DrawList& out, PoseClock& clock, const platform::ParticleSystem& ps, double now) {
    const float keep = std::max(ps.duration, 0.1f);
    const auto& track = clock.track(&ps, ps.gameObject().transform().position(), now, keep);
    if (track.size() < 2 || ps.count <= 0) return;
    const float moved = platform::distance(track.back().second, track[track.size() - 2].second);
    const float dt = float(track.back().first - track[track.size() - 2].first);
    if (dt <= 0 || moved / dt < ps.speed) return;  // at rest: no wake
    for (int i = 0; i < ps.count; ++i) {
        const double at = now - keep * (double(i) + 0.5) / ps.count;
        size_t k = 1;
        while (k < track.size() - 1 && track[k].first < at) ++k;
        const auto &a = track[k - 1], &b = track[k];
        const float u = b.first > a.first ? std::clamp(float((at - a.first) / (b.first - a.first)), 0.0f, 1.0f) : 1;
        const float age = float(i) / float(ps.count);
        Vec3 p = a.second + (b.second - a.second) * u;
        const float side = (noise(unsigned(i), 11) - 0.5f) * (ps.radius + age * ps.radius);
        p = p + Vec3{side, 0.05f, (noise(unsigned(i), 12) - 0.5f) * ps.radius};
        Color c = ps.color;
        c.a *= 1 - age;
        out.billboards.push_back({p, ps.size * (1 + age), c});
    }
}

void addBurst(DrawList& out, const platform::ParticleSystem& ps) {
    const GameObject& o = ps.gameObject();
    // From the object's scene id, not its address: the same run scatters the same pieces.
    unsigned salt = 2166136261u;
    for (unsigned char ch : o.id) salt = (salt ^ ch) * 16777619u;
    float t = ps.time();
    float dur = std::max(ps.duration, 0.05f);
    Vec3 origin = o.transform().position();
    const unsigned count = unsigned(std::max(ps.count, 0));
    if (ps.overView) {  // a curtain falling across the screen, each piece fluttering sideways
        for (unsigned i = 0; i < count; ++i) {
            float age = ps.looping ? std::fmod(t + noise(i, salt + 9) * dur, dur) : std::min(t * (0.7f + 0.6f * noise(i, 8)), dur);
            float life = age / dur;
            Billboard b{{}, ps.size, ps.color};
            b.offsetX = (noise(i, 1) - 0.5f) * 24 + 0.6f * std::sin(age * 5 + float(i));
            b.offsetY = 9 + 4 * noise(i, 2) - ps.speed * age - ps.gravity * age * age / 2;
            const float k = ps.colorSpread;
            b.color.r = b.color.r * (1 - k) + k * noise(i, 4);
            b.color.g = b.color.g * (1 - k) + k * noise(i, 5);
            b.color.b = b.color.b * (1 - k) + k * noise(i, 6);
            b.color.a = ps.color.a * std::min(1.0f, 4 * (1 - life));
            out.overView.push_back(b);
        }
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        // A looping effect keeps each particle on its own staggered pass; a one-shot throws all at once.
        float age = ps.looping ? std::fmod(t + noise(i, salt + 9) * dur, dur) : std::min(t, dur);
        float life = age / dur;
        float a = noise(i, 1) * 6.2831853f, up = 0.4f + noise(i, 2);
        Vec3 start = origin + Vec3{std::sin(a), 0, std::cos(a)} * ps.radius;
        Vec3 dir = Vec3{std::cos(a) * (ps.radius > 0 ? 0.15f : 1.0f), up, std::sin(a) * (ps.radius > 0 ? 0.15f : 1.0f)}.normalized() *
                   (ps.speed * (0.6f + 0.6f * noise(i, 3)));
        Vec3 p = start + dir * age - Vec3{0, ps.gravity * age * age / 2, 0};
        Color c = ps.color;
        const float k = ps.colorSpread;
        c.r = c.r * (1 - k) + k * noise(i, 4);
        c.g = c.g * (1 - k) + k * noise(i, 5);
        c.b = c.b * (1 - k) + k * noise(i, 6);
        c.a = ps.color.a * (1 - life);
        out.billboards.push_back({p, ps.size * (1 + 0.5f * life), c});
    }
}

// 3 x 5 dot digits, rows top to bottom, bit 2 the left column.
constexpr unsigned char kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                          {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// A number in dots, centred on `at`, laid flat to the eye.
void addNumber(DrawList& out, Vec3 at, int value, float dot, Color colour) {
    std::string text = std::to_string(std::max(value, 0));
    float width = float(text.size()) * 4 - 1;
    for (size_t d = 0; d < text.size(); ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[d] - '0'][row] & (4 >> col)) {
                    Billboard b{at, dot * 0.75f, colour};
                    b.offsetX = (float(d) * 4 + float(col) - width / 2 + 0.5f) * dot;
                    b.offsetY = (2 - float(row)) * dot;
                    out.billboards.push_back(b);
                }
}

// A bar of overlapping dots, full width for full health, over a dark one.
void addHealthBar(DrawList& out, Vec3 at, float fraction) {
    constexpr int kDots = 12;
    constexpr float kStep = 0.11f;
    const int lit = int(std::ceil(fraction * kDots));
    for (int i = 0; i < kDots; ++i) {
        Billboard back{at, kStep * 0.75f, {0.1f, 0.08f, 0.08f, 0.85f}};
        back.offsetX = (float(i) - (kDots - 1) / 2.0f) * kStep;
        out.billboards.push_back(back);
    }
    Color fill = fraction > 0.5f ? Color{0.3f, 0.9f, 0.3f, 1} : fraction > 0.25f ? Color{0.95f, 0.8f, 0.2f, 1} : Color{0.95f, 0.25f, 0.2f, 1};
    for (int i = 0; i < lit; ++i) {
        Billboard b{at + Vec3{0, 0.001f, 0}, kStep * 0.55f, fill};
        b.offsetX = (float(i) - (kDots - 1) / 2.0f) * kStep;
        out.billboards.push_back(b);
    }
}

// A coin frozen where it fell rests on its sphere: drawn lying flat on the ground under it instead
// of on its edge half a sphere up. In flight it tumbles as it is.
bool restingCoinModel(const GameObject& o, Mat4& model) {
    const platform::Transform* up = o.transform().parent();
    const coin* c = up ? up->gameObject().getComponent<coin>() : nullptr;
    if (!c || c->GFX != &o || !c->rb || !c->rb->isKinematic) return false;
    const platform::Transform& root = up->gameObject().transform();
    float lift = 0;
    if (auto* s = up->gameObject().getComponent<platform::SphereCollider>()) lift = s->radius;
    const Vec3 scale = o.transform().localScale();
    const float yaw = root.rotation().toEuler().y;
    model = Mat4::translation(root.position() - Vec3{0, lift - scale.y, 0}) * Mat4::rotation(Quat::euler(0, yaw, 0)) * Mat4::scaling(scale);
    return true;
}

// The scale of each local axis through every parent (no shear: what a lone widget backing needs).
Vec3 scaleInWorld(const platform::Transform& t) {
    Vec3 s = Vec3::one();
    for (const platform::Transform* p = &t; p; p = p->parent()) {
        const Vec3 l = p->localScale();
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

// A flat see-through disc at least this wide (world units) marks a zone on the ground (a town
// hall's attack range, the healing range, the follow plate): it draws as its rim with a soft
// inner edge rather than as a slab tinting all the ground it covers. Smaller ones (the waiting
// slots' spots) stay discs.
constexpr float kZoneMinWidth = 2;

// A zone of a fallen town hall marks nothing any more: it is neither a ring nor a slab.
bool addZoneRing(DrawList& out, const GameObject& o, const std::string& mesh, Color color) {
    if (mesh != "cylinder" || color.a >= 0.999f) return false;
    const Vec3 s = scaleInWorld(o.transform());
    const float across = std::min(std::fabs(s.x), std::fabs(s.z));
    if (across < kZoneMinWidth || std::fabs(s.y) > 0.05f * across) return false;
    if (auto* hall = o.getComponentInParent<TownHallManager>(); hall && hall->landConquer) return true;
    const platform::Transform& t = o.transform();
    Marker m;
    m.model = Mat4::trs(t.position() + Vec3{0, std::fabs(s.y) + 0.03f, 0}, t.rotation(), Vec3::one());
    m.halfX = std::fabs(s.x) / 2;
    m.halfZ = std::fabs(s.z) / 2;
    m.tint = color;
    out.markers.push_back(m);
    return true;
}

// A coin whose model went from shown to hidden while the coin stayed was picked up: it flies to
// the counter for a moment.
constexpr float kFlightSeconds = 0.7f;
void noteCoin(DrawList& out, PoseClock& clock, const coin& c, double now) {
    PoseClock::CoinSeen& seen = clock.coins[&c];
    const bool shown = c.GFX->activeInHierarchy();
    if (seen.shown && !shown) seen.pickedAt = now;
    if (shown) seen.at = c.GFX->transform().position();
    seen.shown = shown;
    const float u = float(now - seen.pickedAt) / kFlightSeconds;
    if (u >= 0 && u < 1) {
        Color gold{1, 0.85f, 0.2f, 1};
        if (auto* r = c.GFX->getComponent<platform::Renderer>(); r && !r->materials.empty()) gold = r->materials.front().color;
        out.flights.push_back({seen.at, u, gold});
    }
}

const HealthAttribute* healthOf(const GameObject& o) {
    if (auto* p = o.getComponent<playerHealthControl>()) return &p->health;
    if (auto* e = o.getComponent<eMemberHealthControl>()) return &e->health;
    return nullptr;
}

// Whether some parent of `t` carries a component of one of these types.
bool ridesOn(const platform::Transform& t, const std::vector<std::string>& types) {
    for (const platform::Transform* p = t.parent(); p; p = p->parent())
        for (auto& c : p->gameObject().components())
            for (const std::string& type : types)
                if (c->type().isA(type)) return true;
    return false;
}

// The bone that moves `o`: the first PosePart from it up to the figure's root.
std::string boneOf(const GameObject& o, const platform::Transform& root) {
    for (const platform::Transform* t = &o.transform(); t; t = t->parent()) {
        if (auto* part = t->gameObject().getComponent<platform::PosePart>(); part && !part->bone.empty()) return part->bone;
        if (t == &root) break;
    }
    return "root";
}

// One character's look this frame: the matrix of each bone in world space and its hit flash.
struct Figure {
    std::map<std::string, Mat4> bones;  // world space, already carrying the root's inverse
    float flash = 0;
    float alpha = 1;  // the drawn fade
    const PoseSet* set = nullptr;
};

constexpr float kFlashSeconds = 0.15f;
constexpr float kShakeSeconds = 0.25f;
constexpr float kFadeInSeconds = 0.6f;
constexpr float kFlinchSeconds = 0.35f;
constexpr float kNumberSeconds = 0.9f;

Figure buildFigure(DrawList& out, platform::Engine& engine, PoseClock& clock, const platform::Animator& anim, double now) {
    Figure f;
    const platform::Transform& root = anim.gameObject().transform();
    const Mat4 rootM = Mat4::translation(root.position()) * Mat4::rotation(root.rotation());
    const Mat4 rootInv = Mat4::rotation(root.rotation().inverse()) * Mat4::translation(-root.position());
    const PoseSet* set = clock.poses(engine, anim.controller);
    f.set = set;

    // Read through the dump view: asking for a parameter a controller lacks would log.
    const auto params = anim.parameters().values;
    auto it = params.find("speed");
    float speed = it != params.end() && it->is_number() ? it->get<float>() : 0.0f;

    PoseClock::Hurt* hurt = nullptr;
    if (const HealthAttribute* h = healthOf(anim.gameObject())) {
        hurt = &clock.hurt(&anim);
        if (hurt->lastHp >= 0 && h->HP < hurt->lastHp - 0.01f && hurt->lastHp > 0) {
            hurt->hitAt = now;
            hurt->damage = hurt->lastHp - h->HP;
        }
        hurt->lastHp = h->HP;
        const float height = set ? set->height : 2.4f;
        const Vec3 head = root.position() + Vec3{0, height, 0};
        if (h->HP > 0 && h->HP < h->MaxHealth && anim.gameObject().activeInHierarchy())
            addHealthBar(out, head, std::clamp(h->HP / std::max(h->MaxHealth, 1e-3f), 0.0f, 1.0f));
        float since = float(now - hurt->hitAt);
        if (since >= 0 && since < kNumberSeconds) {
            float u = since / kNumberSeconds;
            addNumber(out, head + Vec3{0, 0.35f + 0.9f * u, 0}, int(std::lround(hurt->damage)), 0.1f, {1, 0.92f, 0.35f, 1 - u * u});
        }
        if (since >= 0 && since < kFlashSeconds) f.flash = 1 - since / kFlashSeconds;
    }

    std::map<std::string, Mat4> pose;
    if (set) {
        const std::string state = posedState(*set, anim);
        PoseTime t;
        t.speed = speed;
        t.timeInState = clock.timeInState(anim, state, now);
        auto st = set->states.find(state);
        float rate = 0;
        if (st != set->states.end()) rate = st->second.stride > 0 ? speed / st->second.stride : 1 / st->second.cycle;
        t.phase = clock.advancePhase(anim, rate, now);
        if (st != set->states.end() && st->second.fadeOut > 0)
            f.alpha = std::clamp(1 - t.timeInState / st->second.fadeOut, 0.0f, 1.0f);
        pose = evaluatePose(*set, state, t);
        if (hurt && !set->hit.empty()) {
            float since = float(now - hurt->hitAt);
            if (since >= 0 && since < kFlinchSeconds) {
                PoseTime ht;
                ht.timeInState = since;
                auto flinch = evaluatePose(*set, set->hit, ht);
                for (auto& [bone, m] : pose) m = flinch[bone] * m;
            }
        }
        // Dust at the feet of a running figure, a puff per step.
        if (st != set->states.end() && st->second.stride > 0 && speed > set->dust.minSpeed && set->dust.count > 0) {
            Vec3 back = root.rotation() * Vec3{0, 0, -1};
            for (int i = 0; i < set->dust.count; ++i) {
                float age = std::fmod(t.phase * 2 + float(i) / float(set->dust.count), 1.0f);
                if (age < 0) age += 1;
                float side = (i % 2 ? 0.2f : -0.2f);
                Vec3 p = root.position() + root.rotation() * Vec3{side, 0, 0} + back * (age * set->dust.speed) + Vec3{0, 0.1f + age * 0.3f, 0};
                Color c = set->dust.color;
                c.a *= 1 - age;
                out.billboards.push_back({p, set->dust.size * (0.6f + age), c});
            }
        }
    }
    if (pose.empty()) pose["root"] = Mat4{};
    for (auto& [bone, m] : pose) f.bones[bone] = rootM * m * rootInv;
    return f;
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

std::string posedState(const PoseSet& set, const platform::Animator& anim) {
    if (!set.riding.empty() && ridesOn(anim.gameObject().transform(), set.ridingOn)) return set.riding;
    const std::vector<std::string> layers = anim.states();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (set.states.count(*it)) return *it;
    return layers.empty() ? std::string{} : layers.front();
}

Mat4 worldMatrix(const platform::Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

float PoseClock::timeInState(const platform::Animator& anim, const std::string& state, double now) {
    Entry& e = entries_[&anim];
    if (e.state != state || e.since > now) {
        e.state = state;
        e.since = now;
    }
    return float(now - e.since);
}

float PoseClock::advancePhase(const platform::Animator& anim, float rate, double now) {
    Entry& e = entries_[&anim];
    if (e.phaseAt > now) e.phaseAt = now;
    // A long gap (a hidden figure, a paused game) does not spin the cycle.
    double dt = std::min(now - e.phaseAt, 0.1);
    e.phase = std::fmod(e.phase + float(dt) * rate, 1000.0f);
    e.phaseAt = now;
    return e.phase;
}

const std::vector<std::pair<double, Vec3>>& PoseClock::track(const void* object, Vec3 at, double now, float keep) {
    auto& t = tracks_[object];
    if (!t.empty() && t.back().first > now) t.clear();
    if (!t.empty() && t.back().first == now) t.back() = {now, at};  // seen twice in one frame
    else if (t.size() >= 2 && now - t[t.size() - 2].first < 1.0 / 30) t.back() = {now, at};  // samples ~1/30 s apart, the last one live
    else t.emplace_back(now, at);
    while (t.size() > 2 && t[1].first < now - keep) t.erase(t.begin());
    return t;
}

const PoseSet* PoseClock::poses(platform::Engine& engine, const std::string& controller) {
    if (controller.empty()) return nullptr;
    auto found = sets_.find(controller);
    if (found != sets_.end()) return found->second.get();
    std::unique_ptr<PoseSet>& slot = sets_[controller];
    const std::string path = engine.assetRoot() + "/animators/" + controller + ".pose.json";
    const platform::Result<std::vector<uint8_t>> bytes = platform::readFile(path);
    if (!bytes && bytes.status().fault() == platform::Fault::Missing) return nullptr;  // no pose file: the figure stands as built
    if (!bytes) {
        engine.log().error("pose file not used: " + path + ": " + bytes.status().message());
        return nullptr;
    }
    platform::json doc;
    try {
        doc = platform::parseJsonLimited(std::string(bytes->begin(), bytes->end()), true);
    } catch (const std::exception& e) {  // the parser's own words, with the line and column
        engine.log().error(std::string("pose file not used: ") + e.what());
        return nullptr;
    }
    platform::Result<PoseSet> set = parsePoseSet(doc, path);
    if (!set) engine.log().error("pose file not used: " + set.status().message());
    else slot = std::make_unique<PoseSet>(std::move(set).value());
    return slot.get();
}

void observeFrame(platform::Engine& engine, PoseClock& clock) { (void)buildDrawList(engine, clock); }

DrawList buildDrawList(platform::Engine& engine, PoseClock& clock) {
    DrawList out;
    bool anyRenderer = false;
    const double now = engine.time().time;
    std::vector<GameObject*> fallback;
    std::map<const platform::Animator*, Figure> figures;
    const platform::GameObject* heroTarget = nullptr;
    std::optional<Quat> cameraRotation;
    if (clock.sceneSince < 0 || clock.sceneSince > now) clock.sceneSince = now;
    out.fadeFromBlack = std::clamp(1 - float(now - clock.sceneSince) / kFadeInSeconds, 0.0f, 1.0f);
    engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto* ps : o.getComponents<platform::ParticleSystem>())
            if (ps->isActiveAndEnabled() && ps->isPlaying()) ps->trail ? addTrail(out, clock, *ps, now) : addBurst(out, *ps);
        if (auto* hero = o.getComponent<playerAutoAttack>()) heroTarget = hero->enemyToAttack;
        if (auto* c = o.getComponent<coin>(); c && c->GFX) noteCoin(out, clock, *c, now);
        auto renderers = o.getComponents<platform::Renderer>();
        if (renderers.empty()) {
            fallback.push_back(&o);
            return;
        }
        for (auto* r : renderers) {
            if (!r->isActiveAndEnabled()) continue;
            anyRenderer = true;
            DrawItem item;
            item.object = &o;
            item.mesh = r->mesh.name;
            const platform::Material* material = r->materials.empty() ? nullptr : &r->materials.front();
            auto* part = o.getComponent<platform::PosePart>();
            if (part) item.castsShadow = false;  // the trunk's shadow stands for the figure; its pieces would double the shadow pass
            if (part && part->colorFrom) {
                const auto& from = part->colorFrom->materials;
                const size_t slot = size_t(std::max(part->colorSlot, 0));
                if (slot < from.size()) material = &from[slot];
            }
            item.color = material ? material->color : Color::white();
            item.model = worldMatrix(o.transform());
            restingCoinModel(o, item.model);
            if (r->faceEye) {
                if (!cameraRotation) {
                    const platform::Camera* cam = platform::Camera::main();
                    cameraRotation = cam ? cam->gameObject().transform().rotation() : Quat::identity();
                }
                // Local y towards the eye, local z along the view's up: a disc seen face-on.
                item.model = Mat4::translation(o.transform().position()) * Mat4::rotation(*cameraRotation * Quat::euler(-90, 0, 0)) *
                             Mat4::scaling(scaleInWorld(o.transform()));
            }
            item.castsShadow = o.tag != "Ground";
            item.ground = o.tag == "Ground";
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
                auto f = figures.find(anim);
                if (f == figures.end()) f = figures.emplace(anim, buildFigure(out, engine, clock, *anim, now)).first;
                auto bone = f->second.bones.find(boneOf(o, anim->gameObject().transform()));
                if (bone == f->second.bones.end()) bone = f->second.bones.find("root");
                item.model = bone->second * item.model;
                if (const PoseSet* set = f->second.set; set && material)
                    if (auto c = set->palette.find(material->name); c != set->palette.end())
                        item.color = {c->second.r, c->second.g, c->second.b, item.color.a * c->second.a};
                item.color.a *= f->second.alpha;
                const float k = 0.75f * f->second.flash;  // the hit flash: towards white, alpha kept
                item.color.r += (1 - item.color.r) * k;
                item.color.g += (1 - item.color.g) * k;
                item.color.b += (1 - item.color.b) * k;
            }
            if (item.color.a <= 0.001f) continue;
            if (!part && addZoneRing(out, o, item.mesh, item.color)) continue;
            (item.color.a < 0.999f ? out.transparent : out.opaque).push_back(item);
        }
    });
    if (!anyRenderer)
        for (GameObject* o : fallback) addFallback(out, *o);
    // A blow the hero lands on his target shakes the view a little.
    if (heroTarget)
        for (const auto& [anim, f] : figures)
            if (&anim->gameObject() == heroTarget && clock.hurt(anim).hitAt == now) clock.shakeAt = now;
    out.shake = std::clamp(1 - float(now - clock.shakeAt) / kShakeSeconds, 0.0f, 1.0f);
    if (!out.flights.empty() && GameManager::instance && GameManager::instance->coinText)
        out.flightTarget = &GameManager::instance->coinText->rect;
    return out;
}

}  // namespace app
