/*
 * Keeps the stock of three boosters and applies them during a match. Creation loads the stock from
 * the preferences and clears the per-match flags; `onStart` then shows the counts on the buttons.
 * `ActiveBooster` checks stock and flags first, lets `spend` take and save one unit, and only then
 * applies the effect.
 */
#include "match/BoosterManager.h"

#include "fighter/PlayerMovement.h"
#include "match/BoosterScript.h"
#include "match/EnemiesManager.h"
#include "match/GUIManager.h"
#include "match/PauseGameScript.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"

namespace {

// Held in the world's state rather than in the component, so `UsedSkill` needs only a world.
struct BoosterUsed {
    bool value = false;
};

constexpr const char* kStockKeys[BoosterManager::KindCount] = {"BOOSTER_HEALTH", "BOOSTER_STRENGH", "BOOSTER_KILL"};

}  // namespace

bool& BoosterManager::UsedSkill(vx::World& world) { return world.state<BoosterUsed>().value; }

// An index outside 0 to KindCount - 1 gives an empty string instead of reading past the table.
const char* BoosterManager::stockKey(int index) { return index >= 0 && index < KindCount ? kStockKeys[index] : ""; }

void BoosterManager::onCreate() {
    claimInstance(world(), this);
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    // A key with no stored value counts as a stock of 0.
    for (int i = 0; i < KindCount; ++i) values[i] = store.getInt(kStockKeys[i], 0);
    BadLogic& logic = BadLogic::of(world());
    logic.boosterStengh = false;
    logic.useHealth = false;
    UsedSkill(world()) = false;
}

void BoosterManager::onStart() { setInfoValues(); }

void BoosterManager::setInfoValues() {
    // The order must match `kStockKeys` and the kind indices, because one index selects the
    // button, the key and the count.
    const vx::Ref<BoosterScript>* buttons[KindCount] = {&boosterHealth, &boosterStrengh, &boosterKill};
    for (int i = 0; i < KindCount; ++i)
        if (BoosterScript* b = buttons[i]->get()) b->setInfo(values[i]);
    if (PauseGameScript* p = PauseGameScript::Instance(world())) p->setStateBlock(true, true, true);
}

// Relies on the caller for a valid index and a stock of at least 1; it checks neither.
void BoosterManager::spend(int index) {
    values[index] -= 1;
    const vx::Ref<BoosterScript>* buttons[KindCount] = {&boosterHealth, &boosterStrengh, &boosterKill};
    if (BoosterScript* b = buttons[index]->get()) b->setInfo(values[index]);
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    store.setInt(kStockKeys[index], values[index]);
    // Saved before the effect is applied, so the unit is already spent in the store by then.
    store.save();
    if (GUIManager* g = GUIManager::Instance(world())) g->click_UnPause();
    UsedSkill(world()) = true;
}

void BoosterManager::ActiveBooster(int index) {
    if (index < 0 || index >= KindCount || values[index] < 1) return;
    BadLogic& logic = BadLogic::of(world());
    switch (index) {
        case Health:
            // Tested before `spend`, so a second request while the flag is set costs nothing: a
            // stock of 3 drops to 2 and stays there.
            if (logic.useHealth) return;
            spend(index);
            if (PlayerMovement* p = PlayerMovement::Instance(world())) p->resetDameHealth();
            logic.useHealth = true;
            break;
        case Strength:
            if (logic.boosterStengh) return;
            spend(index);
            logic.boosterStengh = true;
            break;
        // No flag limits this kind; each request with stock left spends another unit and starts
        // its own delayed task.
        case Kill:
            spend(index);
            startTask(delayBOOSTER_KILL());
            break;
        default: break;
    }
}

vx::Task BoosterManager::delayBOOSTER_KILL() {
    // Waits in real time, so the delay does not stretch with the game's time scale.
    co_await vx::waitRealSeconds(kKillDelay);
    // The manager is looked up after the wait, not held across it.
    if (EnemiesManager* r = EnemiesManager::Instance(world())) r->deleteAllEnemy();
}

VX_COMPONENT(BoosterManager) {
    t.field("boosterHealth", &BoosterManager::boosterHealth);
    t.field("boosterStrengh", &BoosterManager::boosterStrengh);
    t.field("boosterKill", &BoosterManager::boosterKill);
}
