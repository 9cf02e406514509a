#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/look/Look.hpp"

namespace game {

// Switchable looks of the scene's sky and light ("treatments"): exactly one is shown at a time, starting
// with `startingIndex`; CycleTreatments steps to the next one, wrapping from the last to the first.
//
// The scene's sky is the platform::Sky on the sun object (`sunTransform`), or else the first Sky of the
// sun's scene. A treatment writes its sky colours there, turns the sun, and points the sky's sun direction
// along the sun's forward so that the renderer lights the scene from where the sun now stands.
class LightingSwitcher : public platform::Component {
public:
    // A sky "material": the colours a treatment gives the scene's sky.
    struct SkyMaterial {
        glm::vec4 skyTop{0.35f, 0.6f, 0.95f, 1.0f};
        glm::vec4 skyHorizon{0.8f, 0.9f, 1.0f, 1.0f};
        glm::vec4 sunColor{1.0f, 0.96f, 0.85f, 1.0f};
        float ambient = 0.45f;
        static void Describe(platform::Describer<SkyMaterial>& d);
    };

    // One treatment.
    struct SkyboxLightingPair {
        SkyMaterial skyBoxMaterial;
        platform::Ref<platform::Object> lightingObject;  // the lighting rig, shown only while active
        platform::Ref<platform::Object> camera;          // shown only while active
        glm::vec3 sunEulerAngles{50.0f, -30.0f, 0.0f};   // the sun's local rotation, degrees

        // Rig on, sky set, camera on, sun turned, in that order.
        void ActivateTreatment(platform::Object* sunTransform) const;
        // Camera off, then rig off; the sky and sun are left for the next activation to set.
        void DeactivateTreatment(platform::Object* sunTransform) const;
        static void Describe(platform::Describer<SkyboxLightingPair>& d);
    };

    int startingIndex = 0;
    platform::Ref<platform::Object> sunTransform;  // the sun light
    std::vector<SkyboxLightingPair> treatments;
    int currentIndex = 0;

    void OnStart() override;
    void CycleTreatments();

    // The scene's sky as a treatment sees it from the sun object (null when there is none).
    static platform::Sky* SceneSky(platform::Object* sun);
    static void Describe(platform::Describer<LightingSwitcher>& d);
};

}  // namespace game
