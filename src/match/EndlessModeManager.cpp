#include "match/EndlessModeManager.h"

#include "platform/data/registry.h"

void EndlessModeManager::_GetEnemy(vx::Vec3) {}

void EndlessModeManager::onStart() {
    claimInstance(world(), this);
}

VX_COMPONENT(EndlessModeManager) {}
