// The one-time screen on the last level of a story mode. The end panel's
// buttons call Retry, Levels and Next here instead of the GUI controller:
// the first press made while `g` is active (and before the screen of this
// story was ever shown, "story-" + story not 5) shows the screen, and the
// chosen action runs when its own button (Go) dismisses it; otherwise the
// action runs at once. One second of scaled time after its first activation
// (one second into the fight) it marks the controller's level as the mode's
// last (endMode).
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

class GUIManager;

class Congratulation : public vx::Component, public vx::SceneSingleton<Congratulation> {
public:
    // me(world): the screen of the running scene (set at its first activation).
    static Congratulation* me(vx::World& world) { return Instance(world); }

    vx::Ref<GUIManager> gm;
    // The screen can show only while this object is active.
    vx::Ref<vx::GameObject> g;
    // The story mode this last level completes (7 and 10 change the next step).
    std::int32_t story = 0;
    // The end-panel button pressed: 0 restart, 1 level list, 2 next.
    std::int32_t id = 0;

    void Retry();
    void Levels();
    void Next();
    // Dismisses the screen and runs the chosen action.
    void Go();

    void onStart() override;

private:
    void choose(int button);
    vx::Task markLastLevel();
};
