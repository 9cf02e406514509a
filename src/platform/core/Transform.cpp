/*
 * Converts between Euler angles and quaternions, and derives world values from the stored local
 * ones by walking up the parents. Nothing is cached, so a change to a parent shows in the next
 * world read of its children. World setters convert into the parent's space as it is at the time
 * of the call.
 */
#include "platform/core/Transform.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.hpp"

namespace platform {

namespace {
// fmod keeps the sign, so -90 stays -90 and becomes 270 by adding a turn.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0.0f;  // keep 360 - epsilon from showing up for a zero angle
    return r;
}
}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler relies on this order, so the two must change
    // together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    // These names are row then column, the reverse of glm's indexing. For this rotation order m12
    // is -sin(x).
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

glm::vec3 Transform::MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // The zero test prevents a division by zero when maxStep is negative.
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (Object* p = owner_.Parent(); p; p = p->Parent()) m = p->transform.LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::Position() const {
    Object* p = owner_.Parent();
    if (!p) return localPosition;
    // Only the parents' matrices apply, as an object's own rotation and scale don't move its
    // origin. Under a parent at x = 1 with scale 2, local x = 3 gives 7.
    return glm::vec3(p->transform.WorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    Object* p = owner_.Parent();
    if (!p) {
        localPosition = world;
        return;
    }
    // Needs a parent matrix that can be inverted, so no parent scale may be 0 on an axis.
    localPosition = glm::vec3(glm::inverse(p->transform.WorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
    glm::quat q = localRotation;
    // Scale is left out; only rotations are combined.
    for (Object* p = owner_.Parent(); p; p = p->Parent()) q = p->transform.localRotation * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    Object* p = owner_.Parent();
    localRotation = p ? glm::normalize(glm::inverse(p->transform.Rotation()) * world) : glm::normalize(world);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = FromEuler(degrees); }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    glm::vec3 dir = worldTarget - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // A direction almost parallel to up leaves the roll undefined, so +Z stands in, as when
    // looking straight up.
    glm::vec3 u = std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
    SetRotation(glm::quatLookAtLH(dir, u));
}

}  // namespace platform
