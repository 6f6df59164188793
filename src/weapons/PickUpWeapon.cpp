#include "weapons/PickUpWeapon.h"

#include "platform/data/registry.h"

void PickUpWeapon::_freeWeapon() {}

VX_COMPONENT(PickUpWeapon) {}
