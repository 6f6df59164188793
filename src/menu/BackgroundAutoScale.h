// Fits a background sprite to the screen: autoScale sets the object's scale
// so that its sprite spans the main camera's view, the width (unless noneX)
// and the height (unless noneY). It runs whenever the component is enabled,
// once 0.05 s of real time after its first activation, and, with _update,
// every frame after the other updates. Without a sprite renderer it does
// nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/tasks/task.h"

class BackgroundAutoScale : public vx::Component {
public:
    bool noneX = false;
    bool noneY = false;
    bool _update = false;
    // The scales last computed.
    float xWidth = 1;
    float yHeight = 1;

    void autoScale();

    void onEnable() override;
    void onStart() override;
    void onLateUpdate() override;

private:
    vx::Task later();
};
