// The enemy roster with real fighters dying: the escalating kill reward, the
// win and its title, the end panel 5 s of real time later, the player who
// lost first, the endless mode, the wave levels asking the spawner, a count
// that goes below zero, and killing every enemy at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter/PlayerMovement.h"
#include "match/EnemiesManager.h"
#include "match/GUIScreenSpace.h"
#include "match/VikingSpawnEnemy.h"
#include "platform/ui/graphic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "support/fighter_rig.h"
#include "support/match_objects.h"
#include "support/match_start.h"
#include "support/scratch.h"

using namespace fightertest;

namespace {

// Stands in for the GUI controller and notes the real time of each win end.
class CompletedRecorder : public GUIManager {
public:
    std::vector<double> completedAt;
    void OnCompleted() override { completedAt.push_back(world().time().realtimeSinceStartup()); }
    // A stand-in only: none of the controller's own scene start.
    void onEnable() override {}
    void onStart() override {}
    void onUpdate() override {}
};

// Stands in for the HUD and keeps the result titles asked for.
class TitleRecorder : public GUIScreenSpace {
public:
    std::vector<std::string> titles;
    void setTextOnWin() override { titles.push_back("WIN!"); }
    void setTextOnLose() override { titles.push_back("lose"); }
    void setTextSoloMode(const std::string& player) override { titles.push_back("solo " + player); }
    void setTextOnWin_Lose(const std::string& text) override { titles.push_back(text); }
};

// Stands in for the wave spawner and keeps the positions it was asked with.
class SpawnRecorder : public VikingSpawnEnemy {
public:
    std::vector<vx::Vec3> asked;
    void _GetEnemy(vx::Vec3 pos) override { asked.push_back(pos); }
};

struct Fixture {
    int enemies = 3;
    // Enemies that are inactive when the roster is created.
    int latecomers = 0;
    bool endless = false;
    bool solo = false;
    bool spawnSmooth = false;
};

json enemy(int i, bool active) {
    Rig e;
    e.name = "E" + std::to_string(i);
    e.player = false;
    e.x = 8.0f * static_cast<float>(i + 1);
    json o = fighter(e);
    o["active"] = active;
    return o;
}

// A match: the GUI controller, the HUD, the coin pop-up, the player, the
// enemies and, after them, the roster.
struct Match {
    vxtest::ScratchDir prefsDir{"roster"};
    vx::World world;
    CompletedRecorder* gui = nullptr;
    TitleRecorder* hud = nullptr;

    static vx::WorldOptions optionsIn(const vxtest::ScratchDir& dir) {
        vx::WorldOptions o = fightertest::options();
        o.prefsDir = dir.path;
        return o;
    }

    explicit Match(const Fixture& f) : world(optionsIn(prefsDir)) {
        Rig player;
        player.driver = "PlayerMovement";
        json objects = json::array();
        objects.push_back({{"name", "GUI"},
                           {"components", json::array({{{"type", "GUIManager"},
                                                        {"EndlessMode", f.endless},
                                                        {"TwoPlayerSolo", f.solo}}})}});
        objects.push_back({{"name", "HUD"}, {"children", json::array({{{"name", "Pause"}}})}});
        objects.push_back(coinPopup());
        objects.push_back(fighter(player));
        for (int i = 0; i < f.enemies + f.latecomers; ++i) objects.push_back(enemy(i, i < f.enemies));
        objects.push_back({{"name", "Roster"},
                           {"components", json::array({{{"type", "EnemiesManager"}, {"SpawnSmooth", f.spawnSmooth}}})}});
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(world, json{{"objects", objects}}.dump(), "roster fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors) << "the fixture scene logged errors";
        fightertest::startFight(world);

        // The recorders take the controller's and the HUD's slots; the scene
        // flags the roster copied at its creation stay with it.
        const GUIManager::SceneFlags flags = GUIManager::flags(world);
        gui = world.find("GUI")->addComponent<CompletedRecorder>();
        GUIManager::flags(world) = flags;
        GUIManager::setInstance(world, gui);
        hud = world.find("HUD")->addComponent<TitleRecorder>();
        hud->btnPause = world.find("HUD/Pause");
        GUIScreenSpace::setInstance(world, hud);
        frames(1);
    }

    EnemiesManager& roster() { return *EnemiesManager::Instance(world); }
    HealthScript* health(int i) { return world.find("E" + std::to_string(i))->getComponent<HealthScript>(); }
    void kill(int i) { health(i)->changeHealth(health(i)->health); }
    int coins() { return CurrencyManager::coins(world); }
    std::string popup() { return world.find("Coins/Pop")->getComponent<vx::Text>()->text; }
    void frames(int n) { world.advanceFrames(n, 0.02f); }
    void seconds(double s) { world.advanceSeconds(s, 0.02f); }
};

}  // namespace

TEST(Roster, ThreeKillsPayTenTwentyThirtyAndTheLastWins) {
    Match m(Fixture{.enemies = 3, .latecomers = 1});
    EXPECT_EQ(m.roster().numTotalEnemy, 3) << "the inactive enemy and the player do not count";
    const int rewards[] = {10, 20, 30};
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(BadLogic::of(m.world).win);
        m.kill(i);
        total += rewards[i];
        EXPECT_EQ(m.coins(), total);
        EXPECT_EQ(m.popup(), "+" + std::to_string(rewards[i]));
        EXPECT_EQ(m.roster().numTotalEnemy, 2 - i);
        m.frames(10);
    }
    EXPECT_TRUE(BadLogic::of(m.world).win);
    EXPECT_TRUE(m.roster().killAllEnemy());
    EXPECT_EQ(m.hud->titles, std::vector<std::string>{"WIN!"});
    EXPECT_FALSE(m.world.find("HUD/Pause")->activeSelf());

    // The end panel comes 5 s of real time after the last kill, frozen or not.
    const double wonAt = m.world.time().realtimeSinceStartup() - 10 * 0.02;
    m.world.time().setTimeScale(0);
    m.seconds(4.7);
    EXPECT_TRUE(m.gui->completedAt.empty());
    m.seconds(0.4);
    ASSERT_EQ(m.gui->completedAt.size(), 1u);
    EXPECT_NEAR(m.gui->completedAt[0] - wonAt, 5.0, 0.03);
    m.seconds(6);
    EXPECT_EQ(m.gui->completedAt.size(), 1u);
}

TEST(Roster, WinTitleNamesPlayerTwoOrTheCompletedMode) {
    struct Case {
        const char* name;
        bool solo, endMode;
        const char* mode;  // RAMMode.nameMode; the catalogue lists only "Gravity"
        std::string title;
    };
    const Case cases[] = {
        {"story level", false, false, "Gravity", "WIN!"},
        {"two players", true, false, "Gravity", "solo 2"},
        {"two players on a last level", true, true, "Gravity", "solo 2"},
        {"last level of the mode", false, true, "Gravity", "Gear\r\nCompleted!"},
        {"an arena (a one-level mode outside the catalogue)", false, true, "Duel", "WIN!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(Fixture{.enemies = 1, .solo = c.solo});
        MODEINFO gravity;
        gravity.keyMode = "Gravity";
        RAMMode::CreateClould(m.world, {gravity});
        RAMMode::of(m.world).nameMode = c.mode;
        RAMMode::of(m.world).nameUI = "Gear";
        m.gui->endMode = c.endMode;
        m.kill(0);
        EXPECT_EQ(m.hud->titles, std::vector<std::string>{c.title});
        m.seconds(5.05);
        EXPECT_EQ(m.gui->completedAt.size(), 1u);
    }
}

TEST(Roster, KillAfterThePlayerLostPaysButDoesNotWin) {
    Match m(Fixture{.enemies = 1});
    m.world.find("P")->getComponent<HealthScript>()->changeHealth(10);
    ASSERT_TRUE(BadLogic::of(m.world).lose);
    m.hud->titles.clear();
    m.kill(0);
    EXPECT_EQ(m.coins(), 10);
    EXPECT_FALSE(BadLogic::of(m.world).win);
    m.seconds(6);
    EXPECT_TRUE(m.hud->titles.empty());
    EXPECT_TRUE(m.gui->completedAt.empty());
}

TEST(Roster, EndlessModeCountsAndPaysNothing) {
    Match m(Fixture{.enemies = 2, .endless = true});
    EXPECT_TRUE(m.roster().endlessMode);
    m.kill(0);
    m.kill(1);
    EXPECT_EQ(m.roster().numTotalEnemy, 2);
    EXPECT_EQ(m.coins(), 0);
    EXPECT_FALSE(BadLogic::of(m.world).win);
    m.seconds(6);
    EXPECT_TRUE(m.gui->completedAt.empty());
}

TEST(Roster, WaveLevelAsksTheSpawnerFromTheLastPlacedKillOn) {
    Match m(Fixture{.enemies = 2, .latecomers = 1, .spawnSmooth = true});
    auto* spawner = m.world.find("Roster")->addComponent<SpawnRecorder>();
    ASSERT_EQ(VikingSpawnEnemy::Instance_(m.world), spawner);
    m.kill(0);
    EXPECT_TRUE(spawner->asked.empty());
    m.kill(1);
    ASSERT_EQ(spawner->asked.size(), 1u);
    // Asked with the player driver's position.
    const vx::Vec3 player = PlayerMovement::Instance(m.world)->transform().position();
    EXPECT_NEAR(spawner->asked[0].x, player.x, 1e-4f);
    EXPECT_NEAR(spawner->asked[0].y, player.y, 1e-4f);
    // An enemy brought in later asks again when it dies; the spawner, not the
    // roster, declares the win.
    m.world.find("E2")->setActive(true);
    m.frames(1);
    m.kill(2);
    EXPECT_EQ(spawner->asked.size(), 2u);
    EXPECT_EQ(m.coins(), 10 + 20 + 30);
    EXPECT_FALSE(BadLogic::of(m.world).win);
    EXPECT_TRUE(m.hud->titles.empty());
}

TEST(Roster, CountBelowZeroWinsAndRunsTheWinSequenceAgain) {
    Match m(Fixture{.enemies = 1, .latecomers = 1});
    m.kill(0);
    EXPECT_TRUE(BadLogic::of(m.world).win);
    // An enemy that was not counted dies later: 20 coins and a second win sequence.
    m.world.find("E1")->setActive(true);
    m.frames(1);
    m.kill(1);
    EXPECT_EQ(m.roster().numTotalEnemy, -1);
    EXPECT_EQ(m.coins(), 30);
    EXPECT_EQ(m.hud->titles, (std::vector<std::string>{"WIN!", "WIN!"}));
    m.seconds(5.1);
    EXPECT_EQ(m.gui->completedAt.size(), 2u);
}

TEST(Roster, DeleteAllKillsTheSnapshotOnceEach) {
    // No pause taken: the enemies present now; the dead one is skipped.
    {
        Match m(Fixture{.enemies = 3});
        m.kill(1);
        m.frames(10);
        m.roster().deleteAllEnemy();
        EXPECT_EQ(m.coins(), 10 + 20 + 30);
        EXPECT_TRUE(BadLogic::of(m.world).win);
        EXPECT_EQ(m.hud->titles.size(), 1u);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.health(i)->deathed);
    }
    // The snapshot of the last pause: an enemy that came after it is left alone.
    {
        Match m(Fixture{.enemies = 1, .latecomers = 1});
        m.roster().findeEnemies();
        m.world.find("E1")->setActive(true);
        m.frames(1);
        m.roster().deleteAllEnemy();
        EXPECT_TRUE(m.health(0)->deathed);
        EXPECT_FALSE(m.health(1)->deathed);
        EXPECT_EQ(m.coins(), 10);
    }
}

TEST(Roster, CheckEnemyLiveLooksAtTheFirstEnemy) {
    Match m(Fixture{.enemies = 2});
    EXPECT_FALSE(m.roster().checkEnemyLive());
    m.kill(0);
    EXPECT_TRUE(m.roster().checkEnemyLive());
    m.seconds(4.2);  // the dead enemy's root is gone
    EXPECT_FALSE(m.roster().checkEnemyLive());

    Match none(Fixture{.enemies = 0});
    EXPECT_TRUE(none.roster().checkEnemyLive());
}
