#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// An enemy's health, its own health bar and its death. Sits on the enemy's root object next to its
// Animator, its capsule body Volume and its MinimapMarker. Hits lower the health through ReduceHealth; the
// storm writes `currentHealth` and the bar's fill directly. The death is noticed by the frame check, once.
class EnemyHealthHandler : public platform::Component {
public:
    float currentHealth = 100.0f;  // only ever lowered; may go below 0
    // Bar scale: the fill is currentHealth / (value * 100).
    float value = 1.0f;
    platform::Ref<platform::Image> healthBar;
    std::string deathAward;  // clip played once on the main camera's audio source at death

    // Lowers the health (no clamp, no death test, works after death too) and recomputes the bar.
    void ReduceHealth(float reduction);
    float GetHealth() const { return currentHealth; }
    bool GetDeath() const { return died; }

    // Every frame: the death check.
    void OnFrame() override;

    static void Describe(platform::Describer<EnemyHealthHandler>& d);

private:
    // 3 s after the death: hide the minimap marker and destroy the whole enemy.
    platform::Routine DeathWait();
    bool once = false;
    bool died = false;
};

}  // namespace game
