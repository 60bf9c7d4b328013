// Column-major 4x4 matrices for the GL renderer (the layout GL takes as it is).
#pragma once

#include "platform/core/math.h"

namespace app {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    platform::Vec3 point(platform::Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // x, y, z, w of the projected point.
    void project(platform::Vec3 p, float out[4]) const {
        for (int i = 0; i < 4; ++i) out[i] = at(i, 0) * p.x + at(i, 1) * p.y + at(i, 2) * p.z + at(i, 3);
    }

    static Mat4 translation(platform::Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scaling(platform::Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(const platform::Quat& q) {
        Mat4 r;
        platform::Vec3 x = q * platform::Vec3{1, 0, 0}, y = q * platform::Vec3{0, 1, 0}, z = q * platform::Vec3{0, 0, 1};
        r.at(0, 0) = x.x; r.at(1, 0) = x.y; r.at(2, 0) = x.z;
        r.at(0, 1) = y.x; r.at(1, 1) = y.y; r.at(2, 1) = y.z;
        r.at(0, 2) = z.x; r.at(1, 2) = z.y; r.at(2, 2) = z.z;
        return r;
    }
    static Mat4 trs(platform::Vec3 t, const platform::Quat& q, platform::Vec3 s) {
        return translation(t) * rotation(q) * scaling(s);
    }
    // A view looking from eye at target. The world is left-handed (y up, x right of z), eye space
    // is GL's right-handed one looking down -z, so the view also flips handedness: the world's
    // right, cross(up, forward), becomes +x on screen.
    static Mat4 lookAt(platform::Vec3 eye, platform::Vec3 target, platform::Vec3 up) {
        using platform::Vec3;
        Vec3 f = (target - eye).normalized();
        Vec3 s = platform::cross(up, f).normalized();
        Vec3 u = platform::cross(f, s);
        Mat4 r;
        r.at(0, 0) = s.x; r.at(0, 1) = s.y; r.at(0, 2) = s.z;
        r.at(1, 0) = u.x; r.at(1, 1) = u.y; r.at(1, 2) = u.z;
        r.at(2, 0) = -f.x; r.at(2, 1) = -f.y; r.at(2, 2) = -f.z;
        r.at(0, 3) = -platform::dot(s, eye);
        r.at(1, 3) = -platform::dot(u, eye);
        r.at(2, 3) = platform::dot(f, eye);
        return r;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
        float f = 1.0f / std::tan(fovYDegrees * platform::kDeg2Rad / 2);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
        r.at(2, 3) = 2 * zFar * zNear / (zNear - zFar);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    static Mat4 ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r;
        r.at(0, 0) = 2 / (r_ - l);
        r.at(1, 1) = 2 / (t - b);
        r.at(2, 2) = -2 / (f - n);
        r.at(0, 3) = -(r_ + l) / (r_ - l);
        r.at(1, 3) = -(t + b) / (t - b);
        r.at(2, 3) = -(f + n) / (f - n);
        return r;
    }
};

}  // namespace app
