#include "match/EnemiesManager.h"

#include "platform/data/registry.h"

void EnemiesManager::removeEnemy_(vx::Vec3) {}

void EnemiesManager::onEnable() { setInstance(world(), this); }

VX_COMPONENT(EnemiesManager) {}
