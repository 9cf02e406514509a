#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// Stand-in for the path-following package. While enabled it moves its object along an authored polyline
// at `speed` metres per second of scaled game time, turned to face the way it goes, and calls `onEnd` once
// when it reaches the last point; after that it stands still. Disabling the component stops it where it is
// (enabling it again carries on from there).
//
// The path is `points` (world positions) when given, otherwise the world positions of the children of
// `path`, in order, read when the follower starts. With `startAtFirstPoint` the object is put on the first
// point when it starts; otherwise it runs from where it stands towards the first point.
class PathFollower : public Component {
public:
    std::vector<glm::vec3> points;
    Ref<Object> path;
    float speed = 5.0f;
    bool startAtFirstPoint = true;
    bool faceAlongPath = true;
    Action onEnd;

    void OnStart() override;
    void OnFrame() override;

    // Moves along the path by `distance` metres (the per-frame step; tests call it directly).
    void Advance(float distance);
    bool Finished() const { return finished_; }
    size_t NextPoint() const { return next_; }
    // The path the follower runs along (after it has started).
    const std::vector<glm::vec3>& Route() const { return route_; }

    static void Describe(Describer<PathFollower>& d);

private:
    void Arrive();
    std::vector<glm::vec3> route_;
    size_t next_ = 0;
    bool finished_ = false;
};

}  // namespace platform
