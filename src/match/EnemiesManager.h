// The enemy roster. Entry point for the roster work: the instance slot and
// the death notice the fighters send; counting, rewards and the win are
// filled in by the roster work (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/math.h"

class EnemiesManager : public vx::Component, public vx::SceneSingleton<EnemiesManager> {
public:
    // Instance(world): the roster of the running scene (set each time it becomes enabled).

    // A non-endless enemy died at `pos`.
    void removeEnemy_(vx::Vec3 pos);

    void onEnable() override;
};
