#include "fx/HitSmokeManager.h"

#include "platform/data/registry.h"

void HitSmokeManager::playEffect(vx::Vec3) {}

void HitSmokeManager::onStart() { Instance = this; }

VX_COMPONENT(HitSmokeManager) {}
