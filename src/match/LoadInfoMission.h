// A mission list: the three lines (kill all, no booster, the level's own
// mission) as shown on the mission panel before a match and on the end
// panel after it. The scene's MissionManager fills both lists when it is
// created and sets their marks again after evaluating the match.
#pragma once

#include "match/MissionManager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class MissionScript;

class LoadInfoMission : public vx::Component {
public:
    // The lines of missions A, B and C.
    vx::Ref<MissionScript> missA;
    vx::Ref<MissionScript> missB;
    vx::Ref<MissionScript> missC;

    // Shows the three missions of MissionManager::Instance: their texts, and
    // the marks of those met in an earlier play. No manager: nothing.
    void setInfoAll();
    // `line` shows config.text and is marked when config.state (no line: nothing).
    static void setInfoStart(const vx::Ref<MissionScript>& line, const MissionConfig& config);
    // Sets the marks of the three lines.
    void SetCompletedMission(bool stateA, bool stateB, bool stateC);
};
