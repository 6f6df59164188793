#include "weapons/StickWeaponScript.h"

#include "platform/data/registry.h"

void StickWeaponScript::addFoce_(vx::Vec2) {}

void StickWeaponScript::resetBlockDame() {}

VX_COMPONENT(StickWeaponScript) {}
