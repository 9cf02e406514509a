/*
 * Joins the current engine's physics world on activation and leaves through world_ afterwards, so
 * leaving works without a current engine.
 */
#include "platform/physics/RigidBody.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

void RigidBody::OnActivate() {
    if (Engine::HasCurrent() && Engine::Current().physics) Engine::Current().physics->Add(this);
}

void RigidBody::OnDeactivate() {
    if (world_) world_->Remove(this);
}

RigidBody::~RigidBody() {
    if (world_) world_->Remove(this);
}

}  // namespace platform
