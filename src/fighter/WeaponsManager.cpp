/*
 * Registers the two hand references as component fields by name.
 */
#include "fighter/WeaponsManager.h"

#include "platform/data/registry.h"

VX_COMPONENT(WeaponsManager) {
    t.field("L_Hand", &WeaponsManager::L_Hand);
    t.field("R_Hand", &WeaponsManager::R_Hand);
}
