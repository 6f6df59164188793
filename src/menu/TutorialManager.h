// The tutorial overlay of a story level (the resource "canvasTutorial"),
// created by the in-match GUI controller while "NEVERSHOWAGAIN" is 0. It
// explains the joystick, lets the player pick its side, and hands control
// back to the mission panel when closed: "Done" (clickDone) shows it again
// at the next level, "Never show again" (NeverShowAgain) stores the choice.
//
// First activation: isJoyLeft <- ("JOY_LEFT" is 0); the joystick hint is
// shown; the side is written back ("JOY_LEFT" 0 for left, 1 for right, so any
// other stored value becomes 1) and applied to the HUD. The chosen side's
// button is painted `colorChosen`, the other `colorOther`. The keys line
// (`keysTip`) shows while no touch screen is in use.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {
class Image;
}

class TutorialManager : public vx::Component {
public:
    // The joystick hint.
    vx::Ref<vx::GameObject> joystickTip;
    // The hint is shown.
    bool inTipJoy = false;
    // The tutorial's view of the joystick side: true = left.
    bool isJoyLeft = true;
    // The keyboard line, hidden on a touch screen.
    vx::Ref<vx::GameObject> keysTip;
    // The two side buttons' images.
    vx::Ref<vx::Image> btnLeft;
    vx::Ref<vx::Image> btnRight;
    vx::Color colorChosen{0.18f, 0.68f, 0.37f, 1};
    vx::Color colorOther{0.34f, 0.38f, 0.48f, 1};

    void TipJoystick();
    void TipControl();
    // Toggles the hint.
    void dragging();
    void setJoyLeft();
    void setJoyRight();
    // Stores the side ("JOY_LEFT" 0 when `state`, else 1) and applies it.
    void saveDateJoyLeft(bool state);
    // The GUI controller's joystickIsLeft <- !isJoyLeft, and its layout applied.
    void SendInfoToGUI();
    // Closes the tutorial and shows the mission panel.
    void clickDone();
    // Same, and the tutorial is not shown again ("NEVERSHOWAGAIN" = 1).
    void NeverShowAgain();

    void onStart() override;
    void onUpdate() override;

private:
    void close();
};
