/*
 * Writes a mission's text to a label and passes its met state to a mark, looking up each reference
 * on its own so a line lacking one still updates the other.
 */
#include "match/MissionScript.h"

#include "match/CompleteMissionScript.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

void MissionScript::setInfo(const std::string& mission) {
    if (vx::Text* t = txtMission.get()) t->text = mission;
}

void MissionScript::setState(bool state) {
    if (CompleteMissionScript* c = completedMission.get()) c->changeStatus(state);
}

VX_COMPONENT(MissionScript) {
    t.field("txtMission", &MissionScript::txtMission);
    t.field("completedMission", &MissionScript::completedMission);
}
