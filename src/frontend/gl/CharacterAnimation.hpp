#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/model/ModelFile.hpp"

namespace platform {
class Animator;
}

namespace frontend {

// Plays a model's clips from a character's animation controller, the way a state machine would: the clip a
// trigger started (named as the trigger: "Punching1", "Kicking", "Death", ...) while it lasts, else
// "Idle", "Walk", "Run" or "Sprint" by the float "Speed" (1 is a run, 2 high speed) or the bool
// "Walking"; with "Dead" or "Died" set, "Death", held on its last frame. A model without the clip keeps
// what it plays. Each change of clip cross-fades over kFade seconds. GL-free: the result is bone matrices.
class CharacterAnimation {
public:
    static constexpr float kFade = 0.15f;

    struct Choice {
        std::string clip;
        float time = 0.0f;  // seconds into it
        bool loop = false;
    };
    // What `animator` asks of a model with `file`'s clips at game time `now` (a character with no
    // controller, or one that starts nothing, plays `idle`).
    static Choice Choose(const platform::ModelFile& file, const platform::Animator* animator, const std::string& idle, float now);

    // The node placements of character `who` at game time `now`, cross-faded from what it last played.
    std::vector<platform::NodePose> Pose(const platform::ModelFile& file, uint64_t who, const Choice& choice, float now);

    // Forgets characters not posed since `before` (destroyed ones).
    void Forget(float before);

    // The placements of one clip at a moment (rest for an unknown clip), looping or held at the end.
    static std::vector<platform::NodePose> Sample(const platform::ModelFile& file, const std::string& clip, float time, bool loop);

private:
    struct Track {
        const platform::ModelFile* file = nullptr;
        std::string clip, previousClip;
        float origin = 0.0f, previousOrigin = 0.0f;  // game time at which each clip's time was 0
        bool loop = true, previousLoop = true;
        float changedAt = -1e9f;  // game time of the last change of clip
        float seen = 0.0f;
    };
    std::map<uint64_t, Track> tracks_;
};

}  // namespace frontend
