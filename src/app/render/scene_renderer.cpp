#include "app/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/render/coin_flight.h"
#include "app/render/gl.h"
#include "app/render/mesh_source.h"
#include "platform/physics/collider.h"

namespace app {

using platform::Vec3;

namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowExtent = 30;  // half-width of the shadowed square around the view target
const Vec3 kSunDirection = Vec3{-0.45f, -1.0f, -0.3f}.normalized();

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
uniform float uTime;
uniform int uWave;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = uNormalMat * aNormal;
    if (uWave == 1) {
        float a = w.x * 0.35 + uTime * 1.3, b = w.z * 0.5 + uTime * 1.7;
        w.y += 0.12 * sin(a) + 0.08 * sin(b);
        n = vec3(-0.042 * cos(a), 1.0, -0.04 * cos(b));
    }
    vWorld = w.xyz;
    vNormal = n;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform int uWave;
uniform sampler2DShadow uShadow;
float shadowAt(vec3 p) {
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // One tap: linear filtering of a depth texture already blends the four nearest comparisons.
    return texture(uShadow, vec3(p.xy, p.z - 0.0015));
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uSunDir), 0.0);
    float lit = shadowAt(vLight.xyz / vLight.w * 0.5 + 0.5);
    float sky = 0.5 + 0.5 * n.y;
    vec3 ambient = mix(vec3(0.32, 0.30, 0.28), vec3(0.50, 0.56, 0.66), sky);
    vec3 colour = uColor.rgb * (ambient * 0.9 + vec3(1.0, 0.96, 0.86) * 0.62 * diffuse * lit);
    float alpha = uColor.a;
    if (uWave == 1) {
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(v - uSunDir);
        colour += vec3(0.35) * pow(max(dot(n, h), 0.0), 180.0) * lit;
    }
    float fog = clamp((length(uEye - vWorld) - 60.0) / 140.0, 0.0, 1.0);
    fragColor = vec4(mix(colour, uFogColor, fog), alpha);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(
void main() {}
)";

const char* kBillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() { vColor = aColor; vUv = aUv; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kBillboardFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - d * d));
}
)";

// The upper-left 3x3 inverse transpose, for normals under non-uniform scale.
void normalMatrix(const Mat4& m, float out[9]) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2), d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2), g = m.at(2, 0),
          h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    float inv = 1 / det;
    // Column-major inverse transpose = cofactor matrix / det, stored by columns.
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
}

// The six planes of a clip matrix's view volume, each (a, b, c, d) with inside a*x + b*y + c*z + d >= 0.
struct Frustum {
    float plane[6][4];
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = plane[i * 2 + sign];
                const float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + s * m.at(i, c);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                for (int c = 0; c < 4 && len > 0; ++c) p[c] /= len;
            }
    }
    bool sees(Vec3 centre, float radius) const {
        for (const auto& p : plane)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

// Centre and radius of a mesh of local radius r under a model matrix.
bool visible(const Frustum& f, const Mat4& model, float r) {
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(model.at(0, c) * model.at(0, c) + model.at(1, c) * model.at(1, c) + model.at(2, c) * model.at(2, c)));
    return f.sees({model.at(0, 3), model.at(1, 3), model.at(2, 3)}, r * scale);
}

DrawMesh colliderMesh(const platform::MeshCollider& c) {
    DrawMesh m;
    m.positions = c.vertices;
    m.normals.assign(m.positions.size(), Vec3::up());
    for (size_t k = 0; k + 2 < c.triangles.size(); k += 3) {
        int i = c.triangles[k], j = c.triangles[k + 1], l = c.triangles[k + 2];
        int n = int(m.positions.size());
        if (i < 0 || j < 0 || l < 0 || i >= n || j >= n || l >= n) return {};
        m.indices.insert(m.indices.end(), {unsigned(i), unsigned(j), unsigned(l)});
    }
    return faceted(m);
}

// A flat grid of n x n quads over [-0.5, 0.5]^2 at y = 0, for waves.
DrawMesh seaGrid(int n) {
    DrawMesh m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            m.positions.push_back({float(x) / float(n) - 0.5f, 0, float(z) / float(n) - 0.5f});
            m.normals.push_back(Vec3::up());
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            unsigned a = unsigned(z * (n + 1) + x), b = a + 1, c = a + unsigned(n + 1), d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

}  // namespace

SceneRenderer::SceneRenderer()
    : lit_(kLitVertex, kLitFragment), depth_(kDepthVertex, kDepthFragment), billboard_(kBillboardVertex, kBillboardFragment) {
    seaMesh_ = std::make_unique<GlMesh>(seaGrid(96));

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
}

SceneRenderer::~SceneRenderer() {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
}

const GlMesh& SceneRenderer::mesh(platform::Engine& engine, const DrawItem& item) {
    if (item.collider) {
        auto& slot = colliderMeshes_[item.collider];
        if (!slot) slot = std::make_unique<GlMesh>(colliderMesh(*item.collider));
        return *slot;
    }
    auto& slot = meshes_[item.mesh];
    if (!slot) {
        DrawMesh m = namedMesh(engine, item.mesh);
        if (m.indices.empty()) m = namedMesh(engine, "cube");
        slot = std::make_unique<GlMesh>(m);
    }
    return *slot;
}

void SceneRenderer::drawShadows(platform::Engine& engine, const DrawList& list, const Mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m);
    int model = depth_.uniform("uModel");
    const Frustum light(lightViewProj);
    for (const DrawItem& item : list.opaque) {
        if (!item.castsShadow) continue;
        const GlMesh& m = mesh(engine, item);
        if (!visible(light, item.model, m.radius())) continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
        m.draw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::drawItems(platform::Engine& engine, const std::vector<DrawItem>& items) {
    int model = lit_.uniform("uModel"), normal = lit_.uniform("uNormalMat"), colour = lit_.uniform("uColor"),
        wave = lit_.uniform("uWave");
    const Frustum view(viewProj_);
    for (const DrawItem& item : items) {
        if (!item.wave && !visible(view, item.model, mesh(engine, item).radius())) continue;
        float nm[9];
        normalMatrix(item.model, nm);
        glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
        glUniformMatrix3fv(normal, 1, GL_FALSE, nm);
        glUniform4f(colour, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform1i(wave, item.wave ? 1 : 0);
        if (item.decal) {  // pulled towards the eye, so a plate on the ground never flickers into it
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -8.0f);
        }
        if (item.wave && (item.mesh == "plane" || item.mesh == "quad")) {
            seaMesh_->draw();  // the same 1 x 1 square, in cells that can wave
        } else {
            mesh(engine, item).draw();
        }
        if (item.decal) glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void SceneRenderer::drawBillboards(const DrawList& list, const CameraView& view, int width, int height) {
    if (list.billboards.empty() && list.overView.empty() && list.flights.empty() && list.fadeFromBlack <= 0) return;
    Vec3 forward = (view.target - view.eye).normalized();
    Vec3 right = platform::cross(Vec3::up(), forward).normalized();
    Vec3 up = platform::cross(forward, right);
    std::vector<float> v;
    v.reserve((list.billboards.size() + list.overView.size()) * 6 * 9);
    auto add = [&](const Billboard& b, Vec3 base) {
        Vec3 r = right * b.size, u = up * b.size;
        Vec3 c = base + b.position + right * b.offsetX + up * b.offsetY;
        Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, b.color.r, b.color.g, b.color.b, b.color.a, uv[k][0],
                               uv[k][1]});
        }
    };
    for (const Billboard& b : list.billboards) add(b, {});
    // Nearer the eye than the target, so it falls in front of the scene rather than into it.
    for (const Billboard& b : list.overView) add(b, view.target + (view.eye - view.target) * 0.3f);
    for (const Billboard& b : coinFlightBillboards(list, view, viewProj_, width, height)) add(b, {});
    if (list.fadeFromBlack > 0) {  // one disc far wider than the view, just past the near plane: an even black
        Billboard black{{}, 50 * view.nearClip, {0, 0, 0, list.fadeFromBlack}};
        add(black, view.eye + forward * (view.nearClip * 1.5f));
    }
    billboard_.use();
    glUniformMatrix4fv(billboard_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 9));
    glDepthMask(GL_TRUE);
}

void SceneRenderer::draw(platform::Engine& engine, const DrawList& list, const CameraView& shownView, int width, int height) {
    // The hero's blows shake the view a little; the game camera itself never moves for it.
    CameraView view = shownView;
    if (list.shake > 0) {
        const float t = float(std::fmod(engine.time().time, 100.0)), k = 0.12f * list.shake * list.shake;
        const Vec3 jolt{k * std::sin(t * 71), k * std::sin(t * 89 + 1), k * std::sin(t * 53 + 2)};
        view.eye = view.eye + jolt;
        view.target = view.target + jolt;
    }
    viewProj_ = app::viewProjection(view, width, height);

    // The sun's square follows the view target, snapped to shadow texels so edges do not crawl.
    const float texel = 2 * kShadowExtent / kShadowSize;
    Vec3 centre{std::round(view.target.x / texel) * texel, std::round(view.target.y / texel) * texel,
                std::round(view.target.z / texel) * texel};
    Mat4 lightViewProj = Mat4::ortho(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1, 200) *
                         Mat4::lookAt(centre - kSunDirection * 80, centre, Vec3{0, 0, 1});

    // The view flips handedness, so the meshes' outer faces turn clockwise on screen: culling and
    // gl_FrontFacing go by that.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    drawShadows(engine, list, lightViewProj);

    glViewport(0, 0, width, height);
    const float fog[3] = {0.62f, 0.78f, 0.88f};
    glClearColor(kSeaColour[0], kSeaColour[1], kSeaColour[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    lit_.use();
    glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    glUniformMatrix4fv(lit_.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m);
    glUniform3f(lit_.uniform("uSunDir"), kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(lit_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(lit_.uniform("uFogColor"), fog[0], fog[1], fog[2]);
    glUniform1f(lit_.uniform("uTime"), float(std::fmod(engine.time().time, 1000.0)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(lit_.uniform("uShadow"), 0);

    // The sea last, so the depth test spares it the pixels the islands already cover.
    std::vector<DrawItem> opaque = list.opaque;
    std::stable_partition(opaque.begin(), opaque.end(), [](const DrawItem& i) { return !i.wave; });
    drawItems(engine, opaque);
    if (!list.hasSea) {
        // Open water around everything, centred under the view so it never ends in sight.
        DrawItem sea{"", nullptr, {}, {kSeaColour[0], kSeaColour[1], kSeaColour[2], 1}, true};
        Vec3 at{std::round(view.target.x / 16) * 16, list.seaLevel, std::round(view.target.z / 16) * 16};
        sea.model = Mat4::translation(at) * Mat4::scaling({600, 1, 600});
        float nm[9];
        normalMatrix(Mat4{}, nm);
        glUniformMatrix4fv(lit_.uniform("uModel"), 1, GL_FALSE, sea.model.m);
        glUniformMatrix3fv(lit_.uniform("uNormalMat"), 1, GL_FALSE, nm);
        glUniform4f(lit_.uniform("uColor"), sea.color.r, sea.color.g, sea.color.b, 1);
        glUniform1i(lit_.uniform("uWave"), 1);
        seaMesh_->draw();
    }

    // See-through things last, far to near, without writing depth.
    std::vector<DrawItem> transparent = list.transparent;
    std::sort(transparent.begin(), transparent.end(), [&](const DrawItem& a, const DrawItem& b) {
        Vec3 pa{a.model.at(0, 3), a.model.at(1, 3), a.model.at(2, 3)}, pb{b.model.at(0, 3), b.model.at(1, 3), b.model.at(2, 3)};
        return platform::distance(pa, view.eye) > platform::distance(pb, view.eye);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Only the faces towards the eye: a see-through slab's underside lies in the ground it sits on
    // and would flicker through its top.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawItems(engine, transparent);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    drawBillboards(list, view, width, height);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

}  // namespace app
