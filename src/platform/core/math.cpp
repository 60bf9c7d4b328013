/*
 * Works out rotations as quaternions and angles in degrees. Axis-angle turns are the building
 * block: euler multiplies three of them, and toEuler reads the angles back from entries of the
 * matching rotation matrix. The rotation code relies on unit-length quaternions. The angle helpers
 * rest on wrapDegrees, so smoothing crosses 0 by the shorter way.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace platform {

Vec3 Vec3::normalized() const {
    float len = length();
    if (len > 0.00001f) return *this / len;
    return zero();
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z,
            w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v)
    Vec3 q{x, y, z};
    // This form spares two full quaternion products but holds only for a unit quaternion.
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

Quat Quat::normalized() const {
    float n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n < 1e-12f) return identity();
    return {w / n, x / n, y / n, z / n};
}

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    // A quaternion holds half the turn: 90 degrees about y gives w = y = 0.7071.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {std::cos(h), a.x * s, a.y * s, a.z * s};
}

Quat Quat::euler(Vec3 d) {
    // The rightmost factor acts first, hence z, then x, then y.
    return axisAngle(Vec3::up(), d.y) * axisAngle(Vec3::right(), d.x) * axisAngle(Vec3::forward(), d.z);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() == 0) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r.lengthSquared() == 0) r = cross(Vec3::forward(), f).normalized();  // looking straight up/down
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root of the component that is surely not small, since s divides the
    // others; a half turn, with w near 0, would otherwise divide by almost nothing.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b0, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat b = b0;
    float c = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
    if (c < 0) { b = {-b.w, -b.x, -b.y, -b.z}; c = -c; }
    // Near-equal rotations make sin(th) almost 0, so they are blended linearly and brought back to
    // unit length.
    if (c > 0.9995f) {
        return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t}.normalized();
    }
    float th = std::acos(c);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

Vec3 Quat::toEuler() const {
    // Matrix entries of R = Ry * Rx * Rz that determine the angles.
    float m02 = 2 * (x * z + w * y);
    float m12 = 2 * (y * z - w * x);
    float m22 = 1 - 2 * (x * x + y * y);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // gimbal lock: put all of the turn into y
        // With x at 90 degrees, m02 and m22 both vanish and only y - z can be recovered: euler(90,
        // 30, 10) reads back as (90, 20, 0), the same rotation.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {wrapDegrees(ex * kRad2Deg), wrapDegrees(ey * kRad2Deg), wrapDegrees(ez * kRad2Deg)};
}

float angleBetween(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the cap stops rounding above 1 from making
    // acos return NaN.
    float c = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2.0f * std::acos(std::min(c, 1.0f)) * kRad2Deg;
}

float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    // fmod keeps the sign of d, so -90 stays -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = wrapDegrees(target - current);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // The goal is measured from current and may leave [0, 360): 350 towards 10 aims at 370, so the
    // result can pass 360 too.
    float goal = current + deltaAngle(current, target);
    float s = std::max(0.0001f, smoothTime);
    float omega = 2.0f / s;
    float xx = omega * dt;
    // Approximates exp(-xx) and stays between 0 and 1 for any dt from 0 up, so long frames remain
    // stable.
    float k = 1.0f / (1.0f + xx + 0.48f * xx * xx + 0.235f * xx * xx * xx);
    float change = current - goal;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = goal + (change + temp) * k;
    // Never overshoot the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace platform
