/*
 * Keeps, per world, a count of holders for each pair of layers, with the collision setting found
 * by the first holder, which the last release puts back.
 */
#include "weapons/LayerHold.h"

#include <map>
#include <utility>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace {

struct Held {
    int holders = 0;
    // The pair was already off before the first holder took it.
    bool wasIgnored = false;
};

struct Pairs {
    std::map<std::pair<int, int>, Held> held;
};

// Orders the pair, so (9, 4) and (4, 9) share one entry.
std::pair<int, int> key(int a, int b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }

bool valid(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

namespace layer_hold {

void hold(vx::World& world, int a, int b) {
    if (!valid(a) || !valid(b)) return;
    auto& physics = world.service<vx::Physics>();
    Held& h = world.state<Pairs>().held[key(a, b)];
    // The setting is read before it is switched off below; later holders must not overwrite it
    // with the switched-off state.
    if (h.holders++ == 0) h.wasIgnored = physics.getIgnoreLayerCollision(a, b);
    physics.ignoreLayerCollision(a, b, true);
}

void release(vx::World& world, int a, int b) {
    if (!valid(a) || !valid(b)) return;
    auto& pairs = world.state<Pairs>().held;
    auto it = pairs.find(key(a, b));
    // A release without a matching hold leaves the physics setting alone.
    if (it == pairs.end() || it->second.holders == 0) return;
    if (--it->second.holders > 0) return;
    world.service<vx::Physics>().ignoreLayerCollision(a, b, it->second.wasIgnored);
    pairs.erase(it);
}

int holders(vx::World& world, int a, int b) {
    auto& pairs = world.state<Pairs>().held;
    auto it = pairs.find(key(a, b));
    return it == pairs.end() ? 0 : it->second.holders;
}

}  // namespace layer_hold
