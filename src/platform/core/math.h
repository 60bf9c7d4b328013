// Math for the engine layer: vectors, quaternions, colours and the few angle helpers the game needs.
// Conventions: y is up; a yaw of θ degrees faces (sin θ, 0, cos θ); Euler angles are degrees,
// composed as a turn about z, then x, then y (q = qy * qx * qz).
#pragma once

#include <cmath>

namespace platform {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29578f;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    // Unit vector, or zero when the length is at most 0.00001.
    Vec3 normalized() const;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
Vec3 lerp(Vec3 a, Vec3 b, float t);

// Unit quaternion for rotations. Identity by default.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;  // rotate a vector
    constexpr bool operator==(const Quat&) const = default;

    Quat inverse() const { return {w, -x, -y, -z}; }
    Quat normalized() const;

    static constexpr Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float degrees);
    // Euler angles in degrees, applied z, then x, then y.
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    static Quat yaw(float degrees) { return axisAngle(Vec3::up(), degrees); }
    // Rotation whose forward (+z) is `forward`, keeping `up` as close to up as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(const Quat& a, const Quat& b, float t);

    // Euler angles in degrees, each in [0, 360), inverse of euler().
    Vec3 toEuler() const;
};

// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
// Shortest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);

// Critically damped smoothing of an angle in degrees towards target, the shorter way round,
// with no speed limit. `velocity` (degrees per second) carries over between calls.
// smoothTime in seconds (values below 0.0001 count as 0.0001); dt in seconds.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

// Yaw in degrees that faces the horizontal direction (dx, dz): atan2(dx, dz).
inline float yawOf(float dx, float dz) { return std::atan2(dx, dz) * kRad2Deg; }

}  // namespace platform
