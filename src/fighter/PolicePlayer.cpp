/*
 * Registers a component type that has no fields to bind.
 */
#include "fighter/PolicePlayer.h"

#include "platform/data/registry.h"

VX_COMPONENT(PolicePlayer) {}
