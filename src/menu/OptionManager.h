// The options panel's joystick side: clickActiveLeft stores "JOY_LEFT" = 0,
// clickActiveRight "JOY_LEFT" = 1 (flushed); the next level lays its HUD out
// by it. isJoyRight is read at first activation, and again each time the
// panel shows (the tutorial may have chosen a side meanwhile); the chosen
// side's button takes `colorChosen`, the other one `colorOther`.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class Image;
}

class OptionManager : public vx::Component {
public:
    bool isJoyRight = false;
    // The two side buttons' images (scene data; either may be unset).
    vx::Ref<vx::Image> btnLeft;
    vx::Ref<vx::Image> btnRight;
    vx::Color colorChosen{0.18f, 0.68f, 0.37f, 1};
    vx::Color colorOther{0.34f, 0.38f, 0.48f, 1};

    void clickActiveLeft();
    void clickActiveRight();
    // Kept for the panel's bindings; they do nothing.
    void clickOpJoy() {}
    void clickBack() {}
    // Reads the stored side and paints the two buttons by it.
    void showSide();

    void onEnable() override;
    void onStart() override;
};
