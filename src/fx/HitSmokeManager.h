// The smoke puff at a non-damaging contact (a weapon on an unhittable part,
// two attacks clashing), with the hit sound.
// One per match scene, reached through Instance(world) (set when first
// active). Repeated contacts at nearly the same place give one puff and one
// sound: a request further than 1 unit from the last shown one (`posLate`,
// the world origin at start) shows a puff from the pool `ob`, plays
// SoundManager's hit sound and becomes the last shown one; any other request
// does nothing.
#pragma once

#include "fx/CreateObjectPooling.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_singleton.h"

class HitSmokeManager : public vx::Component, public vx::SceneSingleton<HitSmokeManager> {
public:
    // The effect pool (scene data).
    vx::Ref<CreateObjectPooling> ob;
    // Where the last puff was shown (world units).
    vx::Vec3 posLate;

    void playEffect(vx::Vec3 pos);

    void onStart() override;
};
