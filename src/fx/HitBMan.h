// The large hit burst where a fighter breaks up at its death.
// One per match scene, reached through Instance(world) (set at creation); it forwards each
// request to its effect pool `ob`. Without a pool nothing shows.
#pragma once

#include "fx/CreateObjectPooling.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_singleton.h"

class HitBMan : public vx::Component, public vx::SceneSingleton<HitBMan> {
public:
    // The effect pool (scene data).
    vx::Ref<CreateObjectPooling> ob;

    // Shows one effect at `pos` (world units).
    // Virtual so that a stand-in can take it.
    virtual void play(vx::Vec3 pos);

    void onCreate() override;
};
