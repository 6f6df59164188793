// The in-match GUI controller. Entry point for the match flow: this holds
// the controller's instance slot and the scene flags of the running match;
// starting, pausing and ending a match are filled in by the match work.
//
// The three scene flags belong to the world (GUIManager::flags(world)): a
// match scene's controller sets them when the scene is read (a flag the
// scene leaves out is false), and they keep their values across later scene
// loads until the next controller is read.
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class World;
}

class GUIManager : public vx::Component, public vx::SceneSingleton<GUIManager> {
public:
    // Instance(world): the controller of the running scene (set at creation
    // unless a live one is already registered).

    struct SceneFlags {
        // Boxing level: read by the fighter, hit and enemy code.
        bool modeBoxer = false;
        // Endless mode.
        bool EndlessMode = false;
        // Two-player mode.
        bool TwoPlayerSolo = false;
    };
    // The scene flags of the running match in `world`.
    static SceneFlags& flags(vx::World& world);

    // The scene's controller, also while the scene is still being set up
    // (before the controller itself was created); null when there is none.
    static GUIManager* inScene(vx::World& world);

    // This is the last level of its mode (set when the match starts).
    bool endMode = false;

    // The lose end of the match (called 5 s after the player's death).
    void OnLose();
    // The win end of the match (called 5 s after the last enemy's death).
    // The win, ready and pause operations are virtual so that a stand-in can
    // take them (the roster and HUD tests record them).
    virtual void OnCompleted();
    // End of the ready countdown: the game unfreezes.
    virtual void offReady();
    // The pause button.
    virtual void click_Pause();

    void onAttach() override;
    void onCreate() override;

    // Accessors through which scene files set the world's flags.
    bool getModeBoxer() const { return flags(world()).modeBoxer; }
    void setModeBoxer(bool v) { flags(world()).modeBoxer = v; }
    bool getEndlessMode() const { return flags(world()).EndlessMode; }
    void setEndlessMode(bool v) { flags(world()).EndlessMode = v; }
    bool getTwoPlayerSolo() const { return flags(world()).TwoPlayerSolo; }
    void setTwoPlayerSolo(bool v) { flags(world()).TwoPlayerSolo = v; }
};
