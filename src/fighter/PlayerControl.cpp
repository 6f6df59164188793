/*
 * Registers the component type with no fields bound to data.
 */
#include "fighter/PlayerControl.h"

#include "platform/data/registry.h"

VX_COMPONENT(PlayerControl) {}
