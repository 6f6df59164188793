#include "fx/HitCircleManager.h"

#include "platform/data/registry.h"

void HitCircleManager::playHit(vx::Vec3) {}

void HitCircleManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(HitCircleManager) {}
