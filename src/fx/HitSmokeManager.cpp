#include "fx/HitSmokeManager.h"

#include "platform/data/registry.h"

void HitSmokeManager::playEffect(vx::Vec3) {}

void HitSmokeManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(HitSmokeManager) {}
