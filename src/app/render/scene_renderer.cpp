#include "app/render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/render/coin_flight.h"
#include "app/render/gl.h"
#include "app/render/mesh_source.h"
#include "app/render/shore_field.h"
#include "app/render/sky_band.h"
#include "app/render/view_volume.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_library.h"

namespace app {

using platform::Vec3;

namespace {

// Every shadowed pixel reads the map, and a software renderer's cost there goes mostly with the
// map's memory: at 640 texels of 16 bits (800 KB) it stays within a core's cache, and reads cost
// about an eighth of a frame's raster time less than at 1024 of 24 bits (4 MB).
constexpr int kShadowSize = 640;
// A zone's rim: a line kZoneRimAt inside its edge, reaching kZoneRimHalf either way, over a fill
// that fades inwards across a share of the radius, at most kZoneFadeMax. The ring shader draws it;
// the band drawn round a round zone must hold all of it.
constexpr float kZoneRimAt = 0.14f, kZoneRimHalf = 0.18f, kZoneFadeShare = 0.5f, kZoneFadeMax = 1.8f;
constexpr float kShadowExtent = 32;  // half-width of the shadowed square around the view target
constexpr float kShadowTexel = 2 * kShadowExtent / kShadowSize;  // units
constexpr float kSeaSize = 600;      // the open water drawn round the view
// Cells of 12.5 units: the swell (a few centimetres high) shows in the light more than in the
// shape, and a software renderer pays for every triangle on top of every pixel.
constexpr int kSeaCells = 48;
constexpr float kOpenSea = 6;        // units from the shore: beyond, the water is one colour
constexpr float kFoamReach = 2.6f;   // and beyond this, there is no foam
constexpr float kFineSea = 60;       // units from the view: beyond, the swell is too far off to need every vertex
const Vec3 kSunDirection = Vec3{-0.45f, -1.0f, -0.3f}.normalized();
constexpr float kHorizon[3] = {0.70f, 0.83f, 0.92f};  // also the fog: far things fade into the sky
constexpr float kZenith[3] = {0.28f, 0.52f, 0.86f};

// Shared by the lit and the sea shaders: four bilinear comparisons round the point (a soft edge
// about two texels wide) or one, fading out towards the border of the shadowed square; and the fog.
// The sun's shadow: one comparison with linear filtering, which the hardware (or llvmpipe) does
// as four neighbouring comparisons blended, a soft edge one texel wide. The light-space position
// is orthographic (w = 1). Shadows fade out towards the shadowed square's border.
const char* kShadowFunction = R"(
uniform sampler2DShadow uShadow;
float shadowAt(vec3 light) {
    vec3 p = light * 0.5 + 0.5;
    vec2 edge = min(p.xy, 1.0 - p.xy);
    if (edge.x < 0.0 || edge.y < 0.0 || p.z > 1.0) return 1.0;
    float s = texture(uShadow, vec3(p.xy, p.z - 0.0004));
    return mix(1.0, s, smoothstep(0.0, 0.06, min(edge.x, edge.y)));
}
)";

// Outside the sun's square shadowAt() is 1 everywhere.
const char* kNoShadowFunction = R"(
float shadowAt(vec3 light) { return 1.0; }
)";

// Fog by distance from the eye, worked out per vertex (cheaper than per pixel, and the same on
// anything but huge triangles): far things fade into the horizon's colour.
const char* kFogFunction = R"(
float fogAmount(vec3 world, vec3 eye) {
    float f = clamp((length(eye - world) - 70.0) / 190.0, 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aVertexColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uFogColor;
// The light is split into what is the same on either side of a face (base, with the fog), what
// turns with the side seen (tilt: the sky above against the ground below, and the sun's facing),
// and the sun's colour, which the shadow scales; every term is linear in the normal, so each
// pixel only weighs them by the side it shows and by its shadow. A face only ever seen from the
// front (FRONT_ONLY) needs no weighing: it gets its light whole, in fewer values, which a software
// renderer sets up per triangle and blends per pixel one by one.
#ifdef FRONT_ONLY
out vec4 vColour;  // all but the sun's own light, and the alpha
out vec3 vSun;     // the sun's light where it falls, before the shadow
#else
out vec3 vBase;
out vec3 vTilt;
out vec3 vSun;
out float vFacing;
out float vAlpha;
#endif
out vec3 vLight;
void main() {
    vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vec3 c = aColor.rgb * aVertexColor;
    float clear = 1.0 - fogAmount(w.xyz, uEye);
    const vec3 below = vec3(0.34, 0.31, 0.28), above = vec3(0.52, 0.58, 0.68);
    vec3 base = c * (0.9 * 0.5 * (below + above)) * clear + uFogColor * (1.0 - clear);
    vec3 tilt = c * (0.9 * 0.5 * (above - below) * n.y) * clear;
    vec3 sun = c * vec3(1.0, 0.95, 0.84) * 0.66 * clear;
    float facing = dot(n, -uSunDir);
#ifdef FRONT_ONLY
    vColour = vec4(base + tilt, aColor.a);
    vSun = sun * max(facing, 0.0);
#else
    vBase = base;
    vTilt = tilt;
    vSun = sun;
    vFacing = facing;
    vAlpha = aColor.a;
#endif
    // Looked up a little off the surface along its normal: no acne on curved tops.
    vLight = (uLightViewProj * vec4(w.xyz + n * uNormalOffset, 1.0)).xyz;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vLight;
out vec4 fragColor;
#ifdef FRONT_ONLY
in vec4 vColour;
in vec3 vSun;
void main() {
    float lit = vSun.r + vSun.g + vSun.b > 0.0 ? shadowAt(vLight) : 1.0;  // turned away, the sun adds nothing anyway
    fragColor = vec4(vColour.rgb + vSun * lit, vColour.a);
}
#else
in vec3 vBase;
in vec3 vTilt;
in vec3 vSun;
in float vFacing;
in float vAlpha;
void main() {
    float side = gl_FrontFacing ? 1.0 : -1.0;
    float diffuse = max(side * vFacing, 0.0);
    float lit = diffuse > 0.0 ? shadowAt(vLight) : 1.0;
    fragColor = vec4(vBase + side * vTilt + vSun * (diffuse * lit), vAlpha);
}
#endif
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(
void main() {}
)";

// The sea is most of the screen and a software renderer pays for every pixel, so what varies
// slowly (light, the sky's reflection, fog, the shore field's coordinates) is worked out per vertex.
const char* kSeaVertex = R"(
layout(location = 0) in vec3 aPos;
invariant gl_Position;  // the sea's cells draw with three programs, sharing edges: no cracks
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec2 uShoreOrigin;
uniform vec2 uShoreScale;
uniform vec3 uColor;
uniform vec3 uFogColor;
uniform vec3 uSkyColor;
out vec2 vShore;
out float vWater;  // what the water's own colour is multiplied by: light, less sky and fog
out vec3 vOver;    // and what is added: the sky's reflection and the fog
out vec3 vOpen;    // the whole colour of open water
out float vFog;
out float vAlong;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    float a = w.x * 0.31 + uTime * 1.1, b = w.z * 0.43 + uTime * 1.4;
    w.y += 0.07 * sin(a) + 0.05 * sin(b);
    vec3 n = normalize(vec3(-0.07 * 0.31 * cos(a), 1.0, -0.05 * 0.43 * cos(b)));
    vec3 v = normalize(uEye - w.xyz);
    float shade = 0.62 + 0.38 * max(dot(n, -uSunDir), 0.0);  // unshadowed
    // The sky in the water at grazing angles; no sun highlight, which would be one bright disc
    // sliding along with the camera.
    float grazing = 1.0 - max(dot(n, v), 0.0);
    float fresnel = 0.6 * grazing * grazing * grazing * grazing;
    vFog = fogAmount(w.xyz, uEye);
    vWater = shade * (1.0 - fresnel) * (1.0 - vFog);
    vOver = uSkyColor * fresnel * (1.0 - vFog) + uFogColor * vFog;
    vOpen = uColor * 0.78 * vWater + vOver;
    vShore = (w.xz - uShoreOrigin) * uShoreScale;
    vAlong = w.x * 0.2 + uTime * 1.3;
    gl_Position = uViewProj * w;
}
)";

const char* kSeaFragment = R"(
in vec2 vShore;
in float vWater;
in vec3 vOver;
in float vFog;
in float vAlong;
out vec4 fragColor;
uniform vec3 uColor;
uniform vec3 uFogColor;
uniform sampler2D uShore;
void main() {
    // Units to the nearest shore; the field's border is open sea, so clamping reads as far.
    float d = texture(uShore, vShore).r * 16.0;
    vec3 water = mix(vec3(0.20, 0.68, 0.70), uColor * 0.78, smoothstep(0.3, kOpenSea, d));
    vec3 colour = water * vWater + vOver;
#ifdef FOAM
    if (d < kFoamReach) {
        // Foam: a band hugging the shore that breathes with the swell, and a thin line further out.
        float swell = abs(fract((vAlong - d * 2.5) * 0.159) * 2.0 - 1.0);
        float foam = 1.0 - smoothstep(0.2, 0.7 + 0.5 * swell, d);
        foam += 0.55 * (1.0 - smoothstep(0.0, 0.14, abs(d - 1.1 - 0.8 * swell))) * (1.0 - smoothstep(1.5, kFoamReach, d));
        colour = mix(colour, mix(vec3(0.94, 0.97, 0.98), uFogColor, vFog), min(foam, 1.0) * 0.9);
    }
#endif
    fragColor = vec4(colour, 1.0);
}
)";

// Open water, where the shore field reads kOpenSea or more: the same colour as the shore water
// shader gives there, all of it worked out per vertex.
const char* kOpenSeaFragment = R"(
in vec3 vOpen;
out vec4 fragColor;
void main() { fragColor = vec4(vOpen, 1.0); }
)";

// A triangle covering the screen, without vertex data.
const char* kFullScreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky on the far plane, over the band of the screen from uBottom (clip space) up; the far
// point is linear in screen space before its division by w.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform float uBottom;
out vec4 vFar;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, (gl_VertexID & 2) != 0 ? 1.0 : uBottom);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec4 vFar;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uEye);
    fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 0.55, dir.y)), 1.0);
}
)";

// FXAA (after Lottes): blends along the edge direction where the luma contrast is high.
const char* kFxaaFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform sampler2D uImage;
uniform vec2 uTexel;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 m = texture(uImage, uv).rgb;
    float nw = luma(texture(uImage, uv + vec2(-uTexel.x, -uTexel.y)).rgb), ne = luma(texture(uImage, uv + vec2(uTexel.x, -uTexel.y)).rgb);
    float sw = luma(texture(uImage, uv + vec2(-uTexel.x, uTexel.y)).rgb), se = luma(texture(uImage, uv + uTexel).rgb);
    float lm = luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se))), hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.06, hi * 0.15)) { fragColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (texture(uImage, uv - dir * (1.0 / 6.0)).rgb + texture(uImage, uv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uImage, uv - dir * 0.5).rgb + texture(uImage, uv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

const char* kRingVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uSize;
uniform vec2 uAnnulus;  // a round zone's band, inner and outer radius (the ring mesh); zero: the quad
out vec2 vLocal;
void main() {
    vLocal = uAnnulus.y > 0.0 ? aPos.xz * mix(uAnnulus.x, uAnnulus.y, aPos.y) : aPos.xz * uSize;
    gl_Position = uViewProj * uModel * vec4(vLocal.x, 0.0, vLocal.y, 1.0);
}
)";

// The outline of a rounded rectangle of half-size uHalf; lit, it glows and pulses, with a faint fill.
// Tinted (uTint.a > 0), a zone's rim on the ground: round, in its colour, fading inwards.
const char* kRingFragment = R"(
in vec2 vLocal;
out vec4 fragColor;
uniform vec2 uHalf;
uniform float uLit;
uniform float uTime;
uniform vec4 uTint;
void main() {
    float zone = step(0.001, uTint.a);
    float r = mix(min(1.5, min(uHalf.x, uHalf.y)), min(uHalf.x, uHalf.y), zone);
    vec2 q = abs(vLocal) - (uHalf - r);
    float sd = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    if (zone > 0.5) {
        float edge = clamp(0.2 + 1.6 * uTint.a, 0.35, 0.8);
        float rim = 1.0 - smoothstep(0.1, kZoneRimHalf, abs(sd + kZoneRimAt));
        float depth = min(kZoneFadeMax, kZoneFadeShare * min(uHalf.x, uHalf.y));
        float inner = 1.0 - smoothstep(0.0, depth, -sd);
        float a = edge * rim + 0.3 * edge * inner * inner * step(sd, 0.0);
        if (a < 0.01) discard;
        fragColor = vec4(uTint.rgb, a);
        return;
    }
    float width = 0.22 + 0.08 * uLit * sin(uTime * 6.0);
    float band = 1.0 - smoothstep(width, width + 0.12, abs(sd));
    float fill = uLit * 0.22 * (1.0 - smoothstep(-0.1, 0.0, sd));
    vec3 colour = mix(vec3(0.95, 0.97, 1.0), vec3(1.0, 0.86, 0.25), uLit);
    float alpha = band * mix(0.55, 0.95, uLit) + fill;
    if (alpha < 0.01) discard;
    fragColor = vec4(colour, alpha);
}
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

// The bound 2D texture reads filtered and stops at its edges.
void smoothClampedTexture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The upper-left 3x3 inverse transpose, for normals under non-uniform scale; column-major.
void normalMatrix(const Mat4& m, float out[9]) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2), d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2), g = m.at(2, 0),
          h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    float inv = 1 / det;
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
}

// The inverse of a general 4x4 matrix (cofactors); the identity for a singular one.
Mat4 inverse(const Mat4& a) {
    const float* m = a.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Mat4 r;
    if (std::fabs(det) < 1e-20f) return r;
    for (int k = 0; k < 16; ++k) r.m[k] = inv[k] / det;
    return r;
}

// A model matrix that turns the mesh inside out (a negative determinant) also turns its winding.
bool mirrors(const Mat4& m) {
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

// The largest stretch a model matrix gives any axis.
float largestScale(const Mat4& model) {
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(model.at(0, c) * model.at(0, c) + model.at(1, c) * model.at(1, c) + model.at(2, c) * model.at(2, c)));
    return scale;
}

// Centre and radius of a mesh of local radius r under a model matrix.
bool visible(const ViewVolume& f, const Mat4& model, float r) {
    return f.seesSphere({model.at(0, 3), model.at(1, 3), model.at(2, 3)}, r * largestScale(model));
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

// A band round the unit circle in x/z: each vertex at (cos, t, sin), t = 0 on the inner edge and 1
// on the outer, which the ring shader places at its radii.
constexpr int kAnnulusSegments = 64;
DrawMesh annulus() {
    DrawMesh m;
    for (int k = 0; k < kAnnulusSegments; ++k) {
        const float a = 360 * platform::kDeg2Rad * float(k) / kAnnulusSegments;
        for (float t : {0.0f, 1.0f}) {
            m.positions.push_back({std::cos(a), t, std::sin(a)});
            m.normals.push_back(Vec3::up());
        }
    }
    for (unsigned k = 0; k < unsigned(kAnnulusSegments); ++k) {
        const unsigned a = 2 * k, b = 2 * ((k + 1) % kAnnulusSegments);
        m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    return m;
}

// Whether any of the screen's top corners looks above the horizon (the view has no roll, so the
// top edge is the highest); below it the cleared horizon colour is what the fog fades to anyway.
bool skyInView(const Mat4& invViewProj, Vec3 eye) {
    for (float x : {-1.0f, 1.0f}) {
        float p[4];
        invViewProj.project({x, 1, 1}, p);
        if (std::fabs(p[3]) > 1e-9f && p[1] / p[3] - eye.y > 0) return true;
    }
    return false;
}

void setShadowUniforms(const GlProgram& p, const Mat4& lightViewProj) {
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m);
    glUniform1i(p.uniform("uShadow"), 0);
}

std::string withFog(const char* body) { return std::string(kFogFunction) + body; }
std::string withShadows(const char* body) { return std::string(kShadowFunction) + body; }
std::string frontOnly(const std::string& body) { return "#define FRONT_ONLY\n" + body; }
std::string ringFragment() {
    return "const float kZoneRimAt = " + std::to_string(kZoneRimAt) + ";\nconst float kZoneRimHalf = " + std::to_string(kZoneRimHalf) +
           ";\nconst float kZoneFadeShare = " + std::to_string(kZoneFadeShare) + ";\nconst float kZoneFadeMax = " +
           std::to_string(kZoneFadeMax) + ";\n" + kRingFragment;
}
std::string seaFragment(bool foam) {
    return std::string(foam ? "#define FOAM\n" : "") + "const float kOpenSea = " + std::to_string(kOpenSea) +
           ";\nconst float kFoamReach = " + std::to_string(kFoamReach) + ";\n" + kSeaFragment;
}

constexpr int kRoundSegments[] = {8, 12, 16};

}  // namespace

int roundSegmentsFor(float radiusPixels) {
    // The fewest segments whose outline strays from the true circle by at most a third of a pixel.
    for (int n : kRoundSegments)
        if (radiusPixels * (1 - std::cos(180 * platform::kDeg2Rad / float(n))) <= 1.0f / 3) return n;
    return 0;
}

SceneRenderer::SceneRenderer()
    : lit_(withFog(kLitVertex), withShadows(kLitFragment)),
      litUnshadowed_(withFog(kLitVertex), std::string(kNoShadowFunction) + kLitFragment),
      litFront_(frontOnly(withFog(kLitVertex)), frontOnly(withShadows(kLitFragment))),
      litFrontUnshadowed_(frontOnly(withFog(kLitVertex)), frontOnly(std::string(kNoShadowFunction) + kLitFragment)),
      depth_(kDepthVertex, kDepthFragment),
      billboard_(kBillboardVertex, kBillboardFragment),
      sea_(withFog(kSeaVertex), seaFragment(true)),
      shallowSea_(withFog(kSeaVertex), seaFragment(false)),
      openSea_(withFog(kSeaVertex), kOpenSeaFragment),
      sky_(kSkyVertex, kSkyFragment),
      ring_(kRingVertex, ringFragment()),
      fxaa_(kFullScreenVertex, kFxaaFragment) {
    seaMesh_ = std::make_unique<GlMesh>(seaGrid(kSeaCells));
    quadMesh_ = std::make_unique<GlMesh>(seaGrid(1));
    annulusMesh_ = std::make_unique<GlMesh>(annulus());
    glGenBuffers(1, &instanceVbo_);

    glGenTextures(2, shadowTex_);
    glGenFramebuffers(2, shadowFbo_);
    for (int k = 0; k < 2; ++k) {
        glBindTexture(GL_TEXTURE_2D, shadowTex_[k]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        smoothClampedTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[k]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_[k], 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glVertexAttrib3f(2, 1, 1, 1);  // the colour of meshes without their own
    glGenTextures(1, &shoreTex_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenVertexArrays(1, &emptyVao_);
}

SceneRenderer::~SceneRenderer() {
    resizeTargets(0, 0);
    glDeleteFramebuffers(2, shadowFbo_);
    glDeleteTextures(2, shadowTex_);
    glDeleteTextures(1, &shoreTex_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void SceneRenderer::sceneChanged() {
    colliderMeshes_.clear();
    shoreBuilt_ = false;
    seaSplit_ = false;
    mapShown_ = false;
}

void SceneRenderer::resizeTargets(int width, int height) {
    if (width == targetW_ && height == targetH_) return;
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneTex_) glDeleteTextures(1, &sceneTex_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneTex_ = sceneDepth_ = 0;
    targetW_ = width, targetH_ = height;
    if (width <= 0 || height <= 0) return;
    glGenTextures(1, &sceneTex_);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    smoothClampedTexture();
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

// A small round solid draws with fewer segments: a figure's head a few pixels wide looks the same
// with a tenth of the triangles, which a software renderer pays for one by one.
const GlMesh& SceneRenderer::detailedMesh(platform::Engine& engine, const DrawItem& item) {
    const GlMesh& full = mesh(engine, item);
    if (item.collider || !platform::MeshLibrary::isBuiltIn(item.mesh)) return full;
    const float scale = largestScale(item.model);
    const Vec3 at{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
    const float depth = std::max(platform::dot(at - lodEye_, lodForward_), 0.01f);
    const int segments = roundSegmentsFor(0.5f * scale * lodPixelsPerUnit_ / depth);
    if (segments == 0) return full;
    auto& slot = coarseMeshes_[{item.mesh, segments}];
    if (!slot) {
        DrawMesh m = coarseRoundMesh(item.mesh, segments);
        if (m.indices.empty()) return full;
        slot = std::make_unique<GlMesh>(m);
    }
    return *slot;
}

void SceneRenderer::buildShore(platform::Engine& engine, const DrawList& list) {
    shoreBuilt_ = true;
    std::vector<Vec3> triangles;
    for (const DrawItem& item : list.opaque) {
        if (!item.ground || item.collider) continue;
        const DrawMesh m = namedMesh(engine, item.mesh);
        for (unsigned i : m.indices) triangles.push_back(item.model.point(m.positions[i]));
    }
    ShoreField f = buildShoreField(triangles);
    if (f.distance.empty()) f = ShoreField{0, 0, 1, 1, 1, {255}};  // no ground: open sea everywhere
    glBindTexture(GL_TEXTURE_2D, shoreTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.width, f.height, 0, GL_RED, GL_UNSIGNED_BYTE, f.distance.data());
    smoothClampedTexture();
    shoreOrigin_[0] = f.originX, shoreOrigin_[1] = f.originZ;
    shoreScale_[0] = 1 / (f.cell * float(f.width)), shoreScale_[1] = 1 / (f.cell * float(f.height));
    shoreField_ = std::move(f);
    seaSplit_ = false;
}

// Appends the instances of `items` and the batches that draw them: one per run of the same mesh
// (and decal flag). Unsorted lists are grouped by mesh first; sorted ones keep their order.
void SceneRenderer::batch(platform::Engine& engine, const std::vector<const DrawItem*>& items, std::vector<Batch>& out, bool sorted) {
    struct Keyed { const GlMesh* mesh; const DrawItem* item; bool mirrored; };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (const DrawItem* item : items) keyed.push_back({&detailedMesh(engine, *item), item, mirrors(item->model)});
    // Unsorted lists draw the ground last, since what stands on it hides some of it, and of the
    // ground the meshes with their own colours (looks laid a hair over a plain top) first, so the
    // top beneath fails the depth test instead of being shaded and covered; decals after all.
    auto rank = [](const GlMesh* m, const DrawItem* item) { return item->decal ? 3 : !item->ground ? 0 : m->coloured() ? 1 : 2; };
    if (!sorted)
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            const int ra = rank(a.mesh, a.item), rb = rank(b.mesh, b.item);
            if (ra != rb) return ra < rb;
            if (a.mesh->closed() != b.mesh->closed()) return a.mesh->closed();  // fewer program changes
            if (a.mesh != b.mesh) return std::less<const GlMesh*>()(a.mesh, b.mesh);
            return a.mirrored < b.mirrored;
        });
    for (const auto& [m, item, mirrored] : keyed) {
        // The ground is solid under the looks laid over it: what they turn away lies inside an
        // island or under the sea, even where a look is an open sheet.
        const bool cull = (m->closed() || item->ground) && !mirrored;
        if (out.empty() || out.back().mesh != m || out.back().decal != item->decal || out.back().cull != cull ||
            out.back().offset + size_t(out.back().count) * kInstanceFloats * sizeof(float) != instances_.size() * sizeof(float))
            out.push_back({m, instances_.size() * sizeof(float), 0, item->decal, cull});
        ++out.back().count;
        instances_.insert(instances_.end(), item->model.m, item->model.m + 16);
        float nm[9];
        normalMatrix(item->model, nm);
        instances_.insert(instances_.end(), nm, nm + 9);
        instances_.insert(instances_.end(), {item->color.r, item->color.g, item->color.b, item->color.a});
    }
}

// Back faces of closed solids are hidden by their front faces: not drawing them spares a software
// renderer the setup of half the triangles and the shading of those drawn before what covers them.
void SceneRenderer::drawBatches(const std::vector<Batch>& batches, bool cullAlways, const GlProgram& twoSided, const GlProgram& front) {
    const GlProgram* current = nullptr;
    for (const Batch& b : batches) {
        const bool cull = cullAlways || b.cull;
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        if (const GlProgram* p = cull ? &front : &twoSided; p != current) {
            p->use();
            current = p;
        }
        if (b.decal) {  // pulled towards the eye, so a plate on the ground never flickers into it
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -8.0f);
        }
        b.mesh->drawInstanced(instanceVbo_, b.offset, b.count);
        ++calls_;
        if (b.decal) glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_CULL_FACE);
}

// The view flips handedness, so the meshes' outer faces turn clockwise on screen: culling and
// gl_FrontFacing go by that. Depth-tested, opaque; batches switch culling on for themselves.
void SceneRenderer::solidsState() {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawSea(const DrawList& list, const CameraView& view) {
    // Open water round everything, centred under the view (snapped to whole cells, so the waves
    // never jump) at the scene's sea level and in its sea's colour.
    platform::Color colour{kSeaColour[0], kSeaColour[1], kSeaColour[2], 1};
    for (const DrawItem& item : list.opaque)
        if (item.wave) colour = item.color;
    const float step = 2 * kSeaSize / kSeaCells;
    Vec3 at{std::round(view.target.x / step) * step, list.seaLevel, std::round(view.target.z / step) * step};
    const Mat4 model = Mat4::translation(at) * Mat4::scaling({kSeaSize, 1, kSeaSize});
    if (!seaSplit_ || at.x != seaCentre_[0] || at.z != seaCentre_[1]) splitSea(at.x, at.z);
    // Only the blocks of cells in view; the swell reaches a little above and below the sea level.
    if (seaCells_.select(ViewVolume(viewProj_), list.seaLevel - 0.15f, list.seaLevel + 0.15f)) seaMesh_->setIndices(seaCells_.indices());
    // Most of the screen is open water, which needs neither the shore field nor foam: the cells
    // near a shore draw with the full shader, those a little farther out without foam, the rest
    // with the plain one.
    const GlProgram* programs[SeaCells::kKinds] = {&sea_, &shallowSea_, &openSea_};
    for (int k = 0; k < SeaCells::kKinds; ++k) {
        const GlProgram* p = programs[k];
        const int first = seaCells_.runBegin(k), count = seaCells_.runEnd(k) - first;
        if (count <= 0) continue;
        p->use();
        glUniformMatrix4fv(p->uniform("uModel"), 1, GL_FALSE, model.m);
        glUniformMatrix4fv(p->uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
        glUniform3f(p->uniform("uColor"), colour.r, colour.g, colour.b);
        glUniform3f(p->uniform("uSunDir"), kSunDirection.x, kSunDirection.y, kSunDirection.z);
        glUniform3f(p->uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
        glUniform3fv(p->uniform("uFogColor"), 1, kHorizon);
        glUniform3fv(p->uniform("uSkyColor"), 1, kHorizon);
        glUniform2fv(p->uniform("uShoreOrigin"), 1, shoreOrigin_);
        glUniform2fv(p->uniform("uShoreScale"), 1, shoreScale_);
        glBindTexture(GL_TEXTURE_2D, shoreTex_);
        glUniform1i(p->uniform("uShore"), 0);
        glUniform1f(p->uniform("uTime"), time_);
        seaMesh_->drawRange(size_t(first), count);
        ++calls_;
    }
}

// Groups the sea grid's cells round (x, z): those with foam, those in the shallows, open water.
void SceneRenderer::splitSea(float x, float z) {
    seaSplit_ = true;
    seaCentre_[0] = x, seaCentre_[1] = z;
    seaCells_.split(kSeaCells, kSeaSize, x, z, [&](float x0, float z0, float x1, float z1) {
        return !shoreField_.openWater(x0, z0, x1, z1, kFoamReach) ? 0 : !shoreField_.openWater(x0, z0, x1, z1, kOpenSea) ? 1 : 2;
    }, 8, kFineSea);
}

void SceneRenderer::drawMarkers(const DrawList& list) {
    if (list.markers.empty()) return;
    ring_.use();
    glUniformMatrix4fv(ring_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    glUniform1f(ring_.uniform("uTime"), time_);
    const ViewVolume eye(viewProj_);
    for (const Marker& mk : list.markers) {
        Mat4 model = mk.model;
        const bool zone = mk.tint.a > 0;
        if (!zone) model.at(1, 3) = list.seaLevel + 0.14f;  // on the water, above the swell
        if (!visible(eye, model, std::hypot(mk.halfX, mk.halfZ) + 1.0f)) continue;  // the margin and a little more
        const float margin = 0.5f;
        glUniformMatrix4fv(ring_.uniform("uModel"), 1, GL_FALSE, model.m);
        glUniform2f(ring_.uniform("uSize"), 2 * mk.halfX + 2 * margin, 2 * mk.halfZ + 2 * margin);
        glUniform2f(ring_.uniform("uHalf"), mk.halfX, mk.halfZ);
        glUniform1f(ring_.uniform("uLit"), mk.lit ? 1.0f : 0.0f);
        glUniform4f(ring_.uniform("uTint"), mk.tint.r, mk.tint.g, mk.tint.b, zone ? mk.tint.a : 0.0f);
        // A round zone shows only near its rim: drawn as a band there, not as a quad over all it
        // covers, it spares a wide zone's inside the blended pixels that would show nothing.
        const float r = std::min(mk.halfX, mk.halfZ);
        if (zone && std::fabs(mk.halfX - mk.halfZ) < 1e-3f * r) {
            const float inside = std::max(std::min(kZoneFadeMax, kZoneFadeShare * r), kZoneRimAt + kZoneRimHalf) + 0.05f;
            const float outside = kZoneRimHalf - kZoneRimAt + 0.05f;  // the polygon's sides lie inside its corners' circle
            glUniform2f(ring_.uniform("uAnnulus"), std::max(r - inside, 0.0f), (r + outside) / std::cos(180 * platform::kDeg2Rad / kAnnulusSegments));
            annulusMesh_->draw();
        } else {
            glUniform2f(ring_.uniform("uAnnulus"), 0, 0);
            quadMesh_->draw();
        }
        ++calls_;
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
    ++calls_;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::prepare(platform::Engine& engine, const DrawList& list, const CameraView& shownView, int width, int height) {
    // The hero's blows shake the view a little; the game camera itself never moves for it.
    CameraView shaken = shownView;
    if (list.shake > 0) {
        const float t = float(std::fmod(engine.time().time, 100.0)), k = 0.12f * list.shake * list.shake;
        const Vec3 jolt{k * std::sin(t * 71), k * std::sin(t * 89 + 1), k * std::sin(t * 53 + 2)};
        shaken.eye = shaken.eye + jolt;
        shaken.target = shaken.target + jolt;
    }
    const CameraView view = framedView(shaken, width, height);
    view_ = view;
    width_ = width, height_ = height;
    calls_ = 0;
    time_ = float(std::fmod(engine.time().time, 1000.0));
    if (!shoreBuilt_) buildShore(engine, list);
    // Smoothing edges costs a full-screen pass: on only while frames come well within budget.
    const auto now = std::chrono::steady_clock::now();
    if (lastFrame_.time_since_epoch().count() != 0) smoothing_.frame(std::chrono::duration<double, std::milli>(now - lastFrame_).count());
    lastFrame_ = now;
    resizeTargets(smoothing_.on() ? width : 0, smoothing_.on() ? height : 0);
    viewProj_ = app::viewProjection(shaken, width, height);

    // The sun's square follows the view target, snapped to shadow texels so edges do not crawl.
    const float texel = kShadowTexel;
    Vec3 centre{std::round(view.target.x / texel) * texel, std::round(view.target.y / texel) * texel,
                std::round(view.target.z / texel) * texel};
    drawMap_ = 1 - shadowMap_;
    mapLight_[drawMap_] = Mat4::ortho(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1, 200) *
                      Mat4::lookAt(centre - kSunDirection * 80, centre, Vec3{0, 0, 1});
    // The solids read the map drawn a frame before, long finished: reading the one drawn this frame
    // would hold up the queueing of the frame until a software renderer had filled the map in. A
    // moving shadow trails its caster by one frame; a still one is where it was.
    readMap_ = mapShown_ ? shadowMap_ : drawMap_;

    lodEye_ = view.eye;
    lodForward_ = (view.target - view.eye).normalized();
    lodPixelsPerUnit_ = float(height) / (2 * std::tan(view.fieldOfView * platform::kDeg2Rad / 2));

    // Everything visible, batched by mesh, into one instance buffer for the frame.
    const ViewVolume eye(viewProj_), light(mapLight_[drawMap_]), received(mapLight_[readMap_]);
    // Solids wholly outside the sun's square receive no shadow: they draw without the shadow read.
    std::vector<const DrawItem*> casters, solid, unshadowed, seeThrough;
    for (const DrawItem& item : list.opaque) {
        if (item.wave) continue;
        const float r = mesh(engine, item).radius();
        if (item.castsShadow && visible(light, item.model, r)) casters.push_back(&item);
        if (visible(eye, item.model, r)) (visible(received, item.model, r) ? solid : unshadowed).push_back(&item);
    }
    for (const DrawItem& item : list.transparent)
        if (visible(eye, item.model, mesh(engine, item).radius())) seeThrough.push_back(&item);
    // See-through things far to near.
    std::stable_sort(seeThrough.begin(), seeThrough.end(), [&](const DrawItem* a, const DrawItem* b) {
        Vec3 pa{a->model.at(0, 3), a->model.at(1, 3), a->model.at(2, 3)}, pb{b->model.at(0, 3), b->model.at(1, 3), b->model.at(2, 3)};
        return platform::distance(pa, view.eye) > platform::distance(pb, view.eye);
    });
    instances_.clear();
    shadowBatches_.clear(), solidBatches_.clear(), unshadowedBatches_.clear(), seeThroughBatches_.clear();
    batch(engine, casters, shadowBatches_, false);
    batch(engine, solid, solidBatches_, false);
    batch(engine, unshadowed, unshadowedBatches_, false);
    batch(engine, seeThrough, seeThroughBatches_, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(float)), instances_.data(), GL_STREAM_DRAW);
}

// Depth only, pushed back by slope so lit faces do not shadow themselves. Drawn first in draw(),
// not in prepare(): the frame before is shown in between, and showing it waits for everything
// queued, so a map queued earlier would hold it up; queued here, a software renderer fills the
// map in while the rest of the frame is being queued.
// The maps are used in turn: this frame draws one while it reads the other, drawn a frame before.
void SceneRenderer::drawShadowMap() {
    solidsState();
    shadowMap_ = drawMap_;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[shadowMap_]);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, mapLight_[shadowMap_].m);
    drawBatches(shadowBatches_, false, depth_, depth_);  // what a closed solid shows the sun is its front: the same depths
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();  // a software renderer starts on the map now
    mapShown_ = true;
}

void SceneRenderer::draw(const DrawList& list) {
    const CameraView& view = view_;
    const int width = width_, height = height_;
    drawShadowMap();
    solidsState();

    glBindFramebuffer(GL_FRAMEBUFFER, smoothing_.on() ? sceneFbo_ : 0);
    glViewport(0, 0, width, height);
    glClearColor(kHorizon[0], kHorizon[1], kHorizon[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_[readMap_]);
    for (const GlProgram* p : {&litUnshadowed_, &litFrontUnshadowed_, &lit_, &litFront_}) {
        p->use();
        glUniformMatrix4fv(p->uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
        setShadowUniforms(*p, mapLight_[readMap_]);
        glUniform1f(p->uniform("uNormalOffset"), 1.5f * kShadowTexel);
        glUniform3f(p->uniform("uSunDir"), kSunDirection.x, kSunDirection.y, kSunDirection.z);
        glUniform3f(p->uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
        glUniform3fv(p->uniform("uFogColor"), 1, kHorizon);
    }
    drawBatches(unshadowedBatches_, false, litUnshadowed_, litFrontUnshadowed_);
    drawBatches(solidBatches_, false, lit_, litFront_);

    // The sea after the land, so the depth test spares it the pixels the islands cover; the sky
    // only where nothing was drawn (it lies on the far plane).
    drawSea(list, view);
    const Mat4 invViewProj = inverse(viewProj_);
    sky_.use();
    glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, invViewProj.m);
    glUniform3f(sky_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    glUniform3fv(sky_.uniform("uHorizon"), 1, kHorizon);
    glUniform3fv(sky_.uniform("uZenith"), 1, kZenith);
    glBindVertexArray(emptyVao_);
    glDepthMask(GL_FALSE);
    if (skyInView(invViewProj, view.eye)) {
        // Only above the horizon (and a pixel or two below it, for rounding): under it the sky is
        // the colour the frame was cleared to.
        const float horizon = horizonNdcY(viewProj_, view.target - view.eye) - 4.0f / float(std::max(height, 1));
        glUniform1f(sky_.uniform("uBottom"), std::clamp(horizon, -1.0f, 1.0f));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++calls_;
    }

    // See-through things last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawMarkers(list);
    // Only the faces towards the eye: a see-through slab's underside lies in the ground it sits on
    // and would flicker through its top.
    drawBatches(seeThroughBatches_, true, lit_, litFront_);
    drawBillboards(list, view, width, height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);

    if (!smoothing_.on()) {
        glBindVertexArray(0);
        drawCalls_ = calls_;
        glFlush();  // a software renderer starts on the scene while the HUD is laid out
        return;
    }
    // Onto the screen, edges smoothed.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    fxaa_.use();
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glUniform1i(fxaa_.uniform("uImage"), 0);
    glUniform2f(fxaa_.uniform("uTexel"), 1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls_;
    glBindVertexArray(0);
    drawCalls_ = calls_;
}

}  // namespace app
