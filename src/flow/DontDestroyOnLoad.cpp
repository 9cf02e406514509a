#include "flow/DontDestroyOnLoad.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace game {

void DontDestroyOnLoad::OnCreate() {
    platform::Object& root = GetObject().Root();
    platform::Scene& kept = GetEngine().scenes.Persistent();
    if (&root.GetScene() == &kept) return;
    // Moving a tree changes no parent or child links, so the activation walk in progress carries on.
    root.GetScene().MoveRootTo(root, kept);
}

void DontDestroyOnLoad::Describe(platform::Describer<DontDestroyOnLoad>&) {}

STREAK_COMPONENT(DontDestroyOnLoad);

}  // namespace game
