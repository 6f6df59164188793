#include "state/MatchConductor.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

MatchConductor::SceneFlags& MatchConductor::flags(vx::World& world) { return world.state<SceneFlags>(); }

void MatchConductor::onAttach() { flags(world()) = {}; }

MatchConductor* MatchConductor::inScene(vx::World& world) {
    if (MatchConductor* g = Instance(world); g && !g->isDestroying()) return g;
    // During a scene load the fighters are set up object by object, possibly
    // before the controller's own object: look among every component whose
    // object is active (itself and all its ancestors).
    for (vx::Component* c : world.allComponents()) {
        auto* g = dynamic_cast<MatchConductor*>(c);
        if (!g || g->isDestroying()) continue;
        bool active = true;
        for (const vx::GameObject* o = &g->gameObject(); o && active; o = o->parentObject())
            active = o->activeSelf() && !o->isDestroying();
        if (active) return g;
    }
    return nullptr;
}
