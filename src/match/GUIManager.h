// The in-match GUI controller: the conductor of one match scene (story
// level, endless mode, two-player mode).
//
// Scene start. Created: screen state game_board; the fade is the first
// FadeScript among the children when none is set; Instance is claimed
// (a live controller already registered keeps it); the first child is
// detached to the top level. Enabled: the end panel, the pause panel and the
// mission panel are switched on so each runs its own set-up (the two panels
// then hide themselves). First activation: the joystick side from "JOY_LEFT"
// (when btnJoyLeft is set), BadLogic's win, lose and booster flags cleared,
// pause set, the fade-in (0.25 s later, over 0.5 s of real time), then the
// start: a restarted level, the endless mode and the two-player mode start by
// themselves 0.5 s later (SkipMission), a story level waits for the mission
// panel's start button (after the tutorial while "NEVERSHOWAGAIN" is 0). The
// level is stored for "continue" ("MODE_CONTINUE", "LEVEL_CONTINUE"), endMode
// tells the mode's last level, and the time scale is 0: the match is frozen
// until the countdown that SkipMission starts ends in offReady.
//
// The end. OnCompleted (the roster's win, 5 s after the last kill) and
// OnLose (5 s after the player's death) stop the music, freeze the match and
// show the end panel; missions and stars are settled by the mission manager
// (on a loss only for a level never won). A win in a story mode (a mode of
// the catalogue) stores its progress at once: the next level becomes
// playable (state 4 where it was 0), and the last level of a mode unlocks the
// next mode (when there is one) and pays 50 coins. A win in an arena stores
// no story key and pays no bonus.
//
// The choices. click_Restart reloads the scene and skips the panel once
// (RAMMode.replayLevel); click_NextLevel loads the next level, or the next
// mode's first level on the last one (by Congratulation's story number);
// click_ToLevels goes back to the menu's level list ("ToLevel" = 1), making
// the next level playable after a win; ToMainMenu goes to the menu;
// revivePlayer brings the player back (refused while a revive runs), with the
// screen state game_play and the HUD's pause button shown again.
//
// Back key (every frame, in the states it owns, one action per press:
// StartManager::takeBackKey): the congratulation screen first; then by screen
// state: playing pauses, paused resumes, the mission panel and the end panels
// go back to the level list.
//
// Every deferred step counts real time, so it runs while the time scale is 0.
// The time scale is restored to SlowMotionScript's normal value, never to 1.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/math.h"
#include "platform/tasks/task.h"
#include "state/MatchConductor.h"

namespace vx {
class World;
class Button;
}  // namespace vx
class EndGameScript;
class PauseGameScript;
class FadeScript;

class GUIManager : public MatchConductor {
public:
    // Instance(world): the controller of the running scene (set at creation
    // unless a live controller is already registered). The slot is the one
    // MatchConductor::Instance reads.
    static GUIManager* Instance(vx::World& world) {
        return dynamic_cast<GUIManager*>(MatchConductor::Instance(world));
    }
    static void setInstance(vx::World& world, GUIManager* instance) { MatchConductor::setInstance(world, instance); }
    static bool claimInstance(vx::World& world, GUIManager* instance) {
        return MatchConductor::claimInstance(world, instance);
    }
    // The scene's controller, also while the scene is still being set up.
    static GUIManager* inScene(vx::World& world) {
        return dynamic_cast<GUIManager*>(MatchConductor::inScene(world));
    }
    // The scene flags (modeBoxer, EndlessMode, TwoPlayerSolo) and their
    // accessors are MatchConductor's: flags(world).

    // True while a congratulation screen waits for its button (the back key
    // then dismisses it).
    static bool& congratulation(vx::World& world);

    // --- Scene settings ----------------------------------------------------
    vx::Ref<EndGameScript> endGameScript;
    vx::Ref<PauseGameScript> pauseGameScript;
    // The mission panel shown before a story level.
    vx::Ref<vx::GameObject> MissionPanel;
    // The full-screen fade (the first FadeScript among the children when unset).
    vx::Ref<FadeScript> fadeScript;
    // The endless mode's revive button.
    vx::Ref<vx::Button> btnZeltoAds;
    // The joystick-side buttons; the stored side is read only when btnJoyLeft is set.
    // The chosen side's button image takes `colorChosen`, the other `colorOther`.
    vx::Ref<vx::GameObject> btnJoyLeft;
    vx::Ref<vx::GameObject> btnJoyRight;
    vx::Color colorChosen{0.18f, 0.68f, 0.37f, 1};
    vx::Color colorOther{0.34f, 0.38f, 0.48f, 1};

    // --- State -------------------------------------------------------------
    // The main camera's node, taken at the first activation.
    vx::Ref<vx::GameObject> cam;
    // This is the last level of its mode (set when the match starts).
    bool endMode = false;
    // The joystick side as this scene knows it: true when "JOY_LEFT" is not 0.
    bool joystickIsLeft = false;
    // The tutorial is shown in this scene ("NEVERSHOWAGAIN" is 0).
    bool NeverShowAgain = false;

    // --- Operations --------------------------------------------------------
    // Starts the match: the opening zoom and the countdown.
    void SkipMission();
    // The win end of the match (called 5 s after the last enemy's death).
    // The win, ready and pause operations are virtual so that a stand-in can
    // take them (the roster and HUD tests record them).
    virtual void OnCompleted();
    // The lose end of the match (called 5 s after the player's death).
    virtual void OnLose();
    // End of the ready countdown: the game unfreezes.
    virtual void offReady();
    virtual void click_Pause();
    void click_UnPause();
    // Reloads the level; it starts by itself, without the mission panel.
    void click_Restart();
    void click_NextLevel();
    void click_ToLevels();
    void ToMainMenu();
    // Brings the player back to life and the match back to play.
    void revivePlayer();
    void showZeltoAds();
    // The tutorial overlay (the resource "canvasTutorial"); hides the mission panel.
    void createTutorial();
    // Store and apply the joystick side ("JOY_LEFT" 1 / 0).
    void changeJoyToLeft();
    void changeJoyToRight();
    // Applies joystickIsLeft to the HUD: true shows its right-hand layout.
    void setInfoJoy();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

private:
    // Moves the controller to the camera's x and y (before a panel shows).
    void moveToCamera();
    // The progress a win stores beyond the missions (see above).
    void storeWin(vx::World& world);
    // The slow-motion controller's normal time scale (1 without one).
    float normalTimeScale();
    void showPlayGroup(bool show);
    vx::Task delayFix();
    vx::Task delay_ReplayLevel();
    vx::Task delayLoad_ToLevel();
    vx::Task delay_loadTomenu();
    vx::Task delayLoadNext();
};
