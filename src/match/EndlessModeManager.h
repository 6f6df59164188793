// The endless-mode spawner. Entry point for the spawner work: the instance
// slot and the replacement request an endless enemy's death makes; the pool
// and the spawning are filled in by the spawner work (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/math.h"

class EndlessModeManager : public vx::Component, public vx::SceneSingleton<EndlessModeManager> {
public:
    // The spawner of the running scene.
    static EndlessModeManager* Instance_(vx::World& world) { return Instance(world); }

    // Brings in the next enemy, away from `pos`.
    void _GetEnemy(vx::Vec3 pos);

    void onStart() override;
};
