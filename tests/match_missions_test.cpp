// The missions of a story level: the three lines and their texts, both
// mission lists, the evaluation at the end of a match (a table of endings
// with what is stored, the level's best star count and the star coins), and
// stars that never go down when the level is played again worse.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fighter/PlayerMovement.h"
#include "match/BoosterManager.h"
#include "match/GUIScreenSpace.h"
#include "match/MissionManager.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/keys.h"
#include "support/fighter_rig.h"
#include "support/match_objects.h"
#include "support/scratch.h"

using namespace fightertest;

namespace {

constexpr const char* kMode = "Classic";
constexpr int kLevel = 3;

// The manager's scene settings.
struct Settings {
    std::string missC = "HEALTH_LEFT";
    float rate = 30;
    float seconds = 15;
};

// One mission line: a label, and a mark holding the tick shown when met.
json line(const std::string& list, const std::string& letter) {
    const std::string path = list + "/" + letter;
    return {{"name", letter},
            {"components", json::array({{{"type", "Text"}, {"text", "?"}},
                                        {{"type", "MissionScript"},
                                         {"txtMission", path},
                                         {"completedMission", path + "/Mark"}}})},
            {"children", json::array({{{"name", "Mark"},
                                       {"components", json::array({{{"type", "CompleteMissionScript"},
                                                                    {"done", path + "/Mark/Tick"}}})},
                                       {"children", json::array({{{"name", "Tick"}}})}}})}};
}

json missionList(const std::string& name) {
    return {{"name", name},
            {"components",
             json::array({{{"type", "LoadInfoMission"}, {"missA", name + "/A"}, {"missB", name + "/B"}, {"missC", name + "/C"}}})},
            {"children", json::array({line(name, "A"), line(name, "B"), line(name, "C")})}};
}

// A level scene: the HUD, the coin pop-up, the player, the roster, the two
// mission lists (mission panel and end panel) and the manager. The store is
// the given scratch folder, so a second match reads what the first stored.
struct Level {
    vx::World world;

    static vx::WorldOptions optionsIn(const vxtest::ScratchDir& dir) {
        vx::WorldOptions o = fightertest::options();
        o.prefsDir = dir.path;
        return o;
    }

    // `beforeLoad` writes the store and the selection the level starts from.
    Level(const vxtest::ScratchDir& dir, const Settings& s, const std::function<void(Level&)>& beforeLoad = {})
        : world(optionsIn(dir)) {
        RAMMode& mode = RAMMode::of(world);
        mode.nameMode = kMode;
        mode.nameLevel = std::to_string(kLevel);
        mode.replay = false;
        if (beforeLoad) beforeLoad(*this);

        Rig player;
        player.driver = "PlayerMovement";
        player.health = 100;
        json objects = json::array();
        objects.push_back({{"name", "HUD"}, {"components", json::array({{{"type", "GUIScreenSpace"}}})}});
        objects.push_back(coinPopup());
        objects.push_back(fighter(player));
        objects.push_back({{"name", "Roster"}, {"components", json::array({{{"type", "EnemiesManager"}}})}});
        objects.push_back(missionList("Panel"));
        objects.push_back(missionList("End"));
        objects.push_back({{"name", "Missions"},
                           {"components", json::array({{{"type", "MissionManager"},
                                                        {"missC", s.missC},
                                                        {"rate_health_left", s.rate},
                                                        {"completeInSeconds", s.seconds},
                                                        {"loadInfo", json::array({"Panel", "End"})}}})}});
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(world, json{{"objects", objects}}.dump(), "missions fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors) << "the fixture scene logged errors";
        world.advanceFrames(1, 0.02f);
    }

    vx::Prefs& prefs() { return world.service<vx::PrefsService>().store(); }
    int stored(char letter) { return prefs().getInt(keys::pref::mission(kMode, kLevel, letter)); }
    int levelState() { return prefs().getInt(keys::pref::level(kMode, kLevel)); }
    void store(char letter) { prefs().setInt(keys::pref::mission(kMode, kLevel, letter), 1); }
    void setLevelState(int v) { prefs().setInt(keys::pref::level(kMode, kLevel), v); }

    MissionManager& missions() { return *MissionManager::Instance(world); }
    std::string text(const std::string& path) { return world.find(path)->getComponent<vx::Text>()->text; }
    bool ticked(const std::string& list, char letter) {
        return world.find(list + "/" + letter + "/Mark/Tick")->activeSelf();
    }
    std::string marks(const std::string& list) {
        std::string m;
        for (char l : {'A', 'B', 'C'}) m += ticked(list, l) ? l : '-';
        return m;
    }
    void setHealthLeft(int percent) {
        HealthScript* h = world.find("P")->getComponent<HealthScript>();
        h->dame = h->health - percent;
        ASSERT_EQ(PlayerMovement::Instance(world)->perHealthLeft(), percent);
    }
    // The end of the match as the GUI controller calls it.
    void end(bool win) {
        BadLogic::of(world).win = win;
        BadLogic::of(world).lose = !win;
        missions()._setAllMisssion(win, kMode, std::to_string(kLevel));
    }
};

struct Ending {
    const char* name;
    Settings setup;
    // Store before the match: level state, missions met earlier ("AB").
    int stateBefore;
    const char* metBefore;
    bool replay;
    // This play.
    bool win;
    int healthLeft;
    float timer;
    bool usedHealthBooster;
    bool strengthActive;
    // Expected: marks on both lists, mission keys stored as 1, level state, coins paid.
    const char* marks;
    const char* storedAfter;
    int stateAfter;
    int coins;
};

Settings timed(float seconds) { return {"COMPLETE_IN", 30, seconds}; }

const Ending kEndings[] = {
    {"AllThreeFirstWin", {}, 4, "", false, true, 31, 20, false, false, "ABC", "ABC", 3, 0},
    {"ExactlyTheThresholdFails", {}, 4, "", false, true, 30, 5, false, false, "AB-", "AB", 2, 0},
    {"HealthBoosterFailsB", {}, 4, "", false, true, 31, 5, true, false, "A-C", "AC", 2, 0},
    {"StrengthBoosterFailsB", {}, 4, "", false, true, 31, 5, false, true, "A-C", "AC", 2, 0},
    {"OnlyKillAllGivesOneStar", {}, 4, "", false, true, 10, 5, true, false, "A--", "A", 1, 0},
    {"TimeLimitReachedExactly", timed(15), 4, "", false, true, 10, 15.0f, false, false, "ABC", "ABC", 3, 0},
    {"TimeLimitPassed", timed(15), 4, "", false, true, 10, 15.01f, false, false, "AB-", "AB", 2, 0},
    {"TimeLimitTruncatedToWholeSeconds", timed(15.9f), 4, "", false, true, 10, 15.5f, false, false, "AB-", "AB", 2, 0},
    {"EarlierMissionsStillCount", {}, 2, "AB", true, true, 10, 5, true, false, "AB-", "AB", 2, 20},
    {"BestCountIsNotLowered", {}, 3, "", true, true, 10, 5, false, false, "AB-", "AB", 3, 20},
    {"ReplayPaysTenPerStar", {}, 2, "AB", true, true, 31, 5, false, false, "ABC", "ABC", 3, 30},
    // A loss ticks nothing it did this time: only what was met before shows.
    {"LossOfANeverWonLevelStoresNothing", {}, 4, "", false, false, 50, 5, false, false, "---", "", 4, 0},
    {"LossShowsOnlyMissionsMetBefore", {}, 4, "B", false, false, 50, 5, false, false, "-B-", "B", 4, 0},
};

class MissionEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(MissionEnding, StoresMarksAndPays) {
    const Ending& e = GetParam();
    vxtest::ScratchDir dir{"missions"};
    Level level(dir, e.setup, [&](Level& l) {
        l.setLevelState(e.stateBefore);
        for (const char* c = e.metBefore; *c; ++c) l.store(*c);
        RAMMode::of(l.world).replay = e.replay;
    });
    level.setHealthLeft(e.healthLeft);
    GUIScreenSpace::Instance(level.world)->timer = e.timer;
    BoosterManager::UsedSkill(level.world) = e.usedHealthBooster || e.strengthActive;
    const int coinsBefore = CurrencyManager::coins(level.world);
    const std::string popupBefore = level.text("Coins/Pop");

    level.end(e.win);

    EXPECT_EQ(level.marks("Panel"), e.marks);
    EXPECT_EQ(level.marks("End"), e.marks);
    std::string stored;
    for (char l : {'A', 'B', 'C'})
        if (level.stored(l) == 1) stored += l;
    EXPECT_EQ(stored, e.storedAfter);
    EXPECT_EQ(level.levelState(), e.stateAfter);
    EXPECT_EQ(CurrencyManager::coins(level.world) - coinsBefore, e.coins);
    EXPECT_EQ(level.text("Coins/Pop"), e.coins > 0 ? "+" + std::to_string(e.coins) : popupBefore);
}

INSTANTIATE_TEST_SUITE_P(Endings, MissionEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

// The lines as both lists show them when the level starts, with the number of
// mission C in its shortest decimal form.
TEST(Missions, LinesAndTheirTexts) {
    struct Case {
        Settings setup;
        const char* lineC;
        float special;
    };
    const Case cases[] = {
        {{}, "> 30% health left", 30},
        {{"HEALTH_LEFT", 12.5f, 15}, "> 12.5% health left", 12.5f},
        {timed(15), "Complete in 15 seconds", 15},
        {timed(15.9f), "Complete in 15.9 seconds", 15.9f},
        // Any kind but the health mission gives the time mission.
        {{"KILL_ALL", 30, 20}, "Complete in 20 seconds", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineC);
        vxtest::ScratchDir dir{"missions"};
        Level level(dir, c.setup);
        for (const char* list : {"Panel", "End"}) {
            EXPECT_EQ(level.text(std::string(list) + "/A"), "Kill all enemies");
            EXPECT_EQ(level.text(std::string(list) + "/B"), "Don't use any booster");
            EXPECT_EQ(level.text(std::string(list) + "/C"), c.lineC);
            EXPECT_EQ(level.marks(list), "---");
        }
        EXPECT_EQ(level.missions().infoMissionC().special, c.special);
        EXPECT_EQ(level.missions().infoMissionA().special, 0);
        EXPECT_EQ(level.missions().missC_is_2, c.setup.missC != "HEALTH_LEFT");
    }
}

// Missions are met for good: a level won with three stars and then played
// again badly keeps its stars, shows all three as met on both lists from the
// start, and pays for all three stars; only a key holding exactly 1 counts.
TEST(Missions, StarsNeverGoDownOnAWorseReplay) {
    vxtest::ScratchDir dir{"missions"};
    {
        Level first(dir, {}, [](Level& l) { l.setLevelState(keys::levelstate::Unlocked); });
        first.setHealthLeft(80);
        const int coins = CurrencyManager::coins(first.world);
        first.end(true);
        ASSERT_EQ(first.levelState(), 3);
        EXPECT_EQ(CurrencyManager::coins(first.world), coins) << "a first win pays no star coins";
    }
    Level again(dir, {}, [](Level& l) { RAMMode::of(l.world).replay = true; });
    EXPECT_EQ(again.marks("Panel"), "ABC");
    EXPECT_EQ(again.marks("End"), "ABC");
    EXPECT_TRUE(again.missions().infoMissionC().state);
    again.setHealthLeft(5);
    BadLogic::of(again.world).useHealth = true;
    const int coins = CurrencyManager::coins(again.world);
    again.end(true);
    EXPECT_EQ(again.levelState(), 3);
    EXPECT_EQ(again.marks("End"), "ABC");
    EXPECT_EQ(CurrencyManager::coins(again.world) - coins, 30);
    EXPECT_EQ(again.text("Coins/Pop"), "+30");

    // A key holding something other than 1 is not a met mission.
    vxtest::ScratchDir other{"missions"};
    Level odd(other, {}, [](Level& l) { l.prefs().setInt(keys::pref::mission(kMode, kLevel, 'A'), 2); });
    EXPECT_EQ(odd.marks("Panel"), "---");
    EXPECT_FALSE(odd.missions().aCur);
}

}  // namespace
