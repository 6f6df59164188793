// What code below the match sees of the in-match GUI controller (GUIManager,
// which derives from this): the scene flags it reads from the level file and
// whether a controller runs the scene.
//
// The fighters, the hit handlers, the enemy steering and the camera read the
// flags here, through the names the controller gives them (modeBoxer,
// EndlessMode, TwoPlayerSolo), and take a missing controller as "not a match
// scene", as they always did. The controller itself (panels, end sequences,
// navigation) stays in the match folder.
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class World;
}

class MatchConductor : public vx::Component, public vx::SceneSingleton<MatchConductor> {
public:
    // Instance(world): the controller of the running scene (set at creation
    // unless a live controller is already registered).

    struct SceneFlags {
        // Boxing level: read by the fighter, hit and enemy code.
        bool modeBoxer = false;
        // Endless mode.
        bool EndlessMode = false;
        // Two-player mode.
        bool TwoPlayerSolo = false;
    };
    // The scene flags of the running match in `world`. A match scene's
    // controller sets them when the scene is read (a flag the scene leaves
    // out is false); they keep their values across later scene loads until
    // the next controller is read.
    static SceneFlags& flags(vx::World& world);

    // The scene's controller, also while the scene is still being set up
    // (before the controller itself was created); null when there is none.
    static MatchConductor* inScene(vx::World& world);

    // A new controller is read from a scene: the flags start from false and
    // take the scene's values as its fields are read.
    void onAttach() override;

    // Accessors through which scene files set the world's flags.
    bool getModeBoxer() const { return flags(world()).modeBoxer; }
    void setModeBoxer(bool v) { flags(world()).modeBoxer = v; }
    bool getEndlessMode() const { return flags(world()).EndlessMode; }
    void setEndlessMode(bool v) { flags(world()).EndlessMode = v; }
    bool getTwoPlayerSolo() const { return flags(world()).TwoPlayerSolo; }
    void setTwoPlayerSolo(bool v) { flags(world()).TwoPlayerSolo = v; }
};
