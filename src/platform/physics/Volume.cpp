#include "platform/physics/Volume.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/WorldShape.hpp"

namespace platform {

void Volume::OnActivate() {
    if (!Engine::HasCurrent() || !Engine::Current().physics) return;
    PhysicsWorld& world = *Engine::Current().physics;
    layerBit_ = world.LayerBit(layer);
    layerMask_ = contactsWith.empty() ? ~0u : 0u;
    for (auto& l : contactsWith) layerMask_ |= world.LayerBit(l);
    world.Add(this);
}

void Volume::OnDeactivate() {
    if (world_) world_->Remove(this);
}

// The world the volume joined is the one it leaves: the engine may no longer be current while its scenes
// are torn down.
Volume::~Volume() {
    if (world_) world_->Forget(this);
}

bool Volume::Overlaps(const Volume& other) const {
    return WorldShape::Overlap(WorldShape::Of(*this), WorldShape::Of(other));
}

}  // namespace platform
