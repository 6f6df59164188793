#include "match/EnemiesManager.h"

#include "platform/data/registry.h"

void EnemiesManager::removeEnemy_(vx::Vec3) {}

void EnemiesManager::onEnable() { Instance = this; }

VX_COMPONENT(EnemiesManager) {}
