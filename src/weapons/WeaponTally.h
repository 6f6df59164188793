// Counts of what weapons did in one world: pick-ups, drops, shots fired
// (bullets asked of the pool), hits that weapons scored on body parts (held
// weapons and bullets). Read by the autoplay run lines.
#pragma once

namespace vx {
class World;
}

struct WeaponTally {
    int pickUps = 0;
    int drops = 0;
    int shots = 0;
    int hits = 0;

    static WeaponTally& of(vx::World& world);
};
