/*
 * Walks an object along a polyline by spending a distance budget each frame. OnStart fixes the
 * route and the first goal, then OnFrame turns speed and scaled frame time into a distance for
 * Advance, which moves next_ on as points are reached. Both ways of running out of points lead to
 * Arrive, whose finished_ flag stops further movement and keeps onEnd to one call.
 */
#include "platform/packages/PathFollower.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace platform {

void PathFollower::OnStart() {
    route_ = points;
    if (route_.empty())
        if (Object* p = path.Get())
            for (Object* c : p->Children()) route_.push_back(c->transform.Position());
    next_ = 0;
    if (route_.empty()) {
        Arrive();  // a path of no points is over as soon as it begins
        return;
    }
    if (startAtFirstPoint) {
        GetTransform().SetPosition(route_[0]);
        next_ = 1;
        if (faceAlongPath && route_.size() > 1) {
            glm::vec3 d = route_[1] - route_[0];
            if (glm::dot(d, d) > 1e-8f) GetTransform().LookAt(route_[0] + d);
        }
        // A route of one point is complete as soon as the object is placed on it.
        if (next_ >= route_.size()) Arrive();
    }
}

void PathFollower::OnFrame() {
    if (finished_) return;
    Advance(speed * Engine::Current().clock.DeltaTime());
}

void PathFollower::Advance(float distance) {
    Transform& t = GetTransform();
    // One call can pass several points: with 5 to spend and gaps of 2 and 4, it reaches the first
    // point, then covers 3 of the 4 towards the second.
    while (!finished_ && distance > 0.0f && next_ < route_.size()) {
        glm::vec3 here = t.Position();
        glm::vec3 to = route_[next_] - here;
        float gap = glm::length(to);
        if (faceAlongPath && gap > 1e-4f) t.LookAt(route_[next_]);
        if (gap <= distance) {
            t.SetPosition(route_[next_]);
            distance -= gap;
            if (++next_ >= route_.size()) Arrive();
        } else {
            t.SetPosition(here + to * (distance / gap));
            distance = 0.0f;
        }
    }
}

void PathFollower::Arrive() {
    if (finished_) return;
    // Set before onEnd runs, so a handler that calls Advance moves nothing and cannot fire the
    // action again.
    finished_ = true;
    if (onEnd.target || !onEnd.op.empty()) onEnd.Invoke();
}

void PathFollower::Describe(Describer<PathFollower>& d) {
    d.Field("points", &PathFollower::points).Field("path", &PathFollower::path).Field("speed", &PathFollower::speed)
        .Field("startAtFirstPoint", &PathFollower::startAtFirstPoint).Field("faceAlongPath", &PathFollower::faceAlongPath)
        .Field("onEnd", &PathFollower::onEnd);
}

STREAK_COMPONENT(PathFollower);

}  // namespace platform
