/*
 * Fetches the tally from the given world's own state.
 */
#include "weapons/WeaponTally.h"

#include "platform/core/world.h"

WeaponTally& WeaponTally::of(vx::World& world) { return world.state<WeaponTally>(); }
