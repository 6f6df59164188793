// AlphaTween: moves the alpha of the graphics on its object (UI image/text,
// sprite renderer) from `from` to `to` over `duration` seconds.
//
// It plays forward when enabled (and on playForward()); resetToStart() puts
// the alpha back at `from` and rewinds. When it reaches `to` it calls every
// onFinished listener once and disables itself. Time is unscaled unless
// useScaledTime (overlays run during slow motion and pauses).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace vx {

class AlphaTween : public Component {
public:
    enum class Curve { Linear, EaseIn, EaseOut, EaseInOut };

    float from = 1;
    float to = 0;
    float duration = 1;
    float delay = 0;
    Curve curve = Curve::Linear;
    bool useScaledTime = false;
    std::vector<std::function<void()>> onFinished;

    void playForward();
    void resetToStart();
    // Sets the alpha for the tween position t in [0, 1].
    void sample(float t);
    float progress() const { return duration > 0 ? elapsed_ / duration : 1; }

    void onEnable() override;
    void onUpdate() override;

private:
    void setAlpha(float a);
    float elapsed_ = 0;
    float waited_ = 0;
    bool finished_ = false;
};

}  // namespace vx
