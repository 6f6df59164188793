/*
 * Switches a mission line's mark on or off by activating its scene object.
 */
#include "match/CompleteMissionScript.h"

#include "platform/data/registry.h"

void CompleteMissionScript::changeStatus(bool status) {
    if (vx::GameObject* o = done.get()) o->setActive(status);
}

VX_COMPONENT(CompleteMissionScript) { t.field("done", &CompleteMissionScript::done); }
