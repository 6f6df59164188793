// The endless-mode spawner (see WaveSpawner for the pool and how an enemy is
// brought in). The pool is built when the spawner first becomes active, with
// every pooled enemy's hit handlers set up again. Each endless enemy's death
// asks for the next one 1 s of real time later (HealthScript), with the
// position of the camera's player node; the HUD's timer label then shows how
// many have come ("0:5" after the fifth). There is no win: the match ends
// when the player dies.
//
// A request after the whole pool has come in grows the pool by one enemy
// (made and set up as the pooled ones were) and brings it in: the mode keeps
// going for as long as the player lives. Dead endless enemies are destroyed
// 2 s after their death, so there is nothing to recycle.
#pragma once

#include "match/WaveSpawner.h"
#include "platform/core/scene_singleton.h"

class EnemiesManager;

class EndlessModeManager : public WaveSpawner, public vx::SceneSingleton<EndlessModeManager> {
public:
    // The spawner of the running scene (set when the pool is built, unless a
    // live one is registered).
    static EndlessModeManager* Instance_(vx::World& world) { return Instance(world); }

    // The roster (scene data; not used).
    vx::Ref<EnemiesManager> enemiesMan;

    // Brings in the next enemy at the spawn point farthest from `pos`.
    void _GetEnemy(vx::Vec3 pos);

    void onCreate() override;
    void onStart() override;
};
