/*
 * Advances the scaled and real time totals by one frame and measures real frame lengths.
 */
#include "platform/time/time.h"

#include <algorithm>

namespace vx {

void Time::beginFrame(float realDelta) {
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    realtime_ += realDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

float RealClock::nextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0f / 60.0f;
    }
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    // After a 2 s stall this returns 0.25; last_ has already moved on, so the rest is dropped.
    return std::clamp(dt, 0.0f, 0.25f);
}

}  // namespace vx
