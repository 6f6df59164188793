#include "match/VikingSpawnEnemy.h"

#include "platform/data/registry.h"

void VikingSpawnEnemy::_GetEnemy(vx::Vec3) {}

void VikingSpawnEnemy::onCreate() { claimInstance(world(), this); }

VX_COMPONENT(VikingSpawnEnemy) {}
