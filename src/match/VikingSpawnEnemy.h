// The wave spawner of story levels whose roster has SpawnSmooth set (see
// WaveSpawner for the pool and how an enemy is brought in). The pool is built
// when the spawner is created, so in a level file the spawner comes after the
// player and before the roster (the roster then does not count the hidden
// pool). Once the enemies placed in the level are all dead, the roster asks
// for the next one on every death, with the player driver's position; when
// the whole pool has come in, the next request wins the level (BadLogic.win
// and the roster's win sequence), unless the player has lost.
#pragma once

#include "match/WaveSpawner.h"
#include "platform/core/scene_singleton.h"

class VikingSpawnEnemy : public WaveSpawner, public vx::SceneSingleton<VikingSpawnEnemy> {
public:
    // The spawner of the running scene (set at creation unless a live one is registered).
    static VikingSpawnEnemy* Instance_(vx::World& world) { return Instance(world); }

    // Brings in the next enemy at the spawn point farthest from `pos`, or
    // wins when none is left. Virtual so that a stand-in can take it (the
    // roster tests record it).
    virtual void _GetEnemy(vx::Vec3 pos);

    void onCreate() override;
};
