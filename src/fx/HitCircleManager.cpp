#include "fx/HitCircleManager.h"

#include "platform/data/registry.h"

void HitCircleManager::playHit(vx::Vec3) {}

void HitCircleManager::onStart() { Instance = this; }

VX_COMPONENT(HitCircleManager) {}
