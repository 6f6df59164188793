/*
 * Fills a pool of hidden enemies up front and hands them out in order, with count as the cursor
 * into transEnemy. buildPool has to run before bringIn, since it sets the cursor, the pool and the
 * group size that bringIn relies on.
 */
#include "match/WaveSpawner.h"

#include "fighter/EnemyMovement.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "fx/CameraScript.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"

int WaveSpawner::randomIndex(int max) { return world().random().range(0, max); }

vx::Vec3 WaveSpawner::positionSpwan(vx::Vec3 posPlayer) {
    indexMax = 0;
    // Starts below any distance, so a point exactly at the player's position (distance 0) can
    // still be chosen.
    float best = -1;
    for (std::size_t i = 0; i < posSpawn.size(); ++i) {
        vx::GameObject* p = posSpawn[i].get();
        if (!p) continue;
        const float d = vx::Vec3::distance(posPlayer, p->transform().position());
        if (d > best) {
            best = d;
            indexMax = static_cast<int>(i);
        }
    }
    // With no points indexMax stays 0, which is not below size 0, so the list is not read.
    vx::GameObject* chosen = indexMax < static_cast<int>(posSpawn.size()) ? posSpawn[indexMax].get() : nullptr;
    return chosen ? chosen->transform().position() : vx::Vec3{};
}

bool WaveSpawner::addToPool(bool reinitHitHandlers) {
    if (enemies.empty()) return false;
    const vx::Prefab& kind = enemies[static_cast<std::size_t>(randomIndex(static_cast<int>(enemies.size())))];
    vx::GameObject* e = vx::instantiate(world(), kind, transform().position(), 0.0f);
    if (!e) return false;  // the template's error line says why
    vx::GameObject* centre = e->findChild(names::child::CenterPoint);
    if (!centre) {
        // An instance without a centre node could not be found again through transEnemy, so it is
        // removed instead of being left in the scene.
        world().destroyImmediate(e);
        return false;
    }
    if (EnemyMovement* m = centre->getComponentInParent<EnemyMovement>()) m->Start();
    if (reinitHitHandlers) {
        for (SwapColorOnHit* s : e->getComponentsInChildren<SwapColorOnHit>(true)) {
            s->offCalls();
            s->Start();
        }
    }
    e->setActive(false);
    transEnemy.emplace_back(centre);
    return true;
}

void WaveSpawner::buildPool(bool reinitHitHandlers) {
    count = 0;
    blocked = true;
    transEnemy.clear();
    // The first failure ends the loop, so the pool can be smaller than maxEnemy; its real size is
    // transEnemy.size().
    for (int i = 0; i < maxEnemy; ++i)
        if (!addToPool(reinitHitHandlers)) break;
    numberEnemyTime = 1;
    startTask(delay_resetBlocked());
}

vx::Task WaveSpawner::delay_resetBlocked() {
    co_await vx::waitRealSeconds(kBlockedSeconds);
    blocked = false;
}

// The caller must make sure that count is below transEnemy.size(), as the index is not checked
// here.
void WaveSpawner::bringIn(vx::Vec3 pos) {
    vx::GameObject* centre = transEnemy[static_cast<std::size_t>(count)].get();
    vx::GameObject* root = centre ? centre->parentObject() : nullptr;
    // Advances even when the pooled enemy no longer exists, so the next request moves on to the
    // following slot.
    ++count;
    if (!root) return;
    root->transform().setPosition(positionSpwan(pos));
    root->setActive(true);
    if (CameraScript* c = CameraScript::Instance(world())) {
        // numberEnemyTime must be at least 1 because nodes[0] is written next; buildPool sets it
        // to 1.
        std::vector<vx::GameObject*> nodes(static_cast<std::size_t>(numberEnemyTime), nullptr);
        nodes[0] = centre;
        c->addNewEnemies(numberEnemyTime, nodes);
    }
}
