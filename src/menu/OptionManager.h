// The options panel's joystick side: clickActiveLeft stores "JOY_LEFT" = 0,
// clickActiveRight "JOY_LEFT" = 1 (flushed); the next level lays its HUD out
// by it. isJoyRight is read at first activation only.
#pragma once

#include "platform/core/component.h"

class OptionManager : public vx::Component {
public:
    bool isJoyRight = false;

    void clickActiveLeft();
    void clickActiveRight();
    // Kept for the panel's bindings; they do nothing.
    void clickOpJoy() {}
    void clickBack() {}

    void onStart() override;
};
