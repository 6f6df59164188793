// Slow motion and zoom. Entry point for the slow-motion work: the instance
// slot and the two requests the fighters make; the time scale and zoom are
// filled in by that work (no-ops until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class SlowMotionScript : public vx::Component, public vx::SceneSingleton<SlowMotionScript> {
public:
    // Instance(world): Set when the component first becomes active.

    // Start or extend slow motion after a damaging hit.
    void _SlowOnHit();
    // Slow motion of a death.
    void _slowOnDeath();

    void onStart() override;
};
