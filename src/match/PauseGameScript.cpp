/*
 * Registers itself at creation, then on start copies the endless flag and switches its own object
 * off.
 */
#include "match/PauseGameScript.h"

#include "match/GUIManager.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"

void PauseGameScript::onCreate() { setInstance(world(), this); }

void PauseGameScript::onStart() {
    state = GUIManager::flags(world()).EndlessMode;
    gameObject().setActive(false);
}

void PauseGameScript::setStateBlock(bool, bool, bool) {}

VX_COMPONENT(PauseGameScript) {}
