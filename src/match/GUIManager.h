// The in-match GUI controller. Entry point for the match flow: this holds
// the controller's instance slot and the scene flags of the running match;
// starting, pausing and ending a match are filled in by the match work.
//
// The three scene flags are class-wide: a match scene's controller sets them
// when the scene is read (a flag the scene leaves out is false), and they keep
// their values across later scene loads until the next controller is read.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class World;
}

class GUIManager : public vx::Component {
public:
    // The controller of the running scene (set at creation unless a live one
    // is already registered).
    static inline vx::Ref<GUIManager> Instance;
    // Boxing level: read by the fighter, hit and enemy code.
    static inline bool modeBoxer = false;
    // Endless mode.
    static inline bool EndlessMode = false;
    // Two-player mode.
    static inline bool TwoPlayerSolo = false;

    GUIManager();

    // The scene's controller, also while the scene is still being set up
    // (before the controller itself was created); null when there is none.
    static GUIManager* inScene(vx::World& world);

    // The lose end of the match (called 5 s after the player's death).
    void OnLose();

    void onCreate() override;

    // Accessors through which scene files set the class-wide flags.
    bool getModeBoxer() const { return modeBoxer; }
    void setModeBoxer(bool v) { modeBoxer = v; }
    bool getEndlessMode() const { return EndlessMode; }
    void setEndlessMode(bool v) { EndlessMode = v; }
    bool getTwoPlayerSolo() const { return TwoPlayerSolo; }
    void setTwoPlayerSolo(bool v) { TwoPlayerSolo = v; }
};
