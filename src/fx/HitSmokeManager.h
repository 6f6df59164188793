// Smoke puff at a non-damaging contact. Entry point for the effects work: the instance slot and the operation
// the fighters call; showing the effect is filled in by the effects work
// (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/math.h"

class HitSmokeManager : public vx::Component, public vx::SceneSingleton<HitSmokeManager> {
public:
    void playEffect(vx::Vec3 pos);

    void onStart() override;
};
