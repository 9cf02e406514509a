#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace platform {

class PhysicsWorld;

// A contact volume on an object: a sphere, a box or a capsule, either a trigger (reports contacts only) or
// solid (also blocks character controllers and rigid bodies). Sizes are in the object's local space, scaled
// by its world scale.
class Volume : public Component {
public:
    // What each fixed step reads of every volume comes first, beside the component's own flags, so that
    // the step touches few of the volume's cache lines; the layers' names are read only on joining.
    enum class Shape { Sphere, Box, Capsule };
    Shape shape = Shape::Sphere;
    bool isTrigger = true;
    // A character's body (the hero, an enemy): solid capsules marked so do not overlap one another; each
    // fixed step pushes overlapping ones apart on the ground plane, half the overlap each.
    bool character = false;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};   // box: full extents, turned with the object
    float radius = 0.5f;    // sphere and capsule
    float height = 2.0f;    // capsule: total height along the object's up axis, caps included

private:
    friend class PhysicsWorld;
    uint32_t layerBit_ = 1;
    uint32_t layerMask_ = ~0u;
    uint32_t serial_ = 0;  // registration order in the world; decides the order contacts are reported in

public:
    // Contact layers: a pair is tested only when each side's `contactsWith` names the other's layer (an
    // empty list means every layer). Detection spheres that only look for the hero keep crowds cheap.
    std::string layer = "Default";
    std::vector<std::string> contactsWith;

    // Joins the current engine's physics world when switched on; leaves it (reporting exits) when switched
    // off, deactivated or destroyed.
    void OnActivate() override;
    void OnDeactivate() override;
    ~Volume() override;

    // Whether this volume and `other` overlap with the objects where they stand now.
    bool Overlaps(const Volume& other) const;
    // The world this volume takes part in; null while it is switched off.
    PhysicsWorld* World() const { return world_; }

    // Bit of `layer` and mask of `contactsWith`, worked out when the volume joins a world.
    uint32_t LayerBit() const { return layerBit_; }
    uint32_t LayerMask() const { return layerMask_; }

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
