#include "match/GUIManager.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

GUIManager::SceneFlags& GUIManager::flags(vx::World& world) { return world.state<SceneFlags>(); }

void GUIManager::onAttach() {
    // A new controller is read from a scene: the flags start from false and
    // take the scene's values as its fields are read.
    flags(world()) = {};
}

GUIManager* GUIManager::inScene(vx::World& world) {
    if (GUIManager* g = Instance(world); g && !g->isDestroying()) return g;
    // During a scene load the fighters are set up object by object, possibly
    // before the controller's own object: look among every component whose
    // object is active (itself and all its ancestors).
    for (vx::Component* c : world.allComponents()) {
        auto* g = dynamic_cast<GUIManager*>(c);
        if (!g || g->isDestroying()) continue;
        bool active = true;
        for (const vx::GameObject* o = &g->gameObject(); o && active; o = o->parentObject())
            active = o->activeSelf() && !o->isDestroying();
        if (active) return g;
    }
    return nullptr;
}

void GUIManager::OnLose() {}

void GUIManager::OnCompleted() {}

void GUIManager::offReady() {}

void GUIManager::click_Pause() {}

void GUIManager::onCreate() {
    claimInstance(world(), this);
}

VX_COMPONENT(GUIManager) {
    t.property("modeBoxer", &GUIManager::getModeBoxer, &GUIManager::setModeBoxer);
    t.property("EndlessMode", &GUIManager::getEndlessMode, &GUIManager::setEndlessMode);
    t.property("TwoPlayerSolo", &GUIManager::getTwoPlayerSolo, &GUIManager::setTwoPlayerSolo);
}
