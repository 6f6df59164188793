/*
 * Registers the component, with no fields set from the scene.
 */
#include "fighter/AutoSpawnEnemies.h"

#include "platform/data/registry.h"

VX_COMPONENT(AutoSpawnEnemies) {}
