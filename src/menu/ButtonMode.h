// One mode button of the menu's mode list: the mode's title, picture and
// stars earned of possible ("7/24"), and while the mode is locked an unlock
// button with its price in coins.
//
// _SETUP (called by SelectModeManager for button i with catalogue entry i,
// whenever the menu loads) reads the mode's keys: "<mode>unlocked" = 1
// unlocks it (anything else, or nothing, is locked) and the level state
// values give the stars (state 4, unlocked and not won, counts 0).
//
// Unlocking (the unlock button, bound at creation): with enough coins, the
// yes/no dialog asks "Do you want to use <price> coins to unlock this
// story?"; yes takes the coins, writes "<mode>unlocked" = 1 and "<mode>1" = 4,
// flushes the store and turns the button on (title in colors[0]). With too
// few coins the not-enough-coins alert shows and nothing is written. The star
// text is left as it was. A mode whose level 1 is no scene of the build list
// is not for sale: its unlock button reads kNotYet, is not interactable and
// a click on it does nothing.
//
// Opening (OnClickButton, bound in the scene; the button is not interactable
// while locked): RAMMode.maxlevel, the level list filled for this mode, and
// the menu switched to it as StartManager.activeLevelManager does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "state/MODEINFO.h"
#include "state/SelectModeManager.h"

namespace vx {
class Text;
class Button;
class Image;
}  // namespace vx

class ButtonMode : public ModeCard {
public:
    std::string key;
    // Stars earned of possible.
    vx::Ref<vx::Text> info;
    int numStarActive = 0;
    vx::Ref<vx::Button> bttnMode;
    vx::Ref<vx::Button> bttnUnlock;
    vx::Ref<vx::Text> txtPriceUnlock;
    // Part of the layout only.
    vx::Ref<vx::GameObject> imgUnlock;
    int priceUnlock = 0;
    // colors[0]: the title colour once the mode is bought.
    std::vector<vx::Color> colors;
    bool unlocked = false;
    // Its level 1 is a scene of the build list (set by _SETUP).
    bool playable = true;
    static constexpr std::string_view kNotYet = "SOON";
    vx::Ref<vx::Text> txtTitle;
    vx::Ref<vx::Image> imageMap;
    int maxLevel = 0;
    std::string nameUI;
    // The catalogue entry the button was set up from.
    MODEINFO CURmodeInfo;

    void _SETUP(const MODEINFO& TEMP) override;
    int starsEarned() const override { return numStarActive; }
    // Stars earned in levels 1..level (also kept in numStarActive).
    int getTotalNumStarMode(int level);
    // Mode button interactable = statusUnlock; unlock button shown = !statusUnlock.
    void SetStatus(bool statusUnlock);
    // The price is at most the coin balance.
    bool checkUnlocked();
    void onClick_bttnUnlock();
    void OnClickButton();

    void onCreate() override;

private:
    void unlock();
};
