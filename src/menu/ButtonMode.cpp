/*
 * Shows a mode's progress and price, sells the mode for coins and opens its level list. _SETUP
 * copies the catalogue entry that the other steps rely on: the price for buying, the key for the
 * stored values and the whole entry for opening. Buying passes through the confirmation dialog,
 * whose yes answer calls unlock.
 */
#include "menu/ButtonMode.h"

#include "menu/Confirmation.h"
#include "menu/LevelManager.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/keys.h"
#include "state/StoredValues.h"

namespace {
vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }
}  // namespace

void ButtonMode::onCreate() {
    if (vx::Button* b = bttnUnlock.get()) b->onClick.addListener([this] { onClick_bttnUnlock(); });
}

void ButtonMode::_SETUP(const MODEINFO& TEMP) {
    CURmodeInfo = TEMP;
    key = TEMP.keyMode;
    if (vx::Image* i = imageMap.get()) i->sprite = TEMP.imageMode;
    priceUnlock = TEMP.price;
    maxLevel = TEMP.maxLevel;
    nameUI = TEMP.nameUI;
    if (vx::Text* t = txtPriceUnlock.get()) t->text = std::to_string(priceUnlock);
    const int stars = getTotalNumStarMode(maxLevel);
    // Three stars are possible per level, so 8 levels with 7 stars earned show "7/24".
    if (vx::Text* t = info.get()) t->text = std::to_string(stars) + "/" + std::to_string(maxLevel * 3);
    unlocked = prefs(world()).getInt(keys::pref::unlocked(key)) == 1;
    SetStatus(unlocked);
    // A mode whose first level is no scene of the build cannot be bought yet:
    // the unlock button says so and takes no coins.
    playable = world().buildIndexOf(keys::scene::level(key, 1)) >= 0;
    // Runs after the price was written and SetStatus applied, so the notice replaces the price
    // text.
    if (!playable) {
        if (vx::Text* t = txtPriceUnlock.get()) t->text = std::string(kNotYet);
        if (vx::Button* b = bttnUnlock.get()) b->interactable = false;
    }
    if (vx::Text* t = txtTitle.get()) t->text = nameUI;
}

int ButtonMode::getTotalNumStarMode(int level) {
    int sum = 0;
    for (int n = 1; n <= level; ++n) {
        const int v = stored::levelState(world(), keys::pref::level(key, n));
        // The unlocked state is a marker, not a star count. Levels holding 3, 2, unlocked and 0
        // add up to 5.
        sum += v == keys::levelstate::Unlocked ? 0 : v;
    }
    numStarActive = sum;
    return sum;
}

void ButtonMode::SetStatus(bool statusUnlock) {
    if (vx::Button* b = bttnMode.get()) b->interactable = statusUnlock;
    // Switches the unlock button's whole object, so an unlocked mode shows no price button at all.
    if (vx::Button* b = bttnUnlock.get()) b->gameObject().setActive(!statusUnlock);
}

// A balance equal to the price is enough: 500 coins buy a mode costing 500.
bool ButtonMode::checkUnlocked() { return priceUnlock <= CurrencyManager::coins(world()); }

void ButtonMode::onClick_bttnUnlock() {
    if (unlocked || !playable) return;
    Confirmation* dialog = Confirmation::me(world());
    if (!checkUnlocked()) {
        if (dialog) dialog->Alert();
        return;
    }
    // Without a dialog nothing can be confirmed, so no coins are taken.
    if (!dialog) return;
    // The answer may come after this button is gone; the handle is checked then, where a captured
    // `this` could dangle.
    vx::Ref<ButtonMode> self(this);
    dialog->Request("Do you want to use " + std::to_string(priceUnlock) + " coins to unlock this story?", [self] {
        if (ButtonMode* b = self.get()) b->unlock();
    });
}

void ButtonMode::unlock() {
    vx::World& w = world();
    CurrencyManager::ConsumeCoins(w, priceUnlock);
    vx::Prefs& store = prefs(w);
    store.setInt(keys::pref::unlocked(key), 1);
    // Opens the first level along with the mode; otherwise its stored state would still be locked
    // and the new mode would have nothing to play.
    store.setInt(keys::pref::level(key, 1), keys::levelstate::Unlocked);
    store.save();
    unlocked = true;
    // An empty colour list leaves the title as it is.
    if (vx::Text* t = txtTitle.get(); t && !colors.empty()) t->color = colors[0];
    SetStatus(true);
}

void ButtonMode::OnClickButton() {
    vx::World& w = world();
    RAMMode::of(w).maxlevel = maxLevel;
    // The level list is filled before the menu switches to it, so it does not appear with another
    // mode's levels.
    if (LevelManager* levels = LevelManager::Instance(w)) levels->_setInfo(CURmodeInfo);
    if (StartManager* menu = StartManager::Instance(w)) menu->activeLevelManager();
}

VX_COMPONENT(ButtonMode) {
    t.field("key", &ButtonMode::key);
    t.field("info", &ButtonMode::info);
    t.field("bttnMode", &ButtonMode::bttnMode);
    t.field("bttnUnlock", &ButtonMode::bttnUnlock);
    t.field("txtPriceUnlock", &ButtonMode::txtPriceUnlock);
    t.field("imgUnlock", &ButtonMode::imgUnlock);
    t.field("colors", &ButtonMode::colors);
    t.field("txtTitle", &ButtonMode::txtTitle);
    t.field("imageMap", &ButtonMode::imageMap);
}
VX_UI_METHOD(ButtonMode, OnClickButton);
VX_UI_METHOD(ButtonMode, onClick_bttnUnlock);
