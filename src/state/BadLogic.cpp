/*
 * Keeps the flags and tuning as world state, so separate worlds never share them.
 */
#include "state/BadLogic.h"

#include "platform/core/world.h"

BadLogic& BadLogic::of(vx::World& world) { return world.state<BadLogic>(); }
