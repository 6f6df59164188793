// Class-wide instance slots ("the roster of the running scene", "the
// slow-motion controller"): one handle per class and per world.
//
// A class takes part by deriving from SceneSingleton<Itself>; game code then
// reads `SlowMotionScript::Instance(world)` and a component fills the slot
// with `setInstance` (the most recent one wins) or `claimInstance` (only when
// no live one is registered), as its own rules say. The slot is a handle, so
// an instance destroyed with an earlier scene reads as empty, and it lives
// in the world (World::state), so it survives scene loads inside one world
// and is never seen by another world.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/world.h"

namespace vx {

template <class T>
class SceneSingleton {
public:
    // The registered instance of `world`; null when none is, or it was destroyed.
    static T* Instance(World& world) { return slot(world).get(); }
    // Registers `instance` (null clears the slot).
    static void setInstance(World& world, T* instance) { slot(world).reset(instance); }
    // Registers `instance` unless a live one is registered already; true when it was.
    static bool claimInstance(World& world, T* instance) {
        Ref<T>& s = slot(world);
        if (s) return false;
        s.reset(instance);
        return true;
    }

private:
    struct Slot {
        Ref<T> ref;
    };
    static Ref<T>& slot(World& world) { return world.state<Slot>().ref; }
};

}  // namespace vx
