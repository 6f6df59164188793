/*
 * Builds the enemy pool at start, then answers each request with one enemy and a new HUD count.
 */
#include "match/EndlessModeManager.h"

#include "match/EnemiesManager.h"
#include "match/GUIScreenSpace.h"
#include "platform/data/registry.h"

void EndlessModeManager::onCreate() { blocked = true; }

void EndlessModeManager::onStart() {
    claimInstance(world(), this);
    buildPool(true);
}

void EndlessModeManager::_GetEnemy(vx::Vec3 pos) {
    if (blocked) return;
    // With 5 pooled and 5 already in, the pool must grow first; if it cannot, the request is
    // dropped.
    if (count >= static_cast<int>(transEnemy.size()) && !addToPool(true)) return;
    bringIn(pos);
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world())) hud->setTextCount(count);
}

VX_COMPONENT(EndlessModeManager) {
    registerSpawnerFields(t);
    t.field("enemiesMan", &EndlessModeManager::enemiesMan);
}
