// The autoplay's hands on the match flow, and the game's own verdict on a
// level.
//
// FlowPilot presses what a player presses, through the pointer a person
// uses: a click at the centre of the button on screen, so a button hidden
// under the fade's click blocker or a dialog is not reached (the pilot tries
// again a little later). A short pause before each press lets every panel
// be seen. It presses, in this order of precedence: "don't show again" on
// the tutorial, the congratulation screen's button, the mission panel's
// start, on the end panel "next" after a win and "retry" after a loss (the
// congratulation screen's versions of them on a mode's last level; "retry"
// on the versus end panel), and on the menu: today's daily reward, then
// continue (the last level started) or play, the current mode (else the first
// open one), and its first open level whose scene is made.
//
// LevelWatch reads how a level ended as the game decided it: the screen
// state reaching game_completed or game_over with the end panel (or the
// versus end panel) up; the match time of the HUD (the game time in the
// endless mode, whose HUD counts enemies), the coins paid during the level,
// and the level's stars (its stored best, 1 to 3).
#pragma once

#include <string>

#include "platform/core/service.h"

namespace vx {
class World;
class Button;
}

namespace app {

class FlowPilot : public vx::Service {
public:
    // Real seconds a button is in view before the pilot presses it.
    double pressDelay = 0.8;

    explicit FlowPilot(vx::World& world);
    // Phase 1: presses the button of the moment once its delay is over.
    void beginFrame() override;
    // The bound method of the last button pressed ("" before any).
    const std::string& lastPressed() const { return lastPressed_; }
    int presses() const { return presses_; }

private:
    struct Choice {
        // The bound method (or the click's operation) of the button.
        std::string name;
        vx::Button* button = nullptr;
    };
    // The button to press now (none: no button).
    Choice choose();
    std::string waitingFor_;
    double since_ = 0;
    std::string lastPressed_;
    int presses_ = 0;
};

struct LevelOutcome {
    // The end panel is up.
    bool ended = false;
    bool won = false;
    // The HUD's match time (scaled seconds from the countdown's end to the
    // decisive death).
    double matchSeconds = 0;
    // Coins paid since the level started; the level's stored stars.
    int coins = 0;
    int stars = 0;
};

class LevelWatch {
public:
    // True when the scene is a match run by the GUI controller.
    static bool isFlowScene(vx::World& world);
    // Reads the level after a frame (call every frame from its first).
    const LevelOutcome& observe(vx::World& world);
    // The HUD's match time so far.
    static double matchSeconds(vx::World& world);

private:
    bool started_ = false;
    int coinsAtStart_ = 0;
    LevelOutcome outcome_;
};

}  // namespace app
