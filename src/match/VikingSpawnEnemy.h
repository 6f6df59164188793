// The wave spawner of story levels. Entry point for the spawner work: the
// instance slot and the request the roster makes once its count is out; the
// pool, the spawning and the wave win are filled in by the spawner work
// (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_singleton.h"

class VikingSpawnEnemy : public vx::Component, public vx::SceneSingleton<VikingSpawnEnemy> {
public:
    // The spawner of the running scene (set at creation unless a live one is registered).
    static VikingSpawnEnemy* Instance_(vx::World& world) { return Instance(world); }

    // Brings in the next enemy, away from `pos`, or wins when none is left.
    // Virtual so that a stand-in can take it (the roster tests record it).
    virtual void _GetEnemy(vx::Vec3 pos);

    void onCreate() override;
};
