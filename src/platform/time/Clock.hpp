#pragma once

namespace platform {

// The game's one clock. `time` is scaled game time (seconds), advanced by every frame's delta times the
// scale; `unscaledTime` is real frame time. Fixed steps run on scaled time.
class Clock {
public:
    static constexpr float kFixedStep = 0.01f;
    static constexpr int kMaxStepsPerFrame = 10;

    float Scale() const { return scale_; }

    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    float DeltaTime() const { return delta_ * scale_; }
    float UnscaledDeltaTime() const { return delta_; }
    double FixedTime() const { return fixedTime_; }
    long long FrameCount() const { return frame_; }

    // Begins a frame of `dt` real seconds and returns how many fixed steps are due in it.
    int BeginFrame(float dt);
    // The frame's starts run before its fixed steps; when one of them changed the scale (a level that opens
    // with game time stopped), the frame's game time and its steps are counted again at the new scale.
    // Returns the steps due, `steps` when the scale stayed.
    int Rescale(int steps);
    void AdvanceFixed() { fixedTime_ += kFixedStep; }
    void Reset();

private:
    // The scale is set only through Engine::SetTimeScale, which records each change in the event log.
    friend class Engine;
    // Writes the game-time scale; negative values are taken as 0. True when the scale changed.
    bool SetScale(float s);

    // Counts the frame's game time from where it stood before the frame, at the scale of now.
    int Accrue();

    float scale_ = 1.0f;
    float frameScale_ = 1.0f;  // the scale this frame's game time was counted at
    float delta_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    double timeBefore_ = 0.0;         // game time and step accumulator as the frame found them
    double accumulatorBefore_ = 0.0;
    long long frame_ = 0;
};

}  // namespace platform
