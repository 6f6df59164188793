/*
 * Copies mission texts and marks from MissionManager to the three lines of a list. setInfoAll
 * writes both; SetCompletedMission later changes the marks alone, so the texts stay.
 */
#include "match/LoadInfoMission.h"

#include "match/MissionScript.h"
#include "platform/data/registry.h"

void LoadInfoMission::setInfoAll() {
    // Works during MissionManager::onCreate because that method claims Instance and fills its
    // configs before it calls the lists.
    MissionManager* m = MissionManager::Instance(world());
    if (!m) return;
    setInfoStart(missA, m->infoMissionA());
    setInfoStart(missB, m->infoMissionB());
    setInfoStart(missC, m->infoMissionC());
}

void LoadInfoMission::setInfoStart(const vx::Ref<MissionScript>& line, const MissionConfig& config) {
    MissionScript* l = line.get();
    if (!l) return;
    l->setInfo(config.text);
    l->setState(config.state);
}

void LoadInfoMission::SetCompletedMission(bool stateA, bool stateB, bool stateC) {
    if (MissionScript* l = missA.get()) l->setState(stateA);
    if (MissionScript* l = missB.get()) l->setState(stateB);
    if (MissionScript* l = missC.get()) l->setState(stateC);
}

VX_COMPONENT(LoadInfoMission) {
    t.field("missA", &LoadInfoMission::missA);
    t.field("missB", &LoadInfoMission::missB);
    t.field("missC", &LoadInfoMission::missC);
}
