// The combat sounds. Entry point for the sound work: the instance slot and
// the two sounds a fighter asks for; playing them is filled in by the sound
// work (no-ops until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class SoundManager : public vx::Component, public vx::SceneSingleton<SoundManager> {
public:
    // Instance(world): Set when the component first becomes active.

    // Damage taken.
    void playClipDame();
    // A fighter's death.
    void playClip_Dead();

    void onStart() override;
};
