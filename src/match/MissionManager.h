// The three missions of a story level and its stars. Mission A is always
// "Kill all enemies", mission B always "Don't use any booster"; mission C is
// per level either a health threshold ("> 30% health left") or a time limit
// ("Complete in 15 seconds"). Each mission met earns a star, and a mission
// once met on a level stays met (stored under mode + level + "MissionA" etc.,
// met only when the key holds exactly 1), so a level's stars never go down.
//
// Created: reads which missions were met in earlier plays of the current
// level (RAMMode), claims Instance unless a live manager is registered,
// builds the three MissionConfigs and shows them on both mission lists of
// loadInfo (the mission panel and the end panel).
//
// _setAllMisssion is called by the in-match GUI controller at the end of a
// match: on a win (win = true) and on a loss of a level never won before
// (win = false). It evaluates the missions, and on a win stores the newly met
// ones and the level's best star count (level state 4, or fewer stars than
// now, is replaced; the store is saved only then). On a replay of a won level
// it pays 10 coins per star with the "+" pop-up. Both lists then show which
// missions are met; after a loss only those met by earlier wins.
//
// Reads: the roster's killAllEnemy (A), the booster flags of BadLogic (B),
// the player driver's health left in whole percent or the HUD timer in
// scaled seconds (C). A missing player or HUD leaves mission C unmet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"

class LoadInfoMission;

enum class MISSION : std::int32_t {
    KILL_ALL = 0,
    DO_NOT_USE_BOOSTER = 1,
    HEALTH_LEFT = 2,
    COMPLETE_IN = 3,
};

// One mission line.
struct MissionConfig {
    // The line shown to the player.
    std::string text;
    // Met in an earlier play of this level.
    bool state = false;
    // Health percentage or seconds of mission C; 0 for A and B.
    float special = 0;
};

class MissionManager : public vx::Component, public vx::SceneSingleton<MissionManager> {
public:
    // Instance(world): set at creation unless a live manager is registered.

    // --- Scene settings ----------------------------------------------------
    // Kinds of slots A and B; slot A is always kill-all and slot B always the
    // booster mission, whatever these hold.
    MISSION missA = MISSION::KILL_ALL;
    MISSION missB = MISSION::DO_NOT_USE_BOOSTER;
    // Slot C: HEALTH_LEFT gives the health mission, any other kind the time mission.
    MISSION missC = MISSION::HEALTH_LEFT;
    // Health mission: met when strictly more than this percentage of health is left.
    float rate_health_left = 30;
    // Time mission: met when the HUD timer is at most this many scaled
    // seconds, truncated to whole seconds.
    float completeInSeconds = 15;
    // The two mission lists: the mission panel and the end panel.
    std::vector<vx::Ref<LoadInfoMission>> loadInfo = std::vector<vx::Ref<LoadInfoMission>>(2);

    // --- State -------------------------------------------------------------
    MissionConfig missAConfig, missBConfig, missCConfig;
    // Met in an earlier play (read from the store at creation).
    bool aCur = false, bCur = false, cCur = false;
    // Met in this play or earlier (set by the evaluation).
    bool a = false, b = false, c = false;
    // Slot C is the time mission.
    bool missC_is_2 = false;
    // Mode key and level number of the evaluated level.
    std::string _nameMode, _nameLevel;

    // The end of a match: evaluates, stores, pays, and marks both lists.
    void _setAllMisssion(bool win, const std::string& nameMode, const std::string& nameLevel);
    // The evaluation alone (stores and pays as _setAllMisssion describes).
    void checkMissionCompleted(bool win);

    const MissionConfig& infoMissionA() const { return missAConfig; }
    const MissionConfig& infoMissionB() const { return missBConfig; }
    const MissionConfig& infoMissionC() const { return missCConfig; }

    // A mission's number as its line writes it: the shortest decimal form
    // (30 gives "30", 12.5 gives "12.5").
    static std::string numberText(float value);

    void onCreate() override;

private:
    // Whether mission C is met in this play.
    bool missionCMet();
    // Stores mission `letter` of the current level as met.
    void storeMet(char letter);
};
