#include "platform/physics/Volume.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/WorldShape.hpp"

namespace platform {

uint32_t Volume::BitOf(const std::string& layerName) {
    static std::vector<std::string> names{"Default"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == layerName) return 1u << i;
    if (names.size() >= 32) return 1u;  // more than 32 layers share the default one
    names.push_back(layerName);
    return 1u << (names.size() - 1);
}

void Volume::OnActivate() {
    layerBit_ = BitOf(layer);
    layerMask_ = contactsWith.empty() ? ~0u : 0u;
    for (auto& l : contactsWith) layerMask_ |= BitOf(l);
    if (Engine::HasCurrent() && Engine::Current().physics) Engine::Current().physics->Add(this);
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
