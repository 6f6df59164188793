// Keeps a HUD element on the side away from the right-hand joystick: every
// frame after the other updates it stands at `left` while the object tagged
// "RightJoyStick" (found at creation) is active, and at `right` otherwise.
// Without such an object it stays where it is.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class ChangePos : public vx::Component {
public:
    vx::Ref<vx::GameObject> left;
    vx::Ref<vx::GameObject> right;
    vx::Ref<vx::GameObject> g;

    void onCreate() override;
    void onLateUpdate() override;
};
