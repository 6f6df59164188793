// The match flow through the shipped level scenes: how a level starts (the
// tutorial, the mission panel, the restart's own start), the win and the
// loss as the GUI controller ends them, the choices on the end panel (next
// level, the next mode after a mode's last level, restart, back to the
// levels) and the back key in each screen state; what a win stores at once,
// arenas and the matches without a level list, and payouts on disk.
#include <gtest/gtest.h>

#include <string>

#include "ads/MoreCoins.h"
#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "match/EndGameScript.h"
#include "match/CountdownReadyEffect.h"
#include "match/FadeScript.h"
#include "match/GUIManager.h"
#include "match/CountdownReadyEffect.h"
#include "match/GUIScreenSpace.h"
#include "menu/StartManager.h"
#include "menu/TutorialManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "state/RAMMode.h"
#include "state/ShowCoins.h"
#include "support/menu_world.h"
#include "support/scratch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A shipped level, started as the program starts a level given by name, in a
// world whose store is a scratch folder.
struct Level {
    vxtest::ScratchDir dir{"flow"};
    std::unique_ptr<vx::World> world;
    vxtest::LogCapture log;

    explicit Level(const std::string& scene, const std::function<void(vx::World&)>& before = {}) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        levelstart::selectScene(*world, scene);
        if (before) before(*world);
        EXPECT_TRUE(vx::loadSceneNow(*world, scene));
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    GUIManager& gui() { return *GUIManager::Instance(w()); }
    GameState state() { return StartManager::gameState(w()); }
    bool shown(const std::string& path) {
        vx::GameObject* o = w().find(path);
        return o && o->activeInHierarchy();
    }
    void seconds(double s) { w().advanceSeconds(s, kFrame); }
    void frames(int n) { w().advanceFrames(n, kFrame); }
    void back() {
        w().service<vx::Input>().pushKey(vx::Key::Escape, true);
        frames(1);
        w().service<vx::Input>().pushKey(vx::Key::Escape, false);
    }
    // Past the tutorial and the mission panel, through the countdown.
    void startFight() {
        prefs().setInt("NEVERSHOWAGAIN", 1);
        frames(2);
        gui().SkipMission();
        seconds(4.5);
    }
    // Kills every enemy, and those a wave level brings in after them.
    void killEnemies() {
        for (bool any = true; any;) {
            any = false;
            for (vx::GameObject* e : w().findAllWithTag("Enemy"))
                if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) {
                    h->changeHealth(h->health);
                    any = true;
                }
        }
    }
    void killPlayer() {
        auto* h = w().findWithTag("Player")->getComponent<HealthScript>();
        h->changeHealth(h->health);
    }
};


// The store as a new process would read it from disk.
int onDisk(const std::filesystem::path& dir, const char* key) {
    vx::Prefs disk(dir, vx::Prefs::Access::ReadOnly);
    return disk.getInt(key);
}

std::string winTitle(vx::World& w) {
    GUIScreenSpace* hud = GUIScreenSpace::Instance(w);
    CountdownReadyEffect* title = hud ? hud->panelWin_Lose.get() : nullptr;
    return title && title->txtNumber ? title->txtNumber->text : "<no title>";
}

}  // namespace

TEST(Flow, LevelStartsFrozenWithTheTutorialThePanelOrByItself) {
    {
        // A new installation: the tutorial covers the mission panel. The
        // level starts dark, and the fade clears it on real time.
        Level l("Classic_1");
        l.frames(1);
        ASSERT_TRUE(l.gui().fadeScript);
        EXPECT_TRUE(l.gui().fadeScript->blockClick->activeSelf());
        l.seconds(1);
        EXPECT_FALSE(l.gui().fadeScript->blockClick->activeSelf());
        EXPECT_EQ(l.state(), GameState::game_board);
        EXPECT_EQ(l.w().time().timeScale(), 0.0f);
        EXPECT_TRUE(BadLogic::of(l.w()).pause);
        EXPECT_FALSE(l.shown("Match/GUI/Panels/MissionPanel"));
        ASSERT_EQ(l.w().findObjectsOfType<TutorialManager>().size(), 1u);
        EXPECT_EQ(l.prefs().getString("MODE_CONTINUE"), "Classic");
        EXPECT_EQ(l.prefs().getInt("LEVEL_CONTINUE"), 1);
        // "Don't show again" hands over to the mission panel, which waits.
        l.w().findObjectsOfType<TutorialManager>().front()->NeverShowAgain();
        l.seconds(3);
        EXPECT_TRUE(l.shown("Match/GUI/Panels/MissionPanel"));
        EXPECT_EQ(l.state(), GameState::game_board);
        EXPECT_EQ(l.prefs().getInt("NEVERSHOWAGAIN"), 1);
    }
    {
        // A restarted level starts by itself half a second in, once.
        Level l("Classic_2", [](vx::World& w) { RAMMode::of(w).replayLevel = true; });
        l.seconds(0.4);
        EXPECT_EQ(l.state(), GameState::game_board);
        l.seconds(0.2);
        EXPECT_EQ(l.state(), GameState::game_play);
        EXPECT_FALSE(RAMMode::of(l.w()).replayLevel);
        EXPECT_FALSE(l.shown("Match/GUI/Panels/MissionPanel"));
        EXPECT_EQ(l.w().findObjectsOfType<TutorialManager>().size(), 0u);
        // The countdown ends the freeze at the normal speed, not at 1.
        l.seconds(4.5);
        EXPECT_FALSE(BadLogic::of(l.w()).pause);
        EXPECT_FLOAT_EQ(l.w().time().timeScale(), 1.0f);
    }
}

TEST(Flow, WinningTheModesLastLevelPaysKillsThenTheModeAndUnlocksTheNext) {
    Level l("Classic_15");
    l.startFight();
    ASSERT_FALSE(BadLogic::of(l.w()).pause);
    const int before = CurrencyManager::coins(l.w());
    l.killEnemies();
    l.frames(1);
    EXPECT_EQ(CurrencyManager::coins(l.w()) - before, 10 + 20 + 30);
    EXPECT_TRUE(BadLogic::of(l.w()).win);
    l.seconds(4.8);
    EXPECT_EQ(l.state(), GameState::game_play) << "the win title stays 5 s";
    l.seconds(0.4);
    EXPECT_EQ(l.state(), GameState::game_completed);
    EXPECT_TRUE(l.shown("Match/GUI/Panels/EndPanel/Body/TitleWin"));
    EXPECT_TRUE(l.shown("Match/GUI/Panels/EndPanel/Body/Next"));
    EXPECT_EQ(CurrencyManager::coins(l.w()) - before, 60 + 50);
    // The panel says what this match paid, not the balance.
    EXPECT_EQ(l.w().find("Match/GUI/Panels/EndPanel/Body/Coins/Value")->getComponent<vx::Text>()->text, "+110");
    EXPECT_EQ(l.prefs().getInt("Boxer1"), 4);
    EXPECT_EQ(l.prefs().getInt("Boxerunlocked"), 1);
    EXPECT_EQ(l.w().time().timeScale(), 0.0f);
    // Classic's last level leads to the first level of the next mode.
    l.w().find("Match/GUI/Panels/EndPanel/Body/Next")->getComponent<vx::Button>()->click();
    EXPECT_TRUE(GUIManager::congratulation(l.w())) << "the congratulation screen shows first";
    l.back();  // dismisses it and runs the chosen "next"
    l.seconds(0.6);
    EXPECT_EQ(l.w().activeSceneName(), "Boxer_1");
}

// The mode-completed screen waits for the win: after a lost boss fight the
// end panel's buttons act at once, and the screen still comes after the
// later win.
TEST(Flow, ModeCompletedScreenComesOnlyAfterTheWin) {
    for (const char* button : {"Retry", "Levels"}) {
        SCOPED_TRACE(button);
        Level l("Classic_15");
        l.startFight();
        l.killPlayer();
        l.seconds(5.5);
        ASSERT_EQ(l.state(), GameState::game_over);
        l.w().find(std::string("Match/GUI/Panels/EndPanel/Body/") + button)->getComponent<vx::Button>()->click();
        EXPECT_FALSE(GUIManager::congratulation(l.w()));
        EXPECT_EQ(l.prefs().getInt("story-1"), 0) << "the screen is still to come";
        l.seconds(0.6);
        EXPECT_EQ(l.w().activeSceneName(), std::string(button) == "Retry" ? "Classic_15" : "Start");
    }
    Level l("Classic_15");
    l.startFight();
    l.killPlayer();
    l.seconds(5.5);
    l.w().find("Match/GUI/Panels/EndPanel/Body/Retry")->getComponent<vx::Button>()->click();
    l.seconds(5);  // the restarted level starts by itself
    ASSERT_EQ(l.state(), GameState::game_play);
    l.killEnemies();
    l.seconds(5.5);
    ASSERT_EQ(l.state(), GameState::game_completed);
    l.w().find("Match/GUI/Panels/EndPanel/Body/Next")->getComponent<vx::Button>()->click();
    EXPECT_TRUE(GUIManager::congratulation(l.w()));
    EXPECT_EQ(l.prefs().getInt("story-1"), 5);
}

TEST(Flow, NextLevelRestartAndTheLevelList) {
    struct Case {
        const char* name;
        int storedNext;  // Classic4 before the press
        bool replay;     // RAMMode.replay afterwards
        int storedAfter;
    };
    // A damaged state below the range reads as locked, so the win opens it.
    const Case cases[] = {{"never played", 0, false, 4},
                          {"unlocked", 4, false, 4},
                          {"has stars", 2, true, 2},
                          {"damaged, below the range", -2147483647 - 1, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level l("Classic_3");
        l.prefs().setInt("Classic4", c.storedNext);
        l.startFight();
        l.killEnemies();
        l.seconds(5.5);
        ASSERT_EQ(l.state(), GameState::game_completed);
        // The win itself stores the next level (on disk): closing the game
        // on the victory panel keeps it open.
        EXPECT_EQ(onDisk(l.dir.path, "Classic4"), c.storedAfter);
        l.gui().click_NextLevel();
        l.seconds(0.6);
        EXPECT_EQ(l.w().activeSceneName(), "Classic_4");
        EXPECT_EQ(RAMMode::of(l.w()).nameLevel, "4");
        EXPECT_EQ(RAMMode::of(l.w()).replay, c.replay);
        EXPECT_EQ(l.prefs().getInt("Classic4"), c.storedAfter);
        EXPECT_FALSE(BadLogic::of(l.w()).win) << "the next level clears the flags";
    }
    {
        // Lost, then the level list: no level state changes.
        Level l("Classic_3");
        l.startFight();
        l.killPlayer();
        l.seconds(4.8);
        EXPECT_EQ(l.state(), GameState::game_play);
        l.seconds(0.4);
        EXPECT_EQ(l.state(), GameState::game_over);
        EXPECT_TRUE(l.shown("Match/GUI/Panels/EndPanel/Body/TitleLose"));
        EXPECT_FALSE(l.shown("Match/GUI/Panels/EndPanel/Body/Next"));
        EXPECT_EQ(l.w().find("Match/GUI/Panels/EndPanel/Body/Coins/Value")->getComponent<vx::Text>()->text, "+0");
        l.gui().click_ToLevels();
        EXPECT_EQ(l.state(), GameState::none);
        l.seconds(0.6);
        EXPECT_EQ(l.w().activeSceneName(), "Start");
        EXPECT_EQ(l.prefs().getInt("Classic4"), 0);
        // The menu opened on the mode's level list, and only this once.
        l.frames(1);
        EXPECT_EQ(l.state(), GameState::level);
        EXPECT_TRUE(l.shown("MenuCanvas/Levels"));
        EXPECT_EQ(l.prefs().getInt("ToLevel"), 0);
    }
    {
        // Won, then the level list: the next level becomes playable.
        Level l("Classic_3");
        l.startFight();
        l.killEnemies();
        l.seconds(5.5);
        l.gui().click_ToLevels();
        l.seconds(0.6);
        EXPECT_EQ(l.prefs().getInt("Classic4"), 4);
    }
    {
        // Restart: the same level, straight into the countdown.
        Level l("Classic_3");
        l.startFight();
        l.killPlayer();
        l.seconds(5.5);
        l.gui().click_Restart();
        l.frames(1);
        EXPECT_EQ(l.w().activeSceneName(), "Classic_3");
        l.seconds(0.7);
        EXPECT_EQ(l.state(), GameState::game_play);
        EXPECT_FALSE(BadLogic::of(l.w()).lose);
    }
}

TEST(Flow, BackKeyInEachScreenState) {
    Level l("Classic_1");
    l.prefs().setInt("NEVERSHOWAGAIN", 1);
    l.frames(2);
    ASSERT_EQ(l.state(), GameState::game_board);
    l.gui().SkipMission();
    l.seconds(1.5);
    GUIScreenSpace* hud = GUIScreenSpace::Instance(l.w());
    const std::string shownCount = hud->countdownready->txtNumber->text;
    EXPECT_EQ(shownCount, "2");
    l.back();  // during the countdown: pause, and the countdown holds
    EXPECT_EQ(l.state(), GameState::game_paused);
    EXPECT_TRUE(l.shown("Match/GUI/Panels/PausePanel"));
    l.seconds(6);
    EXPECT_EQ(l.w().time().timeScale(), 0.0f);
    EXPECT_TRUE(BadLogic::of(l.w()).pause);
    EXPECT_EQ(hud->timer, 0.0f) << "the match clock ran under the pause panel";
    EXPECT_EQ(hud->countdownready->txtNumber->text, shownCount);
    l.back();  // resumed: the countdown goes on from where it stood
    EXPECT_EQ(l.state(), GameState::game_play);
    EXPECT_FALSE(l.shown("Match/GUI/Panels/PausePanel"));
    EXPECT_FALSE(l.shown("Match/GUI/HUD/Pause")) << "the pause button waits for the countdown";
    l.seconds(2);
    EXPECT_TRUE(BadLogic::of(l.w()).pause) << "the fight started before the countdown ended";
    EXPECT_EQ(l.w().time().timeScale(), 0.0f);
    l.seconds(0.6);
    EXPECT_FALSE(BadLogic::of(l.w()).pause);
    EXPECT_FLOAT_EQ(l.w().time().timeScale(), 1.0f);

    // Paused in the fight, resumed: the match goes on at once.
    l.back();
    EXPECT_EQ(l.state(), GameState::game_paused);
    EXPECT_EQ(l.w().time().timeScale(), 0.0f);
    l.back();
    EXPECT_FALSE(BadLogic::of(l.w()).pause);
    EXPECT_FLOAT_EQ(l.w().time().timeScale(), 1.0f);

    // On the mission panel: back to the level list.
    Level board("Classic_1");
    board.prefs().setInt("NEVERSHOWAGAIN", 1);
    board.frames(2);
    board.back();
    EXPECT_EQ(board.state(), GameState::none);
    board.seconds(0.6);
    EXPECT_EQ(board.w().activeSceneName(), "Start");
}

TEST(Flow, PauseHoldsTheKnockBackLock) {
    // The lock after a knock-back counts game time: the pause (time scale 0)
    // holds it however long the pause panel stays up.
    Level l("Classic_1");
    l.startFight();
    // The enemy out of the way, so that no new impulse extends the lock.
    for (vx::GameObject* e : l.w().findAllWithTag("Enemy")) e->setActive(false);
    auto* player = l.w().findWithTag("Player")->getComponent<MovementScript>();
    ASSERT_GT(player->timeLockControl, 0.0f);
    player->add_force({1, 0});
    ASSERT_TRUE(player->isAdded);
    l.gui().click_Pause();
    l.seconds(3 * player->timeLockControl + 1);
    EXPECT_TRUE(player->isAdded) << "released during the pause";
    l.gui().click_UnPause();
    l.seconds(3 * player->timeLockControl + 0.5);
    EXPECT_FALSE(player->isAdded) << "still locked after the pause";
}


// An arena is a mode of its own name, not a story mode: its win unlocks no
// story mode, pays no mode bonus and its title is a plain win.
TEST(Flow, ArenaWinsStoreNoStoryKeyAndPayNoBonus) {
    for (const char* arena : {"Duel", "Brawl", "Armory"}) {
        SCOPED_TRACE(arena);
        Level l(arena);
        l.startFight();
        l.killEnemies();
        l.frames(1);
        const int afterKills = CurrencyManager::coins(l.w());
        l.seconds(5.5);
        ASSERT_EQ(l.state(), GameState::game_completed);
        EXPECT_EQ(winTitle(l.w()), "WIN!");
        EXPECT_EQ(CurrencyManager::coins(l.w()), afterKills) << "no mode bonus";
        for (const MODEINFO& m : RAMMode::of(l.w()).MODEINFOS) {
            EXPECT_FALSE(l.prefs().hasKey(m.keyMode + "1")) << m.keyMode;
            EXPECT_FALSE(l.prefs().hasKey(m.keyMode + "unlocked")) << m.keyMode;
        }
    }
}

// The endless and the versus match have no level list: their way back to the
// levels (the end panel's button, the back key) opens the home panel.
TEST(Flow, LevelsAfterEndlessOrVersusOpensTheHomePanel) {
    for (const char* scene : {"Endless", "Versus"}) {
        SCOPED_TRACE(scene);
        Level l(scene);
        // A returning player whose daily reward is taken.
        l.prefs().setInt("FirstTimePlayGame", 1);
        l.seconds(5);
        ASSERT_EQ(l.state(), GameState::game_play);
        l.killPlayer();
        l.seconds(5.5);
        ASSERT_EQ(l.state(), GameState::game_over);
        l.back();
        l.seconds(0.6);
        ASSERT_EQ(l.w().activeSceneName(), "Start");
        l.frames(2);
        EXPECT_TRUE(l.shown("MenuCanvas/Home"));
        EXPECT_FALSE(l.shown("MenuCanvas/Levels"));
        EXPECT_NE(l.state(), GameState::level);
        EXPECT_EQ(l.prefs().getInt("ToLevel"), 0);
    }
}

// Coins a pop-up announces are on disk by then: a process killed on the
// panel keeps them.
TEST(Flow, PayoutsAreOnDiskWhenThePopUpShows) {
    auto expectOnDisk = [](vx::World& w, const std::filesystem::path& dir, int paid) {
        EXPECT_GT(paid, 0);
        ASSERT_NE(ShowCoins::me(w), nullptr);
        EXPECT_EQ(ShowCoins::me(w)->txtTitle->text, "+" + std::to_string(paid));
        EXPECT_EQ(onDisk(dir, "currency"), CurrencyManager::coins(w));
    };
    {
        SCOPED_TRACE("a kill");
        Level l("Classic_2");
        l.startFight();
        auto* h = l.w().findWithTag("Enemy")->getComponent<HealthScript>();
        h->changeHealth(h->health);
        l.frames(1);
        expectOnDisk(l.w(), l.dir.path, 10);
    }
    for (const char* scene : {"Classic_1", "Classic_15"}) {
        // Classic_1 won before with three stars: 30 star coins; Classic_15 the
        // mode's last level: the mode bonus.
        SCOPED_TRACE(scene);
        const bool replay = std::string(scene) == "Classic_1";
        Level l(scene, [replay](vx::World& w) {
            w.service<vx::PrefsService>().store().setInt("Classic1", replay ? 3 : 4);
            RAMMode::of(w).replay = replay;
        });
        l.startFight();
        l.killEnemies();
        l.seconds(5.5);
        ASSERT_EQ(l.state(), GameState::game_completed);
        expectOnDisk(l.w(), l.dir.path, replay ? 30 : 50);
    }
    {
        SCOPED_TRACE("a video");
        Level l("Classic_1");
        expectOnDisk(l.w(), l.dir.path, MoreCoins::reward(l.w()));
    }
    {
        SCOPED_TRACE("the daily reward");
        vxtest::MenuWorld m;
        m.click("Daily/Window/Card/Days/Day1");
        expectOnDisk(m.w(), m.dir, 50);
    }
}
