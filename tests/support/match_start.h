// Starting the fight in fixtures that hold a GUI controller for the
// fighters' sake only (no HUD countdown, no slow-motion controller).
#pragma once

#include "match/GUIManager.h"
#include "platform/core/world.h"

namespace fightertest {

// The controller holds a scene frozen (time scale 0, BadLogic.pause) from its
// first activation, in the first frame, until the countdown ends; its fade-in
// step, 0.25 s of real time in, would freeze the time once more. This plays
// the first frame, drops that pending step and ends the wait as the
// countdown's end does. Nothing without a controller.
inline void startFight(vx::World& world, float frameLength = 0.02f) {
    GUIManager* gui = GUIManager::Instance(world);
    if (!gui) return;
    world.advanceFrames(1, frameLength);
    gui->stopAllTasks();
    gui->offReady();
}

}  // namespace fightertest
