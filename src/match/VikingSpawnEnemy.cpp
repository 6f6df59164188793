/*
 * Builds its pool at creation, then answers each request with the next pooled enemy or, once the
 * pool is used up, with the win.
 */
#include "match/VikingSpawnEnemy.h"

#include "match/EnemiesManager.h"
#include "platform/data/registry.h"
#include "state/BadLogic.h"

void VikingSpawnEnemy::onCreate() {
    claimInstance(world(), this);
    buildPool(false);
}

void VikingSpawnEnemy::_GetEnemy(vx::Vec3 pos) {
    if (blocked) return;
    // With a pool of 5, the fifth request raises count to 5 and the sixth lands here.
    if (count >= static_cast<int>(transEnemy.size())) {
        BadLogic& logic = BadLogic::of(world());
        if (logic.lose) return;
        logic.win = true;
        if (EnemiesManager* roster = EnemiesManager::Instance(world())) roster->startTask(roster->delayOnWin());
        return;
    }
    bringIn(pos);
}

VX_COMPONENT(VikingSpawnEnemy) { registerSpawnerFields(t); }
