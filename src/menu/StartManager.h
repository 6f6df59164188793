// The menu scene's controller (the scene "Start", build index 0) and the
// screen state of the whole game.
//
// The screen state (GameState, state/ScreenState.h) is read and written here
// under the menu's names. It and the other class-wide values (allow_sound,
// is_dev_mode, Instance) belong to the world and keep their values across
// scene loads.
//
// Created (every menu load): allow_sound <- ("SOUND" is 1), state home,
// Instance <- this, time scale 1, loadLevel <- ("ToLevel" is 1 and the
// current mode is a catalogue mode: back from the endless or versus match or
// an arena, which have no level list, the home panel opens); on the first
// run of an installation ("FirstTimePlayGame" not 1) the defaults of the whole
// game are written (writeFirstRunDefaults) and the store is flushed.
// First activation: the booster shop, coming-soon, exit and options panels
// are hidden; with loadLevel the level list of RAMMode's mode opens at once
// (in any case "ToLevel" goes back to 0), otherwise the home panel fades in
// over 1 s; the
// sound switches are applied and the menu music starts. The continue button
// (loadlevelDelay) selects its level as a level button does (the mode's
// level count and next mode from the catalogue), but never as a replay.
//
// Panels: each operation below shows and hides panels, fades in (real time)
// and plays the camera swoop (EffectFadeCamera) in the same frame, as its
// comment says. The back key (escape) acts on the state: home asks to quit,
// the mode list goes home, the level list goes to the mode list, the daily
// window closes, the exit question says no, the shop and the options close.
// The dialog states are the dialogs' (Confirmation), the match states the
// in-match GUI's.
//
// The controller's object must come after the panels in the scene file: the
// panels' own set-up (mode buttons, level list, continue button) runs before
// the controller hides them.
#pragma once

#include "menu/MenuScreens.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "state/ScreenState.h"

namespace vx {
class World;
}
class FadeScript;

class StartManager : public LevelMenu {
public:
    // Instance(world): the menu controller (LevelMenu's slot).
    static StartManager* Instance(vx::World& world) { return dynamic_cast<StartManager*>(LevelMenu::Instance(world)); }
    // is_dev_mode (LevelMenu): developer mode.
    // The screen state of `world` (none at the start of a world): screen::state.
    static GameState& gameState(vx::World& world) { return screen::state(world); }
    // The back key, once per press for the handler whose state it is:
    // screen::takeBackKey.
    static bool takeBackKey(vx::World& world) { return screen::takeBackKey(world); }
    // Interface sounds (the dialogs' tap) are on.
    static bool& allow_sound(vx::World& world);

    // --- Scene settings ----------------------------------------------------
    vx::Ref<vx::GameObject> GUIStart;       // home panel
    vx::Ref<vx::GameObject> GUISelectMode;  // mode list
    vx::Ref<vx::GameObject> GUISelect;      // level list
    vx::Ref<vx::GameObject> GUIComingSoon;  // coming-soon notice (an overlay)
    vx::Ref<vx::GameObject> GUIExit;        // exit question (an overlay)
    vx::Ref<vx::GameObject> GUIOptions;     // options (an overlay)
    vx::Ref<vx::GameObject> GUIBoosters;    // booster shop (an overlay)
    vx::Ref<vx::GameObject> GUIWardrobe;    // the wardrobe (an overlay)
    // The menu's full-screen fade.
    vx::Ref<FadeScript> fade;

    // --- State -------------------------------------------------------------
    // The wardrobe was opened from the shop (closing it goes back there).
    bool wardrobeFromShop = false;
    // "ToLevel" was 1 at creation: the level list opens directly.
    bool loadLevel = false;
    // This run is the installation's first (read by the daily reward).
    bool firstTimePlayGame = false;

    // --- Panels --------------------------------------------------------------
    // Mode list (hides home and the level list; fade 0.25 s, swoop 0; time scale 1).
    void activeSelectMode();
    // Level list (hides the mode list and home; fade 0.25 s, swoop 1).
    void activeLevelManager();
    // The level list's back: the mode list.
    void levelMan_clickBack();
    // The mode list's back: home (no fade).
    void modeMan_back();
    // Shows the coming-soon notice over the screen (state unchanged).
    void click_ComingSoon() override;
    // Closes the coming-soon notice (fade 0.25 s, swoop 1); back on home
    // when neither list is shown.
    void click_Back_ComingSoon();
    void click_Exit();
    // Quits the program; where it cannot end itself (Device::canQuit: a
    // browser page) it goes back to the home panel as click_No_Exit does.
    void click_Yes_Exit();
    void click_No_Exit();
    void click_Options();
    void click_Back_Options();
    void click_Boosters();
    void clik_Back_Boosters();
    // The wardrobe, from the home panel (hides it) or from the shop (hides
    // the shop); state wardrobe; fade 0.25 s, no swoop (the wardrobe frames
    // its preview with the camera).
    void click_Wardrobe();
    void click_Wardrobe_Shop();
    // Closes the wardrobe: back to the shop or the home panel it came from.
    void click_Back_Wardrobe();
    // Hides the home panel.
    void offAll() override;
    // The fade to dark before a level loads.
    void fade_LoadOut(float duration) override;
    // Starts the level saved for continuing (read by the continue button):
    // music stopped, RAMMode set (no replay), the game speed, the scene loaded.
    void loadlevelDelay();

    // The first-run defaults, in the order they are written (the store is
    // flushed after the last).
    static void writeFirstRunDefaults(vx::World& world);

    void onCreate() override;
    // Started and enabled: the menu wants the ad banner (AdController::ShowBanner);
    // disabled (also when the menu scene goes): it no longer does.
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void fadeIn(float duration);
};
