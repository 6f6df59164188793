// Game time as every component sees it, and the clocks that drive it.
//
// The world advances by one frame at a time. A clock says how much real time
// the frame took: the real clock measures it, the virtual clock returns a fixed
// frame length so headless runs and tests are fast and repeatable.
#pragma once

#include <chrono>
#include <cstdint>

namespace vx {

class Time {
public:
    // Scaled frame time (during a fixed step: the fixed step length).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    // Frame time regardless of the time scale.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since start-up.
    double time() const { return time_; }
    // Unscaled seconds since start-up, advanced by the clock.
    double realtimeSinceStartup() const { return realtime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step < 0 ? 0 : step; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driven by the world.
    void beginFrame(float realDelta);
    void setInFixedStep(bool v) { inFixedStep_ = v; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realtime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds the frame that is about to run covers.
    virtual float nextFrameDelta() = 0;
};

// Fixed frame length (default 1/60 s): the clock of headless runs and tests.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(float frameLength = 1.0f / 60.0f) : frame_(frameLength) {}
    float nextFrameDelta() override { return frame_; }

private:
    float frame_;
};

// Wall-clock time between frames, capped so a stall does not explode the
// fixed-step catch-up.
class RealClock : public Clock {
public:
    float nextFrameDelta() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace vx
