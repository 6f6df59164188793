/*
 * Runs the menu as a set of panels and one screen state: the click methods show and hide panels
 * and, where the screen changes, set the state by which onUpdate later decides what the back key
 * does. Control starts in onCreate, which reads the return flag and the first-run mark before
 * anything overwrites them; onStart then clears the flag and opens either the level list or the
 * home panel. Values that outlive the scene sit in the world, those that outlive the program in
 * the prefs store. A level is left for through loadlevelDelay, which fills RAMMode and BadLogic
 * before it loads the scene.
 */
#include "menu/StartManager.h"

#include "ads/AdController.h"

#include "fx/EffectFadeCamera.h"
#include "match/FadeScript.h"
#include "match/MusicAndSoundMan.h"
#include "match/MusicManager.h"
#include "menu/ContinueScript.h"
#include "menu/LevelManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_event.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"
#include "state/StoredValues.h"

#ifndef VORLIX_DEV_MODE
// A build that does not define the switch gets 0, and a first run then writes the ordinary amounts
// in writeFirstRunDefaults.
#define VORLIX_DEV_MODE 0
#endif

namespace {

// Held by the world, not by the controller. The two accessors below return references into it, so
// an assignment through them changes the value for the whole world.
struct MenuState {
    bool allowSound = false;
    bool devMode = VORLIX_DEV_MODE != 0;
};

vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }

// A panel that is not set is skipped, so the callers need no check of their own.
void show(const vx::Ref<vx::GameObject>& panel, bool visible) {
    if (vx::GameObject* o = panel.get()) o->setActive(visible);
}

// The catalogue lists `mode` (the menu's own, or the one registered by an
// earlier visit): it has a level list to return to.
bool hasLevelList(vx::World& world, const std::string& mode) {
    if (RAMMode::isStoryMode(world, mode)) return true;
    // Reached for modes that are not story modes. Without a SelectModeManager such a mode counts
    // as having no list; with one, an info whose keyMode is empty means that the mode is not
    // listed.
    const SelectModeManager* modes = SelectModeManager::Instance(world);
    return modes && !modes->GetInfoMode(mode).keyMode.empty();
}

void swoop(vx::World& world, int index) {
    if (EffectFadeCamera* e = EffectFadeCamera::Instance(world)) e->PlayEffect(index);
}

}  // namespace

bool& StartManager::allow_sound(vx::World& world) { return world.state<MenuState>().allowSound; }
bool& LevelMenu::is_dev_mode(vx::World& world) { return world.state<MenuState>().devMode; }

void StartManager::writeFirstRunDefaults(vx::World& w) {
    vx::Prefs& store = prefs(w);
    const bool dev = is_dev_mode(w);
    // Developer mode changes only the amounts: 10 of each booster and 100000 coins, against 1 and
    // 2000. The keys written are the same in both cases.
    const int boosters = dev ? 10 : 1;
    store.setInt(keys::pref::FirstTimePlayGame, 1);
    store.setInt(keys::pref::level(keys::mode::Classic, 1), keys::levelstate::Unlocked);
    CurrencyManager::setCoins(w, dev ? 100000 : 2000);
    store.setInt(keys::pref::Music, 1);
    store.setInt(keys::pref::Sound, 1);
    store.setInt(keys::pref::Vibration, 0);
    store.setInt(keys::pref::BoosterHealth, boosters);
    store.setInt(keys::pref::BoosterStrength, boosters);
    store.setInt(keys::pref::BoosterKill, boosters);
    // Today's day and month go in together with a DayCount of 1, so the day of the first run is
    // itself the first one counted.
    const vx::LocalDate today = w.service<vx::Device>().localDate();
    store.setInt(keys::pref::DayLate, today.day);
    store.setInt(keys::pref::MonthLate, today.month);
    store.setInt(keys::pref::DayCount, 1);
    store.setFloat(keys::pref::GameSpeed, 1.0f);
    // Read back from the store, so that the running speed and the stored one start out equal, at
    // 1.0.
    BadLogic::of(w).speedVelocity = store.getFloat(keys::pref::GameSpeed);
    store.setInt(keys::pref::unlocked(keys::mode::Classic), 1);
    store.save();
}

void StartManager::onCreate() {
    vx::World& w = world();
    vx::Prefs& store = prefs(w);
    allow_sound(w) = store.getInt(keys::pref::Sound) == 1;
    gameState(w) = GameState::home;
    setInstance(w, this);
    w.time().setTimeScale(1);
    // Back from a match that has no level list (the endless and the versus
    // match, an arena) the menu opens on the home panel, where they start.
    loadLevel = store.getInt(keys::pref::ToLevel) == 1 && hasLevelList(w, RAMMode::of(w).nameMode);
    // Taken before the defaults are written: they set the mark to 1, and a later reading would no
    // longer tell that this is the first run. The member keeps the answer for the rest of this
    // menu visit.
    firstTimePlayGame = store.getInt(keys::pref::FirstTimePlayGame) != 1;
    if (firstTimePlayGame) writeFirstRunDefaults(w);
}

void StartManager::onEnable() { AdController::ShowBanner(world()); }

void StartManager::onDisable() { AdController::HideBanner(world()); }

void StartManager::onStart() {
    vx::World& w = world();
    AdController::ShowBanner(w);
    show(GUIBoosters, false);
    show(GUIWardrobe, false);
    show(GUIComingSoon, false);
    show(GUIExit, false);
    show(GUIOptions, false);
    // The flag serves one return only. onCreate has already turned it into loadLevel, so clearing
    // it here loses nothing, and the flush keeps a later start of the program from opening the
    // list again. Any value other than 0 is cleared, also when loadLevel is false: back from a
    // match without a level list, 1 becomes 0 and the home panel opens.
    if (prefs(w).getInt(keys::pref::ToLevel) != 0) {
        prefs(w).setInt(keys::pref::ToLevel, 0);
        prefs(w).save();
    }
    if (loadLevel) {
        // Shown again below once filled, so that what reads the list when
        // it is shown (the paging of its pages) sees this mode's levels.
        show(GUISelect, false);
        // The list is filled only when both managers exist; the panel is opened below in either
        // case.
        if (LevelManager* levels = LevelManager::Instance(w))
            if (SelectModeManager* modes = SelectModeManager::Instance(w))
                levels->_setInfo(modes->GetInfoMode(RAMMode::of(w).nameMode));
        activeLevelManager();
    } else {
        // The state needs no change here: onCreate has set it to home. The other branch gets its
        // state, level, from activeLevelManager.
        show(GUIStart, true);
        show(GUISelectMode, false);
        show(GUISelect, false);
        fadeIn(1.0f);
    }
    if (MusicAndSoundMan* mixer = MusicAndSoundMan::Instance(w)) mixer->changeInfo();
    if (MusicManager* music = MusicManager::Instance(w)) music->playClipBGSoon();
}

void StartManager::fadeIn(float duration) {
    if (FadeScript* f = fade.get()) f->loadIn(duration);
}

void StartManager::activeSelectMode() {
    world().time().setTimeScale(1);
    show(GUISelectMode, true);
    show(GUIStart, false);
    show(GUISelect, false);
    fadeIn(0.25f);
    swoop(world(), 0);
    gameState(world()) = GameState::mode;
}

void StartManager::activeLevelManager() {
    show(GUISelect, true);
    show(GUISelectMode, false);
    show(GUIStart, false);
    fadeIn(0.25f);
    swoop(world(), 1);
    gameState(world()) = GameState::level;
}

void StartManager::levelMan_clickBack() { activeSelectMode(); }

// The level list needs no hiding here, since activeSelectMode hid it when it opened the mode list.
void StartManager::modeMan_back() {
    show(GUIStart, true);
    show(GUISelectMode, false);
    gameState(world()) = GameState::home;
}

// With the state unchanged, the back key still acts for the screen underneath: with the notice
// over the level list it goes to the mode list and does not close the notice.
void StartManager::click_ComingSoon() { show(GUIComingSoon, true); }

void StartManager::click_Back_ComingSoon() {
    // The notice can also open over a list (a level that is not made yet):
    // closing it there stays on the list.
    const bool onList = (GUISelect && GUISelect->activeSelf()) || (GUISelectMode && GUISelectMode->activeSelf());
    // Without this test, closing the notice over the level list would put the home panel up
    // together with the list while the state stayed level.
    if (!onList) show(GUIStart, true);
    show(GUIComingSoon, false);
    fadeIn(0.25f);
    swoop(world(), 1);
}

// The home panel is left showing beneath the question, which is why click_No_Exit only has to hide
// panels and set the state back.
void StartManager::click_Exit() {
    show(GUIExit, true);
    show(GUIComingSoon, false);
    gameState(world()) = GameState::on_exit;
}

void StartManager::click_Yes_Exit() {
    vx::Device& device = world().service<vx::Device>();
    // Where the program cannot end itself (a browser page), yes leads home.
    if (device.canQuit()) device.quit();
    else click_No_Exit();
}

void StartManager::click_No_Exit() {
    show(GUIExit, false);
    show(GUIComingSoon, false);
    gameState(world()) = GameState::home;
}

void StartManager::click_Options() {
    show(GUIOptions, true);
    show(GUIComingSoon, false);
    gameState(world()) = GameState::options;
}

void StartManager::click_Back_Options() {
    show(GUIStart, true);
    show(GUIOptions, false);
    show(GUIComingSoon, false);
    fadeIn(0.25f);
    swoop(world(), 1);
    gameState(world()) = GameState::home;
}

void StartManager::click_Boosters() {
    show(GUIBoosters, true);
    show(GUIComingSoon, false);
    fadeIn(0.25f);
    swoop(world(), 1);
    gameState(world()) = GameState::boosters;
}

// click_Boosters does not hide the home panel, so hiding the shop is enough to uncover it.
void StartManager::clik_Back_Boosters() {
    show(GUIBoosters, false);
    show(GUIComingSoon, false);
    fadeIn(0.25f);
    swoop(world(), 0);
    gameState(world()) = GameState::home;
}

void StartManager::click_Wardrobe() {
    // Cleared at each opening, so that an earlier visit from the shop cannot decide where this one
    // returns to.
    wardrobeFromShop = false;
    show(GUIStart, false);
    show(GUIComingSoon, false);
    show(GUIWardrobe, true);
    fadeIn(0.25f);
    gameState(world()) = GameState::wardrobe;
}

void StartManager::click_Wardrobe_Shop() {
    click_Wardrobe();
    // Must follow click_Wardrobe, which clears the flag; set before the call, it would be lost and
    // closing would lead to the home panel.
    wardrobeFromShop = true;
    show(GUIBoosters, false);
}

void StartManager::click_Back_Wardrobe() {
    show(GUIWardrobe, false);
    fadeIn(0.25f);
    if (wardrobeFromShop) {
        wardrobeFromShop = false;
        // Both panels come back: the shop lies over the home panel, and click_Wardrobe had hidden
        // the home panel on the way in. With only the shop restored, closing it would leave no
        // panel behind it.
        show(GUIStart, true);
        show(GUIBoosters, true);
        gameState(world()) = GameState::boosters;
        return;
    }
    show(GUIStart, true);
    gameState(world()) = GameState::home;
}

void StartManager::offAll() { show(GUIStart, false); }

void StartManager::fade_LoadOut(float duration) {
    if (FadeScript* f = fade.get()) f->loadOut(duration);
}

void StartManager::loadlevelDelay() {
    vx::World& w = world();
    if (MusicManager* music = MusicManager::Instance(w)) music->stopMusic();
    ContinueScript* cont = ContinueScript::me(w);
    if (!cont) return;
    RAMMode& mode = RAMMode::of(w);
    // The whole selection, as a level button makes it: the mode's level count
    // and next mode are what the win of its last level unlocks with (a fresh
    // process has neither yet).
    if (!levelstart::select(w, cont->modeName, cont->levelName)) {
        // When select does not succeed, the names alone are set, the level as text (7 becomes
        // "7"), so that RAMMode still names the level whose scene is loaded below.
        mode.nameMode = cont->modeName;
        mode.nameLevel = std::to_string(cont->levelName);
    }
    // Set after the selection, so the value holds whichever way the mode was filled.
    mode.replay = false;
    // Copied from the store before the scene loads, so that a speed changed in the options applies
    // to the level about to start.
    BadLogic::of(w).speedVelocity = stored::gameSpeed(w);
    w.loadScene(keys::scene::level(cont->modeName, cont->levelName));
}

void StartManager::onUpdate() {
    vx::World& w = world();
    // One copy serves both switches: the first decides whether the key is this controller's to
    // take, the second what it does. A handler that changes the state therefore cannot set off a
    // second action in the same call.
    const GameState state = gameState(w);
    switch (state) {
        case GameState::home:
        case GameState::mode:
        case GameState::level:
        case GameState::daily_reward:
        case GameState::on_exit:
        case GameState::boosters:
        case GameState::wardrobe:
        case GameState::options: break;
        // Leaves before takeBackKey, so the press is not used up here. With the state at
        // confirmation, for instance, it remains for the shop's question, which closes on it as a
        // no.
        default: return;  // the dialogs' and the match's states
    }
    // Asked only once the state is known to be one of the menu's, because taking the key uses up
    // the press.
    if (!takeBackKey(w)) return;
    switch (state) {
        case GameState::home: click_Exit(); break;
        case GameState::mode: modeMan_back(); break;
        case GameState::level: activeSelectMode(); break;
        case GameState::daily_reward:
            if (DailyWindow* daily = DailyWindow::Instance(w)) daily->clickBackDaily();
            break;
        case GameState::on_exit: click_No_Exit(); break;
        case GameState::boosters: clik_Back_Boosters(); break;
        case GameState::wardrobe: click_Back_Wardrobe(); break;
        case GameState::options: click_Back_Options(); break;
        default: break;
    }
}

// Only the scene settings are registered. loadLevel, firstTimePlayGame and wardrobeFromShop are
// worked out at run time and have no entry.
VX_COMPONENT(StartManager) {
    t.field("GUIStart", &StartManager::GUIStart);
    t.field("GUISelectMode", &StartManager::GUISelectMode);
    t.field("GUISelect", &StartManager::GUISelect);
    t.field("GUIComingSoon", &StartManager::GUIComingSoon);
    t.field("GUIExit", &StartManager::GUIExit);
    t.field("GUIOptions", &StartManager::GUIOptions);
    t.field("GUIBoosters", &StartManager::GUIBoosters);
    t.field("GUIWardrobe", &StartManager::GUIWardrobe);
    t.field("fade", &StartManager::fade);
}
VX_UI_METHOD(StartManager, activeSelectMode);
VX_UI_METHOD(StartManager, activeLevelManager);
VX_UI_METHOD(StartManager, levelMan_clickBack);
VX_UI_METHOD(StartManager, modeMan_back);
VX_UI_METHOD(StartManager, click_ComingSoon);
VX_UI_METHOD(StartManager, click_Back_ComingSoon);
VX_UI_METHOD(StartManager, click_Exit);
VX_UI_METHOD(StartManager, click_Yes_Exit);
VX_UI_METHOD(StartManager, click_No_Exit);
VX_UI_METHOD(StartManager, click_Options);
VX_UI_METHOD(StartManager, click_Back_Options);
VX_UI_METHOD(StartManager, click_Boosters);
VX_UI_METHOD(StartManager, clik_Back_Boosters);
VX_UI_METHOD(StartManager, click_Wardrobe);
VX_UI_METHOD(StartManager, click_Wardrobe_Shop);
VX_UI_METHOD(StartManager, click_Back_Wardrobe);
