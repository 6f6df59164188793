// The in-match boosters: the stocks kept under "BOOSTER_HEALTH",
// "BOOSTER_STRENGH" and "BOOSTER_KILL" (bought in the menu's shop) and their
// effects, used from the pause panel's booster bar (one BoosterScript per
// button).
//
//   index 0, health:   the player's damage back to 0 (full health at once);
//   index 1, strength: every hit on an enemy-side part deals double damage
//                      for the rest of the match (BadLogic.boosterStengh,
//                      read by SwapColorOnHit);
//   index 2, kill:     0.5 s of real time after the game resumes, every enemy
//                      of the roster's snapshot of the last pause that is
//                      still alive dies (EnemiesManager::deleteAllEnemy); each
//                      death counts and pays like any other.
//
// A use takes one from the stock and writes it to the store (saved at once,
// before the effect, so a booster is spent even if the match is left right
// after), resumes the game (GUIManager::click_UnPause) and marks the match
// (UsedSkill: the "Don't use any booster" mission fails). A use is refused
// with an empty stock, and for health and strength also when that booster is
// already used in this match (BadLogic.useHealth, BadLogic.boosterStengh);
// a refused use changes nothing and does not resume.
//
// Creation reads the stocks and clears the three match marks; the first
// activation shows the stocks on the buttons. The manager stands on its own
// object (not under the pause panel, which is switched off on resume and
// would stop the kill booster's delay with it).
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

namespace vx {
class World;
}
class BoosterScript;

class BoosterManager : public vx::Component, public vx::SceneSingleton<BoosterManager> {
public:
    // The kinds, as the buttons' `index` and the order of `values`.
    enum Kind { Health = 0, Strength = 1, Kill = 2, KindCount = 3 };

    // A booster was used in this match in `world` (cleared when a match
    // scene's manager is created; read by the missions).
    static bool& UsedSkill(vx::World& world);
    // The store key of a kind's stock ("BOOSTER_HEALTH", ...); "" for none.
    static const char* stockKey(int index);
    // Seconds of real time from the kill booster's use to its kills.
    static constexpr double kKillDelay = 0.5;

    // --- Scene settings ----------------------------------------------------
    vx::Ref<BoosterScript> boosterHealth;
    vx::Ref<BoosterScript> boosterStrengh;
    vx::Ref<BoosterScript> boosterKill;

    // --- State -------------------------------------------------------------
    // Stocks, by kind (read from the store at creation).
    std::array<int, KindCount> values{};

    // Shows the three stocks on their buttons.
    void setInfoValues();
    // Uses one booster of kind `index` (any other index does nothing).
    void ActiveBooster(int index);

    void onCreate() override;
    void onStart() override;

private:
    // Takes one from the stock of `index`, shows and stores it.
    void spend(int index);
    vx::Task delayBOOSTER_KILL();
};
