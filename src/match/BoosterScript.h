// One button of the pause panel's booster bar: shows its kind's stock and,
// when pressed, asks the BoosterManager to use one. After its first press the
// button stays disabled and its icon dimmed for the rest of the match,
// whether the manager used the booster or refused it: each booster is used
// at most once per match.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Button;
class Text;
class Image;
}  // namespace vx
class BoosterManager;

class BoosterScript : public vx::Component {
public:
    // Icon alpha while the booster can be used, and while it cannot.
    static constexpr float kAlphaOn = 1.0f;
    static constexpr float kAlphaOff = 0.3f;

    // --- Scene settings ----------------------------------------------------
    vx::Ref<BoosterManager> boosterMan;
    vx::Ref<vx::Button> btn;
    // Shows the stock.
    vx::Ref<vx::Text> txtInfo;
    // The kind: 0 health, 1 strength, 2 kill (BoosterManager::Kind).
    int index = 0;
    // The booster's icon.
    vx::Ref<vx::Image> img;

    // --- State -------------------------------------------------------------
    // The stock last shown, and whether it is above 0.
    int Value = 0;
    bool state = false;

    // Shows `value`, enables the button exactly when it is above 0.
    void setInfo(int value);
    // The button's click (registered at creation).
    void OnClickBtn();

    void onCreate() override;

private:
    void checkEnable();
    void dim(bool usable);
};
