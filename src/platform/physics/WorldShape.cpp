/*
 * Turns a volume and its object's transform into a world-space shape, then answers geometric
 * questions about it: overlap, push-out direction and depth, and surface height on a vertical
 * line. Spheres and capsules are both a core segment a..b with a radius, a sphere's core having no
 * length, so one set of segment tests serves both. Box tests first move points into the box's own
 * axes, where it is axis-aligned about the origin. The bounds have to be computed after the rest
 * of the shape, because the overlap test rejects on them first.
 */
#include "platform/physics/WorldShape.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.hpp"

namespace platform {

namespace {

// Compared with plain lengths in some places and squared lengths in others; as a squared length it
// stands for a length of 0.001.
constexpr float kEps = 1e-6f;

// The axes must be perpendicular and of unit length: the dot products then undo the rotation and
// keep distances, so world radii can be compared in box space.
glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& p) {
    glm::vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

glm::vec3 FromLocalDir(const WorldShape& box, const glm::vec3& d) {
    return box.axis[0] * d.x + box.axis[1] * d.y + box.axis[2] * d.z;
}

// Does the segment la..lb (box-local) pass through the box of half extents h?
bool SegmentHitsBox(const glm::vec3& la, const glm::vec3& lb, const glm::vec3& h) {
    // t0..t1 is the part of the segment inside all the slabs tested so far. With x running from -2
    // to 2 and h.x = 1, it shrinks to 0.25..0.75; once it is empty the segment misses.
    float t0 = 0.0f, t1 = 1.0f;
    glm::vec3 d = lb - la;
    for (int i = 0; i < 3; ++i) {
        // Running parallel to this pair of faces, the segment is between them everywhere or
        // nowhere, and dividing by d[i] would blow up.
        if (std::abs(d[i]) < kEps) {
            if (la[i] < -h[i] || la[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float e0 = (-h[i] - la[i]) * inv, e1 = (h[i] - la[i]) * inv;
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return false;
    }
    return true;
}

// Squared distance from a box-local point to the box; zero for a point inside.
float DistToBox2(const glm::vec3& p, const glm::vec3& h) {
    glm::vec3 c = glm::clamp(p, -h, h);
    glm::vec3 d = p - c;
    return glm::dot(d, d);
}

// The point of segment la..lb (box-local) nearest to the box. The squared distance is convex along the
// segment, so a golden-section search finds its minimum.
float NearestOnSegmentToBox(const glm::vec3& la, const glm::vec3& lb, const glm::vec3& h) {
    glm::vec3 d = lb - la;
    if (glm::dot(d, d) < kEps * kEps) return 0.0f;
    constexpr float g = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    // g squared equals 1 - g, so after each narrowing one inner point lands where the other must
    // go and only one new distance is needed. 32 passes leave about 2e-7 of the segment.
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = DistToBox2(la + d * x1, h), f2 = DistToBox2(la + d * x2, h);
    for (int it = 0; it < 32; ++it) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = DistToBox2(la + d * x1, h);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = DistToBox2(la + d * x2, h);
        }
    }
    float t = 0.5f * (lo + hi);
    // The ends are candidates too: the search narrows towards them but never quite reaches them.
    float best = DistToBox2(la + d * t, h);
    if (DistToBox2(la, h) <= best) {
        t = 0.0f;
        best = DistToBox2(la, h);
    }
    if (DistToBox2(lb, h) < best) t = 1.0f;
    return t;
}

// Separating-axis test: two boxes are apart exactly when their projections are disjoint on one of
// 15 axes, namely three face normals of each and nine cross products of their edges. Touching
// boxes count as overlapping.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::abs(R[i][j]) + 1e-5f;  // keeps near-parallel edge axes from false separations
        }
    glm::vec3 t = ToLocal(A, B.center);
    const glm::vec3& a = A.half;
    const glm::vec3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        // B's reach along A's axis i; the centres must be farther apart than both reaches together
        // to be separated.
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        // The centre offset, held in A's frame, is projected onto B's axis j through R.
        float d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(d) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis here is A's axis i crossed with B's axis j. It is perpendicular to both, so
            // those two extents add nothing and only the other two of each box appear.
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(d) > ra + rb) return false;
        }
    }
    return true;
}

bool BoxRound(const WorldShape& box, const WorldShape& round) {
    glm::vec3 la = ToLocal(box, round.a), lb = ToLocal(box, round.b);
    if (SegmentHitsBox(la, lb, box.half)) return true;
    float t = NearestOnSegmentToBox(la, lb, box.half);
    return DistToBox2(la + (lb - la) * t, box.half) <= round.radius * round.radius;
}

}  // namespace

// Returns the squared distance and writes the nearest points to c1 and c2. Either segment may have
// no length, as a sphere's core does, and those cases are split off so that nothing divides by
// zero.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                            glm::vec3& c1, glm::vec3& c2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s, t;
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
    } else if (a <= kEps) {
        s = 0.0f;
        t = glm::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            t = 0.0f;
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // For parallel segments denom vanishes and many pairs are equally near, so s starts at
            // 0 and t follows from it.
            s = denom > kEps ? glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls off the second segment, it is pinned to that end and s is worked out
            // again for it. For (0,0,0)-(4,0,0) and (1,3,0)-(1,1,0), s = 0.25 and t = 1.5; t
            // becomes 1, s stays 0.25, and the result is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    glm::vec3 d = c1 - c2;
    return glm::dot(d, d);
}

WorldShape WorldShape::Of(const Volume& v) {
    const Object& o = v.GetObject();
    const Transform& tr = o.transform;
    WorldShape s;
    s.kind = v.shape;
    glm::quat rot;
    glm::vec3 scale;
    // Without a parent the local transform is the world transform, so no matrix is needed. The
    // offset keeps the sign of the scale, so mirroring moves the centre, while sizes use its
    // absolute value.
    if (!o.Parent()) {
        rot = tr.localRotation;
        scale = glm::abs(tr.localScale);
        s.center = tr.localPosition + rot * (tr.localScale * v.center);
    } else {
        glm::mat4 m = tr.WorldMatrix();
        rot = tr.Rotation();
        scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
        s.center = glm::vec3(m * glm::vec4(v.center, 1.0f));
    }
    // Normalizing keeps the axes at unit length, which the box-space conversions rely on.
    glm::mat3 axes = glm::mat3_cast(glm::normalize(rot));
    for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
    switch (v.shape) {
        case Volume::Shape::Sphere:
            // A sphere stays a sphere under uneven scale, taking the largest factor.
            s.radius = std::abs(v.radius) * std::max({scale.x, scale.y, scale.z});
            s.a = s.b = s.center;
            break;
        case Volume::Shape::Box:
            s.half = 0.5f * glm::abs(v.size) * scale;
            s.a = s.b = s.center;
            break;
        case Volume::Shape::Capsule: {
            s.radius = std::abs(v.radius) * std::max(scale.x, scale.z);
            // The height includes both caps, so the core is what remains: height 2 and radius 0.5
            // give 0.5 each way from the centre. A capsule shorter than its diameter becomes a
            // sphere.
            float halfCore = std::max(0.0f, 0.5f * std::abs(v.height) * scale.y - s.radius);
            s.a = s.center - s.axis[1] * halfCore;
            s.b = s.center + s.axis[1] * halfCore;
            break;
        }
    }
    s.ComputeBounds();
    return s;
}

// Here a and b are the ends of the core, not the tips: the capsule reaches radius beyond each.
WorldShape WorldShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.kind = Volume::Shape::Capsule;
    s.a = a;
    s.b = b;
    s.center = 0.5f * (a + b);
    s.radius = radius;
    s.ComputeBounds();
    return s;
}

void WorldShape::ComputeBounds() {
    if (kind == Volume::Shape::Box) {
        // Each world axis collects the reach of all three turned half extents; half extents of 1
        // turned 45 degrees about y reach about 1.41 along x and z.
        glm::vec3 e = glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
        min = center - e;
        max = center + e;
    } else {
        min = glm::min(a, b) - glm::vec3(radius);
        max = glm::max(a, b) + glm::vec3(radius);
    }
}

bool WorldShape::Overlap(const WorldShape& s, const WorldShape& t) {
    if (s.max.x < t.min.x || t.max.x < s.min.x || s.max.y < t.min.y || t.max.y < s.min.y || s.max.z < t.min.z ||
        t.max.z < s.min.z)
        return false;
    bool sBox = s.kind == Volume::Shape::Box, tBox = t.kind == Volume::Shape::Box;
    if (sBox && tBox) return BoxBox(s, t);
    if (sBox) return BoxRound(s, t);
    if (tBox) return BoxRound(t, s);
    glm::vec3 c1, c2;
    float r = s.radius + t.radius;
    return ClosestSegmentSegment(s.a, s.b, t.a, t.b, c1, c2) <= r * r;
}

// The normal points from this shape towards the capsule with core pa..pb and radius r. A positive
// depth is how far to move the capsule along it; a negative one is the gap between them.
void WorldShape::Separation(const glm::vec3& pa, const glm::vec3& pb, float r, glm::vec3& normal,
                            float& depth) const {
    if (kind != Volume::Shape::Box) {
        glm::vec3 onSelf, onCapsule;
        float d = std::sqrt(ClosestSegmentSegment(a, b, pa, pb, onSelf, onCapsule));
        if (d > kEps) {
            normal = (onCapsule - onSelf) / d;
        } else {
            // Cores cross: leave sideways, away from the shape's centre, or upwards when straight above it.
            glm::vec3 h = 0.5f * (pa + pb) - center;
            h.y = 0.0f;
            float l = glm::length(h);
            normal = l > kEps ? h / l : glm::vec3(0, 1, 0);
        }
        // Radii 0.5 and 0.3 with cores 0.6 apart give a depth of 0.2.
        depth = radius + r - d;
        return;
    }
    glm::vec3 la = ToLocal(*this, pa), lb = ToLocal(*this, pb);
    if (!SegmentHitsBox(la, lb, half)) {
        float t = NearestOnSegmentToBox(la, lb, half);
        glm::vec3 s = la + (lb - la) * t;
        glm::vec3 diff = s - glm::clamp(s, -half, half);
        float d = glm::length(diff);
        // A core just touching the surface leaves no direction to normalize, so the box's own up
        // axis stands in.
        glm::vec3 nl = d > kEps ? diff / d : glm::vec3(0, 1, 0);
        normal = FromLocalDir(*this, nl);
        depth = r - d;
        return;
    }
    // The core is inside the box: take the shortest way out along one of the box's faces.
    float best = INFINITY;
    glm::vec3 nl(0, 1, 0);
    for (int i = 0; i < 3; ++i) {
        // lo..hi is the capsule's span along this axis, radius included, and must clear a face
        // completely. With half 1, both ends at 0.7 and r 0.2, leaving upwards takes 0.5 and
        // downwards 1.9, so the positive face wins.
        float lo = std::min(la[i], lb[i]) - r, hi = std::max(la[i], lb[i]) + r;
        float up = half[i] - lo, down = hi + half[i];
        if (up < best) {
            best = up;
            nl = glm::vec3(0.0f);
            nl[i] = 1.0f;
        }
        if (down < best) {
            best = down;
            nl = glm::vec3(0.0f);
            nl[i] = -1.0f;
        }
    }
    normal = FromLocalDir(*this, nl);
    depth = best;
}

// Only p.x and p.z matter; p.y is ignored. On false, top is left unwritten.
bool WorldShape::TopOnVertical(const glm::vec3& p, float& top) const {
    switch (kind) {
        case Volume::Shape::Sphere: {
            float dx = p.x - center.x, dz = p.z - center.z, h2 = dx * dx + dz * dz;
            if (h2 > radius * radius) return false;
            top = center.y + std::sqrt(radius * radius - h2);
            return true;
        }
        case Volume::Shape::Box: {
            // The line (p.x, y, p.z) in box space: origin at y = 0, direction = world up.
            glm::vec3 o = ToLocal(*this, {p.x, 0.0f, p.z});
            // These are world up's components along the box axes. The direction has unit length
            // and the line starts at y = 0, so its parameter is the world height itself and t1 can
            // be returned as the top.
            glm::vec3 d(axis[0].y, axis[1].y, axis[2].y);
            float t0 = -INFINITY, t1 = INFINITY;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < kEps) {
                    if (std::abs(o[i]) > half[i]) return false;
                    continue;
                }
                float e0 = (-half[i] - o[i]) / d[i], e1 = (half[i] - o[i]) / d[i];
                if (e0 > e1) std::swap(e0, e1);
                t0 = std::max(t0, e0);
                t1 = std::min(t1, e1);
            }
            if (t0 > t1) return false;
            top = t1;
            return true;
        }
        case Volume::Shape::Capsule: {
            // Horizontal distance from the line to the core point at t is a quadratic in t; where it is within
            // the radius, the surface height y(t) + sqrt(r² - dist²) is concave, so a ternary search finds
            // its top.
            glm::vec2 h0(a.x - p.x, a.z - p.z), dh(b.x - a.x, b.z - a.z);
            // C already has the squared radius taken off, so the roots of the quadratic are where
            // the line is exactly one radius from the core.
            float A = glm::dot(dh, dh), B = 2.0f * glm::dot(h0, dh), C = glm::dot(h0, h0) - radius * radius;
            float lo = 0.0f, hi = 1.0f;
            // The core is upright or has no length, so the horizontal distance is the same all
            // along it and C alone decides.
            if (A < kEps) {
                if (C > 0) return false;
            } else {
                float disc = B * B - 4 * A * C;
                if (disc < 0) return false;
                float sq = std::sqrt(disc);
                lo = std::max(lo, (-B - sq) / (2 * A));
                hi = std::min(hi, (-B + sq) / (2 * A));
                if (lo > hi) return false;
            }
            auto height = [&](float t) {
                // Adds back the squared radius that C lacks; the clamp below stops rounding at the
                // ends of the range from giving the root a negative argument.
                float d2 = A * t * t + B * t + C + radius * radius;
                return a.y + (b.y - a.y) * t + std::sqrt(std::max(0.0f, radius * radius - d2));
            };
            // Each pass keeps two thirds of the range, so 40 passes leave about 1e-7 of it.
            for (int it = 0; it < 40; ++it) {
                float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                if (height(m1) < height(m2)) lo = m1;
                else hi = m2;
            }
            top = height(0.5f * (lo + hi));
            return true;
        }
    }
    return false;
}

}  // namespace platform
