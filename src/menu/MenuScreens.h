// What the menu's buttons ask of the screens they sit on, so that a button
// never includes its screen's controller (which sets the buttons up):
//   LevelMenu    the menu controller (StartManager) as the level buttons use
//                it: coming soon, hiding home, the fade before a level, and
//                the developer-mode flag;
//   DailyWindow  the daily reward window (DailyManager) as its day buttons
//                and the back key use it.
// Each interface holds its controller's instance slot: StartManager::Instance
// and DailyManager::Instance read the same slots.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class World;
}

class LevelMenu : public vx::Component, public vx::SceneSingleton<LevelMenu> {
public:
    // Developer mode: a first run writes 100000 coins and 10 of each booster,
    // and every level button can be used. The build setting VORLIX_DEV_MODE;
    // nothing in the game changes it (tests of the variant set it).
    static bool& is_dev_mode(vx::World& world);

    // Shows the coming-soon notice over the screen (state unchanged).
    virtual void click_ComingSoon() = 0;
    // Hides the home panel.
    virtual void offAll() = 0;
    // The fade to dark before a level loads.
    virtual void fade_LoadOut(float duration) = 0;
};

class DailyWindow : public vx::Component, public vx::SceneSingleton<DailyWindow> {
public:
    // Every other day's key (title different from `key`) <- 0; flushed.
    virtual void resetAlldayly(const std::string& key) = 0;
    // Hides the window; state home.
    virtual void clickBackDaily() = 0;
};
