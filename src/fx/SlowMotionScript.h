// Slow motion and zoom. Entry point for the slow-motion work: the instance
// slot and the two requests the fighters make; the time scale and zoom are
// filled in by that work (no-ops until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class SlowMotionScript : public vx::Component, public vx::SceneSingleton<SlowMotionScript> {
public:
    // Instance(world): set when the component first becomes active.

    // The level has not started yet: time and zoom are left alone (the HUD's
    // countdown clears it).
    bool camstart = true;
    // The level's normal time scale.
    float timeScale = 1;

    // Start or extend slow motion after a damaging hit.
    void _SlowOnHit();
    // Slow motion of a death.
    void _slowOnDeath();
    // The opening zoom-in and the HUD's ready countdown (the match starts).
    void startCamZoom();

    void onStart() override;
};
