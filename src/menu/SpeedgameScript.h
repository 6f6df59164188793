// The options panel's game-speed slider: set to the stored "GAMESPEED" at
// first activation (0.0 when absent, without storing anything); every change
// stores the value rounded to one decimal, halves to the even digit (1.25 ->
// 1.2, 1.35 -> 1.4: the float nearest 1.35 lies above it), and flushes. The
// slider's range is scene data. Levels copy the value to
// BadLogic.speedVelocity when they start. txtInfo, when set, shows the value
// as "SPEED 1.2" (the slider's value at start, the stored one after each
// change).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

#include <string>

namespace vx {
class Slider;
class Text;
}  // namespace vx

class SpeedgameScript : public vx::Component {
public:
    vx::Ref<vx::Slider> slider;
    // The caption that shows the value.
    vx::Ref<vx::Text> txtInfo;
    // "SPEED 1.2" for 1.2 (one decimal).
    static std::string caption(float value);

    // The value stored for slider value `value`.
    static float rounded(float value);
    // Bound to the slider's value change.
    void onChangeValue();

    void onStart() override;
};
