// The hit burst at the contact point of every damaging hit.
// One per match scene, reached through Instance(world) (set at creation); it forwards each
// request to its effect pool `ob`. Without a pool nothing shows.
#pragma once

#include "fx/CreateObjectPooling.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_singleton.h"

class HiAManScript : public vx::Component, public vx::SceneSingleton<HiAManScript> {
public:
    // The effect pool (scene data).
    vx::Ref<CreateObjectPooling> ob;

    // Shows one effect at `pos` (world units), in `tint` (clear: its own colours).
    void play(vx::Vec3 pos, vx::Color tint = vx::Color::clear());

    void onCreate() override;
};
