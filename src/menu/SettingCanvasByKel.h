// Moves the joystick's base to wherever the screen is touched: every frame,
// while the primary pointer (first touch or the left mouse button) is held,
// JoystickMain's position becomes the pointer's screen position.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class RectTransform;
class VirtualJoystick;
}  // namespace vx

class SettingCanvasByKel : public vx::Component {
public:
    vx::Ref<vx::RectTransform> JoystickMain;
    // Not used.
    vx::Ref<vx::VirtualJoystick> joystick;

    void onUpdate() override;
};
