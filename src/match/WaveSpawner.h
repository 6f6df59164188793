// What the two wave spawners share (EndlessModeManager, VikingSpawnEnemy):
// a pool of enemies built once from the enemy templates, brought into the
// match one at a time at the spawn point farthest from the player.
//
// Building the pool (buildPool): `maxEnemy` instances of templates chosen
// uniformly at random among `enemies`; each one's enemy driver is set up at
// once (EnemyMovement::Start, as at its first activation), with
// `reinitHitHandlers` also every body-part hit handler (offCalls, then its
// set-up), and its root is switched off: a pooled enemy waits hidden and is
// no enemy to the roster, the camera or the bot until it is brought in.
// Requests are refused (`blocked`) until 1 s of real time after the pool was
// started; a refused request is dropped, not kept.
//
// Bringing one in (bringIn): the next pooled root is moved to the spawn point
// farthest from the given position (ties keep the lower index) and switched
// on, `count` grows by one and the follow camera frames the new enemy. Only
// the root is moved: the parts keep their arrangement around it.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/prefab.h"
#include "platform/data/registry.h"
#include "platform/tasks/task.h"

class WaveSpawner : public vx::Component {
public:
    // Real seconds from the pool's start to the first accepted request.
    static constexpr double kBlockedSeconds = 1;

    // --- Scene settings ----------------------------------------------------
    // The kinds of enemy the pool is drawn from.
    std::vector<vx::Prefab> enemies;
    // Pool size.
    int maxEnemy = 0;
    // The spawn points (at least one).
    std::vector<vx::Ref<vx::GameObject>> posSpawn;

    // --- State -------------------------------------------------------------
    // Each pooled enemy's "CenterPoint"; its root is that node's parent.
    std::vector<vx::Ref<vx::GameObject>> transEnemy;
    // Enemies brought in so far (the index of the next one).
    int count = 0;
    // Enemies brought in per request.
    int numberEnemyTime = 0;
    // Requests are ignored while set.
    bool blocked = false;
    // Index in posSpawn of the spawn point chosen last.
    int indexMax = 0;

    // The position of the spawn point farthest from `posPlayer` (ties keep
    // the lower index; the origin when there is none).
    vx::Vec3 positionSpwan(vx::Vec3 posPlayer);
    // A uniformly random integer in 0 .. max - 1 (0 when max < 1).
    int randomIndex(int max);

protected:
    // Builds the pool of maxEnemy enemies and starts the 1 s block.
    void buildPool(bool reinitHitHandlers);
    // One more pooled enemy at the end of transEnemy; false when no template
    // could be built.
    bool addToPool(bool reinitHitHandlers);
    // Brings pooled enemy `count` in near the spawn point farthest from `pos`.
    void bringIn(vx::Vec3 pos);
    vx::Task delay_resetBlocked();
};

// Registers the fields every spawner shares on its component type T.
template <class T>
void registerSpawnerFields(vx::TypeBuilder<T>& t) {
    t.template field<std::vector<vx::Prefab>>("enemies", &T::enemies);
    t.template field<int>("maxEnemy", &T::maxEnemy);
    t.template field<std::vector<vx::Ref<vx::GameObject>>>("posSpawn", &T::posSpawn);
}
