#pragma once
#include <glm/glm.hpp>

#include "platform/physics/Volume.hpp"

namespace platform {

// A volume placed in the world: centre, axes and sizes after the object's position, rotation and scale.
// Spheres and capsules are kept as a core segment swept by a radius (a sphere's segment is a point).
struct WorldShape {
    Volume::Shape kind = Volume::Shape::Sphere;
    glm::vec3 center{0.0f};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box axes, unit length
    glm::vec3 half{0.0f};                                   // box half extents along `axis`
    float radius = 0.0f;                                    // sphere and capsule
    glm::vec3 a{0.0f}, b{0.0f};                             // core segment of a sphere or capsule
    glm::vec3 min{0.0f}, max{0.0f};                         // world bounds

    static WorldShape Of(const Volume& v);
    static WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
    void ComputeBounds();

    // Exact enough overlap test (touching counts).
    static bool Overlap(const WorldShape& s, const WorldShape& t);

    // How a capsule (segment a..b swept by `r`) has to move to leave this shape: `normal` points away from
    // the shape, `depth` is the distance to move along it (negative: the gap between them). For boxes the
    // capsule core may lie inside the box, then the shortest way out along a box face is taken.
    void Separation(const glm::vec3& a, const glm::vec3& b, float r, glm::vec3& normal, float& depth) const;

    // The highest point of the shape's surface on the vertical line through `p`; false when the line misses.
    bool TopOnVertical(const glm::vec3& p, float& top) const;
};

// Closest points of two segments p1..q1 and p2..q2; returns the squared distance.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                            glm::vec3& c1, glm::vec3& c2);

}  // namespace platform
