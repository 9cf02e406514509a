#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Volume;
class RigidBody;

// Contact tracking and rigid-body integration. Each fixed step: integrate bodies, then test every pair of
// enabled volumes on active objects of which at least one is a trigger, and report entries and exits to the
// components of both objects. Contacts are reported in the order the volumes joined the world.
class PhysicsWorld {
public:
    static constexpr float kGravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Volume* v);
    // The volume went away (switched off, deactivated, destroyed): the other side of each of its contacts
    // hears the exit now.
    void Remove(Volume* v);
    void Forget(Volume* v);  // freed without hooks (scene teardown)
    void Add(RigidBody* b);
    void Remove(RigidBody* b);
    void Forget(RigidBody* b) { Remove(b); }

    void Step(float dt);

    // Pushes an upright capsule (foot point, radius, total height) out of every solid volume it overlaps;
    // returns the corrected foot point. `grounded` is written: true when something below held it up (the top
    // of a solid volume or the ground plane y = 0), false otherwise. Volumes on `ignore`'s object are skipped.
    // Like the bounds it looks at, whether a volume is solid is taken as the last step found it (one that
    // joined since, as it is at the first lookup after it joined): a trigger made solid between two steps
    // blocks from the next step on.
    glm::vec3 ResolveCapsule(const glm::vec3& foot, float radius, float height, bool& grounded,
                             const Volume* ignore = nullptr) const;
    // Ground height (the top of solid volumes and y = 0) below a point.
    float GroundHeight(const glm::vec3& point) const;
    size_t VolumeCount() const { return volumes_.size(); }
    // The bit of a contact layer, given out in the order the names are first met ("Default" is bit 0; past
    // 32 names, the rest share the default bit).
    uint32_t LayerBit(const std::string& layerName);
    size_t ContactCount() const;

private:
    struct Impl;
    struct Contact;
    void ReportExits(std::vector<Contact>& gone);
    void Gather();
    void SeparateCharacters();
    // The bodies' cells as a rectangle filed row by row (rowCells cells a row, the last row x1, the rows
    // spanning z0..z1); rowCells 0 when they are filed in hash buckets.
    struct BodyGrid {
        int rowCells, x1, z0, z1;
    };
    template <class CellNumber>
    void FindOverlaps(uint32_t cells, CellNumber cellOf, const BodyGrid& grid);
    void PlaceRest();
    void Detach(Volume* v, bool report);
    // The volumes (indices in `volumes_`) whose cached ground bounds (with the cache margin) may meet the
    // ground rectangle min..max, in registration order; a superset, for the exact tests to sort out.
    const std::vector<uint32_t>& Near(glm::vec2 min, glm::vec2 max) const;
    std::vector<Volume*> volumes_;  // in registration order
    std::vector<RigidBody*> bodies_;
    std::unique_ptr<Impl> state_;  // contact pairs and broad-phase scratch, defined in PhysicsWorld.cpp
    uint32_t nextSerial_ = 1;
    std::vector<std::string> layerNames_{"Default"};
};

}  // namespace platform
