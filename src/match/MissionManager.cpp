/*
 * Judges the missions of the level being played and turns them into stored marks, stars and replay
 * coins. onCreate loads earlier results into aCur, bCur and cCur; the call at the end of a match
 * fills a, b and c, where an earlier result carries over without a new test. Mission keys are
 * built from RAMMode, but the star key from the names passed in, so both must mean the same level.
 * The evaluation therefore has to run before navigation moves RAMMode on to the next level.
 */
#include "match/MissionManager.h"

#include <charconv>
#include <cmath>

#include "fighter/PlayerMovement.h"
#include "match/BoosterManager.h"
#include "match/EnemiesManager.h"
#include "match/GUIScreenSpace.h"
#include "match/LoadInfoMission.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/ShowCoins.h"
#include "state/keys.h"
#include "state/StoredValues.h"

namespace {

// Coins per star paid on a replay of a won level.
constexpr int kCoinsPerStar = 10;

// The level number of decimal text (no leading zeros, so the key built from
// the number is the text itself); text that is not a number gives 0.
int levelNumber(const std::string& text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

vx::Prefs& prefs(vx::World& w) { return w.service<vx::PrefsService>().store(); }

bool storedMet(vx::World& w, const std::string& mode, int level, char letter) {
    return prefs(w).getInt(keys::pref::mission(mode, level, letter)) == 1;
}

}  // namespace

// to_chars writes no terminator, so the string is built from the range up to end. A failed
// conversion gives an empty string.
std::string MissionManager::numberText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void MissionManager::onCreate() {
    const RAMMode& mode = RAMMode::of(world());
    const int level = levelNumber(mode.nameLevel);
    aCur = storedMet(world(), mode.nameMode, level, 'A');
    bCur = storedMet(world(), mode.nameMode, level, 'B');
    cCur = storedMet(world(), mode.nameMode, level, 'C');
    claimInstance(world(), this);
    a = b = c = false;

    // The configs copy the stored flags, so those must be read first.
    missAConfig = {"Kill all enemies", aCur, 0};
    missBConfig = {"Don't use any booster", bCur, 0};
    if (missC == MISSION::HEALTH_LEFT) {
        missC_is_2 = false;
        missCConfig = {"> " + numberText(rate_health_left) + "% health left", cCur, rate_health_left};
    } else {
        missC_is_2 = true;
        missCConfig = {"Complete in " + numberText(completeInSeconds) + " seconds", cCur, completeInSeconds};
    }

    // setInfoAll reads the missions through Instance, so this comes after both the claim and the
    // configs. At most two entries are used, and a shorter list is accepted.
    for (std::size_t i = 0; i < 2 && i < loadInfo.size(); ++i)
        if (LoadInfoMission* list = loadInfo[i].get()) list->setInfoAll();
}

void MissionManager::_setAllMisssion(bool win, const std::string& nameMode, const std::string& nameLevel) {
    // checkMissionCompleted builds the star key from these two fields, so they are set before it
    // is called.
    _nameMode = nameMode;
    _nameLevel = nameLevel;
    checkMissionCompleted(win);
    for (std::size_t i = 0; i < 2 && i < loadInfo.size(); ++i)
        if (LoadInfoMission* list = loadInfo[i].get()) list->SetCompletedMission(a, b, c);
}

// Health must be strictly above the limit: with 30, 31 percent passes and 30 does not. Time may
// equal the limit, whose fraction is dropped first: a setting of 12.5 allows a timer of up to 12.
bool MissionManager::missionCMet() {
    if (!missC_is_2) {
        PlayerMovement* player = PlayerMovement::Instance(world());
        return player && rate_health_left < static_cast<float>(player->perHealthLeft());
    }
    GUIScreenSpace* hud = GUIScreenSpace::Instance(world());
    return hud && hud->timer <= std::trunc(missCConfig.special);
}

// Writes the key without saving; the commit is left to the save in checkMissionCompleted.
void MissionManager::storeMet(char letter) {
    const RAMMode& mode = RAMMode::of(world());
    prefs(world()).setInt(keys::pref::mission(mode.nameMode, levelNumber(mode.nameLevel), letter), 1);
}

void MissionManager::checkMissionCompleted(bool win) {
    BadLogic& logic = BadLogic::of(world());

    if (aCur) {
        a = true;
    } else {
        EnemiesManager* roster = EnemiesManager::Instance(world());
        // Without a roster there are no enemies to ask about, so the win itself decides mission A.
        a = roster ? roster->killAllEnemy() : logic.win;
        if (a && win) storeMet('A');
    }

    // No booster was activated in this match.
    if (bCur) {
        b = true;
    } else {
        b = !BoosterManager::UsedSkill(world());
        if (b && win) storeMet('B');
    }

    if (cCur) {
        c = true;
    } else {
        c = missionCMet();
        if (c && win) storeMet('C');
    }

    // Earlier marks count too: A met in a past play, B met now and C missed give 2. The range is 0
    // to 3.
    const int stars = (a || aCur ? 1 : 0) + (b || bCur ? 1 : 0) + (c || cCur ? 1 : 0);

    if (win) {
        // The best star count only goes up; 4 (never won) always gives way.
        // This save also commits the mission keys written above.
        const std::string key = keys::pref::level(_nameMode, levelNumber(_nameLevel));
        vx::Prefs& store = prefs(world());
        const int v = stored::levelState(world(), key);
        // Unlocked needs its own test because its 4 is above any star count, so stars > v could
        // not replace it. A stored 2 gives way to 3, while a stored 3 stays when this play gives
        // 2.
        if (v == keys::levelstate::Unlocked || stars > v) {
            store.setInt(key, stars);
            store.save();
        }
    }

    if (RAMMode::of(world()).replay) {
        // The pay covers every star counted above, not just new ones: 2 stars give 20 coins and
        // the pop-up "+20".
        const int coins = kCoinsPerStar * stars;
        CurrencyManager::PayCoins(world(), coins);
        if (ShowCoins* pop = ShowCoins::me(world())) pop->SetTextCoin("+" + std::to_string(coins), true);
    }
}

// These numbers must stay equal to the enumerators in the header.
VX_ENUM(MISSION, {{"KILL_ALL", 0}, {"DO_NOT_USE_BOOSTER", 1}, {"HEALTH_LEFT", 2}, {"COMPLETE_IN", 3}});

VX_COMPONENT(MissionManager) {
    t.field("missA", &MissionManager::missA);
    t.field("missB", &MissionManager::missB);
    t.field("missC", &MissionManager::missC);
    t.field("rate_health_left", &MissionManager::rate_health_left);
    t.field("completeInSeconds", &MissionManager::completeInSeconds);
    t.field("loadInfo", &MissionManager::loadInfo);
}
