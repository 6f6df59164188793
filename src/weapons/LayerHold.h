// Layer pairs switched off while weapons are held. A held weapon's layer stops
// colliding with its holder's body layer and with "LIMIT"; those switches are
// settings of the whole physics world, shared by every weapon on the layer.
// Each holder takes the pair (hold) and gives it back (release): the pair
// collides again only once the last holder has let go, and then only if it
// collided before the first took it. (Switching it back at the first release
// would let a weapon still held in the other hand strike its own holder.)
#pragma once

namespace vx {
class World;
}

namespace layer_hold {

// Switches the pair (a, b) off for one more holder.
void hold(vx::World& world, int a, int b);
// One holder lets the pair go.
void release(vx::World& world, int a, int b);
// Holders of the pair (tests).
int holders(vx::World& world, int a, int b);

}  // namespace layer_hold
