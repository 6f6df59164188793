// Impact circle effect at a scoring hit. Entry point for the effects work: the instance slot and the operation
// the fighters call; showing the effect is filled in by the effects work
// (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/math.h"

class HitCircleManager : public vx::Component, public vx::SceneSingleton<HitCircleManager> {
public:
    void playHit(vx::Vec3 pos);

    void onStart() override;
};
