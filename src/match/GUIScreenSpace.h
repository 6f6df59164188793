// The match HUD: the match timer and its label, the ready countdown "3" "2"
// "1" "GO!", the big result title, the play group with the pause button, and
// the two joystick layouts (left or right hand).
//
// Set-up. Created: registers as Instance unless a live HUD is registered;
// timer 0; hides GUIPlay and btnPause; twoPlayer <- CanvasPlayerSecond set.
// Started: endLessMode <- the GUI controller's EndlessMode flag; the stored
// "JOY_LEFT" (default 0) shows canvasJoyRight when it is 1 and canvasJoyLeft
// for any other value (exactly one of them).
//
// Timer (every frame, scaled time): nothing in the endless mode (the endless
// spawner writes its enemy count into txtTime) or while BadLogic's win, lose
// or pause is set; else timer += scaled frame time and txtTime shows the
// whole seconds as "m:ss". So it starts when the countdown's end unfreezes the
// match, stops at the win, the loss and while paused, and slows down in slow
// motion.
//
// Countdown (startCountReady, called by the slow-motion controller's opening
// zoom): shows the countdown object, GUIPlay and, in the two-player scene,
// CanvasPlayerSecond; then, one second of real time each (the match is frozen
// at time scale 0 meanwhile; a pause holds the count), "3", "2", "1", "GO!"; then a background track
// (MusicManager), SlowMotionScript's camstart cleared, the countdown hidden,
// GUIManager::offReady (the match unfreezes) and btnPause shown.
//
// The result titles all go through setTextOnWin_Lose, which restarts the
// title's pop-in. They are virtual so that a stand-in can take them (the
// fighter tests record them).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

namespace vx {
class Text;
}
class CountdownReadyEffect;

class GUIScreenSpace : public vx::Component, public vx::SceneSingleton<GUIScreenSpace> {
public:
    // Instance(world): the HUD of the running scene (set at creation unless a live one is registered).

    // True when CanvasPlayerSecond is set (the two-player scene). Set at creation.
    bool twoPlayer = false;
    // The timer label ("m:ss"; the endless spawner writes its count here).
    vx::Ref<vx::Text> txtTime;
    // Elapsed match time, seconds of scaled time. Read by the missions.
    float timer = 0;
    // The countdown number.
    vx::Ref<CountdownReadyEffect> countdownready;
    // The result title.
    vx::Ref<CountdownReadyEffect> panelWin_Lose;
    // The play group, shown while a match is being played.
    vx::Ref<vx::GameObject> GUIPlay;
    // The pause button: hidden until the countdown ends.
    vx::Ref<vx::GameObject> btnPause;
    // The second player's controls (two-player scene only).
    vx::Ref<vx::GameObject> CanvasPlayerSecond;
    // Copy of the GUI controller's EndlessMode flag, taken when started.
    bool endLessMode = false;
    // The caption of the timer (scene data; code leaves it alone).
    vx::Ref<vx::Text> txtTitleTime;
    // The two control layouts; exactly one is shown.
    vx::Ref<vx::GameObject> canvasJoyLeft;
    vx::Ref<vx::GameObject> canvasJoyRight;

    // Result title "LOSE!".
    virtual void setTextOnLose();
    // Two-player result title "Player " + text + " win !" (text "1" or "2").
    virtual void setTextSoloMode(const std::string& text);
    // Result title "WIN!".
    virtual void setTextOnWin();
    // Result title `nameMode`, unchanged.
    virtual void setTextOnCompletedMode(const std::string& nameMode);
    // Shows `text` as the result title (restarting its pop-in).
    virtual void setTextOnWin_Lose(const std::string& text);
    // Takes the result title down (a revive puts the fight back on).
    void clearTextWin_Lose();
    // The pause button's handler: the GUI controller pauses.
    void clickPause();
    // txtTime <- ToTime(time).
    void setTextTime(int time);
    // txtTime <- the plain number (the endless mode's enemy count).
    void setTextCount(int count);
    // "m:ss", minutes without a leading zero: 7 -> "0:07", 65 -> "1:05", 600 -> "10:00".
    static std::string ToTime(int time);
    // Whether the match took at most `value` seconds so far.
    bool checkCompleteInSeconds(int value) const;
    // Starts the ready countdown (called by the slow-motion controller).
    void startCountReady();
    // True from startCountReady until the countdown hands the match over
    // (offReady).
    bool countingDown = false;
    // While set, the countdown's seconds do not run (the match is paused
    // during "3 2 1"); the GUI controller sets and clears it.
    bool countdownHeld = false;
    // With canvasJoyLeft set: shows canvasJoyLeft when `state` is true and
    // canvasJoyRight when it is false (the other one hidden).
    void changeToLeft(bool state);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    // The HUD goes away (hidden, or its level unloads): the interstitial
    // window opens (AdController::ShowInterstitial).
    void onDisable() override;

private:
    vx::Task delayCountdown();
};
