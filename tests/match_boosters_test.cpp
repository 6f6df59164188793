// The in-match boosters through the pause panel's booster bar of the match
// scaffold, in a small level of three enemies: the stocks shown at start,
// each booster's effect and stock change, a refused use, once per match, and
// the kill booster's snapshot of the last pause. Buttons are pressed through
// the pointer, as a player presses them.
#include <gtest/gtest.h>

#include <string>

#include "fighter/HealthScript.h"
#include "match/BoosterManager.h"
#include "match/GUIManager.h"
#include "match/MissionManager.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "support/scratch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kBar = "Match/GUI/Panels/PausePanel/BoosterBar/";
const char* const kButtons[] = {"Health", "Strength", "Kill"};

// The player, three enemies (the last one, "Late", switched off until a test
// brings it in) and the match scaffold.
const char* kLevel = R"({"objects": [
  {"template": "Stage/Night", "name": "Stage"},
  {"template": "Fighter/Player", "name": "Player", "transform": {"position": [-2, -8]}},
  {"template": "Fighter/Enemy", "name": "A", "transform": {"position": [-14, -8]}},
  {"template": "Fighter/EnemyQuick", "name": "B", "transform": {"position": [12, -8]},
   "overrides": {":SetupScript.fix_nameOfLayer": "Enemy2"}},
  {"template": "Fighter/EnemyBrute", "name": "C", "transform": {"position": [18, -8]},
   "overrides": {":SetupScript.fix_nameOfLayer": "Enemy3"}},
  {"template": "Fighter/Enemy", "name": "Late", "active": false, "transform": {"position": [20, -8]}},
  {"template": "Match/Match", "name": "Match"}]})";

struct Level {
    vxtest::ScratchDir dir{"boosters"};
    std::unique_ptr<vx::World> world;

    // Stocks of health, strength and kill boosters in the store at start.
    Level(int health, int strength, int kill) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        levelstart::select(w(), "Classic", 1);
        prefs().setInt("NEVERSHOWAGAIN", 1);
        prefs().setInt("BOOSTER_HEALTH", health);
        prefs().setInt("BOOSTER_STRENGH", strength);
        prefs().setInt("BOOSTER_KILL", kill);
        EXPECT_TRUE(vx::loadSceneFromString(w(), kLevel, "Boost"));
        frames(2);
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    GUIManager& gui() { return *GUIManager::Instance(w()); }
    void frames(int n) { w().advanceFrames(n, kFrame); }
    void seconds(double s) { w().advanceSeconds(s, kFrame); }
    void startFight() {
        gui().SkipMission();
        seconds(4.5);
    }
    vx::GameObject* find(const std::string& path) { return w().find(path); }
    vx::Button& button(int i) { return *find(kBar + kButtons[i])->getComponent<vx::Button>(); }
    std::string count(int i) { return find(kBar + kButtons[i] + "/Count")->getComponent<vx::Text>()->text; }
    float alpha(int i) { return find(kBar + kButtons[i] + "/Icon")->getComponent<vx::Image>()->color.a; }
    void press(int i) {
        vx::Vec2 c[4];
        find(kBar + kButtons[i])->getComponent<vx::RectTransform>()->worldCorners(c);
        w().service<vx::Input>().pushClick((c[0] + c[2]) * 0.5f);
        frames(2);
    }
    HealthScript& health(const std::string& name) { return *find(name)->getComponent<HealthScript>(); }
    bool paused() { return StartManager::gameState(w()) == GameState::game_paused; }
};

}  // namespace

TEST(Boosters, TheBarShowsTheStocksAndAnEmptyOneIsClosed) {
    Level l(2, 0, 1);
    l.startFight();
    l.gui().click_Pause();
    l.frames(1);
    const char* shown[] = {"2", "0", "1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kButtons[i]);
        EXPECT_EQ(l.count(i), shown[i]);
        EXPECT_EQ(l.button(i).isInteractable(), i != 1);
        EXPECT_FLOAT_EQ(l.alpha(i), i == 1 ? 0.3f : 1.0f);
    }
    // A press on the closed one does nothing at all.
    l.press(1);
    EXPECT_TRUE(l.paused());
    EXPECT_EQ(l.prefs().getInt("BOOSTER_STRENGH"), 0);
    EXPECT_FALSE(BoosterManager::UsedSkill(l.w()));
}

TEST(Boosters, EachBoosterTakesOneFromItsStockResumesAndWorks) {
    const char* keys[] = {"BOOSTER_HEALTH", "BOOSTER_STRENGH", "BOOSTER_KILL"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kButtons[i]);
        Level l(2, 2, 2);
        l.startFight();
        l.health("Player").changeHealth(20);
        const int coins = CurrencyManager::coins(l.w());
        l.gui().click_Pause();
        l.frames(1);
        ASSERT_TRUE(l.find("Match/GUI/Panels/PausePanel")->activeInHierarchy());
        l.press(i);
        EXPECT_EQ(l.prefs().getInt(keys[i]), 1) << "stored at once";
        EXPECT_EQ(l.count(i), "1");
        EXPECT_EQ(StartManager::gameState(l.w()), GameState::game_play);
        EXPECT_FALSE(BadLogic::of(l.w()).pause);
        EXPECT_GT(l.w().time().timeScale(), 0.0f);
        EXPECT_FALSE(l.find("Match/GUI/Panels/PausePanel")->activeInHierarchy());
        EXPECT_TRUE(BoosterManager::UsedSkill(l.w()));
        EXPECT_EQ(l.health("Player").dame, i == 0 ? 0 : 20);
        EXPECT_EQ(BadLogic::of(l.w()).useHealth, i == 0);
        EXPECT_EQ(BadLogic::of(l.w()).boosterStengh, i == 1);
        // The kill booster waits half a second of real time, then kills the
        // three enemies of the pause: the win, 10 + 20 + 30 coins.
        EXPECT_FALSE(l.health("A").deathed);
        l.seconds(0.45);
        EXPECT_FALSE(l.health("A").deathed);
        l.seconds(0.1);
        for (const char* e : {"A", "B", "C"}) EXPECT_EQ(l.health(e).deathed, i == 2) << e;
        EXPECT_EQ(BadLogic::of(l.w()).win, i == 2);
        EXPECT_EQ(CurrencyManager::coins(l.w()) - coins, i == 2 ? 60 : 0);
        // Used once: the button stays closed for the rest of the match.
        l.gui().click_Pause();
        l.frames(1);
        EXPECT_FALSE(l.button(i).isInteractable());
        EXPECT_FLOAT_EQ(l.alpha(i), 0.3f);
        if (i == 2) {
            // The win settles the missions: not "Don't use any booster".
            l.gui().click_UnPause();
            l.seconds(5.5);
            EXPECT_EQ(StartManager::gameState(l.w()), GameState::game_completed);
            EXPECT_TRUE(MissionManager::Instance(l.w())->a);
            EXPECT_FALSE(MissionManager::Instance(l.w())->b);
            EXPECT_EQ(l.prefs().getInt("Classic1MissionB"), 0);
        }
    }
}

TEST(Boosters, ARefusedUseChangesNothingButClosesTheButton) {
    Level l(2, 2, 0);
    l.startFight();
    // The health booster already used in this match (the global guard).
    BadLogic::of(l.w()).useHealth = true;
    l.gui().click_Pause();
    l.frames(1);
    l.press(0);
    EXPECT_TRUE(l.paused()) << "a refused booster does not resume";
    EXPECT_EQ(l.prefs().getInt("BOOSTER_HEALTH"), 2);
    EXPECT_EQ(l.count(0), "2");
    EXPECT_FALSE(BoosterManager::UsedSkill(l.w()));
    EXPECT_FALSE(l.button(0).isInteractable());
    EXPECT_FLOAT_EQ(l.alpha(0), 0.3f);
    // The strength booster, asked twice (with stock for two), is used once.
    BoosterManager& m = *BoosterManager::Instance(l.w());
    m.ActiveBooster(1);
    m.ActiveBooster(1);
    EXPECT_EQ(l.prefs().getInt("BOOSTER_STRENGH"), 1);
    EXPECT_EQ(m.values[1], 1);
    // An unknown kind does nothing.
    m.ActiveBooster(3);
    m.ActiveBooster(-1);
    EXPECT_EQ(m.values[0], 2);
}

TEST(Boosters, KillSparesAnEnemyThatArrivedAfterThePause) {
    Level l(0, 0, 1);
    l.startFight();
    l.gui().click_Pause();
    l.frames(1);
    // An enemy comes in while the game is paused, after the snapshot.
    l.find("Late")->setActive(true);
    l.press(2);
    l.seconds(0.6);
    for (const char* e : {"A", "B", "C"}) EXPECT_TRUE(l.health(e).deathed) << e;
    EXPECT_FALSE(l.health("Late").deathed);
}
