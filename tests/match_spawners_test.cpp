// The wave spawners: the spawn point farthest from the player, a wave level
// won exactly when the pool is sent and its last enemy dies, the endless
// arena's count on the HUD, its first-second block and the pool that grows
// once it is used up.
#include <gtest/gtest.h>

#include <string>

#include "fighter/HealthScript.h"
#include "fighter/SwapColorOnHit.h"
#include "match/EndlessModeManager.h"
#include "match/EnemiesManager.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "match/VikingSpawnEnemy.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "support/scratch.h"

namespace {

// Every wait in these tests is cut into steps of this size, so a wait of 0.2 s is about 12 frames
// and a limit can be missed by a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Owns the store folder and the world that uses it. `dir` is declared before `world`, so members
// are destroyed in the order that keeps the folder object alive until the world is gone.
struct Level {
    vxtest::ScratchDir dir{"spawners"};
    std::unique_ptr<vx::World> world;

    // A scene from JSON text, or (json empty) the shipped scene `name`.
    Level(const std::string& name, const std::string& json = "") {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        levelstart::selectScene(w(), name);
        // Written before the scene loads, so that whatever reads the store while starting up
        // already finds it.
        prefs().setInt("NEVERSHOWAGAIN", 1);
        EXPECT_TRUE(json.empty() ? vx::loadSceneNow(w(), name) : vx::loadSceneFromString(w(), json, name));
        // Lets the first updates run, so a test sees the scene after its components have started.
        frames(2);
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    void frames(int n) { w().advanceFrames(n, kFrame); }
    void seconds(double s) { w().advanceSeconds(s, kFrame); }
    // Skips the mission panel only when the match is waiting on it. An endless match leaves that
    // state by itself, and only the wait applies to it.
    void startFight() {
        if (StartManager::gameState(w()) == GameState::game_board) GUIManager::Instance(w())->SkipMission();
        seconds(4.5);
    }
    // Collected afresh on each call, because enemies die, come in from the pool and are removed
    // later. Use the pointers at once and don't keep them over a long wait. Pool enemies that are
    // still hidden are not in the result.
    std::vector<HealthScript*> living() {
        std::vector<HealthScript*> out;
        for (vx::GameObject* e : w().findAllWithTag("Enemy"))
            if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) out.push_back(h);
        return out;
    }
    // `dame` is the damage taken so far, so the difference is what is left: with health 100 and
    // dame 30 the call deals 70. Going through changeHealth makes the death count for the roster
    // and the spawner, which setting `deathed` directly would skip.
    static void kill(HealthScript* h) { h->changeHealth(h->health - h->dame); }
    HealthScript& player() { return *w().findWithTag("Player")->getComponent<HealthScript>(); }
    std::string hudTime() { return GUIScreenSpace::Instance(w())->txtTime->text; }
};

std::string spawnPoint(const char* name, float x, float y) {
    // to_string writes six decimals, so 3 becomes 3.000000, which is still a valid JSON number.
    // The name is pasted in unescaped and must not contain quotes.
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + "]}}";
}

// The player, two placed enemies, a spawner of `kind` (its pool of `pool`
// from `templates`, two spawn points at either side of the floor) and the
// match scaffold with `matchOverrides`.
std::string level(const char* kind, const char* templates, int pool, const char* matchOverrides) {
    // The paths in posSpawn must match the names of the two children built below. The same
    // template serves the placed enemies and the pool, and `matchOverrides` goes inside existing
    // braces, so it holds bare key and value pairs.
    return std::string(R"({"objects": [
      {"template": "Stage/Night", "name": "Stage"},
      {"template": "Fighter/Player", "name": "Player", "transform": {"position": [0, -8]}},
      {"template": ")") +
           templates + R"(", "name": "E1", "transform": {"position": [-12, -8]}},
      {"template": ")" +
           templates + R"(", "name": "E2", "transform": {"position": [12, -8]},
       "overrides": {":SetupScript.fix_nameOfLayer": "Enemy2"}},
      {"name": "Spawner", "components": [{"type": ")" +
           kind + R"(", "enemies": [")" + templates + R"("], "maxEnemy": )" + std::to_string(pool) +
           R"(, "posSpawn": ["Spawner/Left", "Spawner/Right"]}],
       "children": [)" +
           spawnPoint("Left", -18, -8) + ", " + spawnPoint("Right", 18, -8) + R"(]},
      {"template": "Match/Match", "name": "Match", "overrides": {)" +
           matchOverrides + "}}]}";
}

}  // namespace

TEST(Spawners, TheSpawnPointFarthestFromThePlayer) {
    // Three points: at distances 3, 7 and 7 from the origin.
    const std::string scene = R"({"objects": [{"name": "S", "components": [{"type": "VikingSpawnEnemy",
        "posSpawn": ["S/a", "S/b", "S/c"]}], "children": [)" +
                              spawnPoint("a", 3, 0) + ", " + spawnPoint("b", 7, 0) + ", " + spawnPoint("c", 0, 7) +
                              "]}]}";
    Level l("Points", scene);
    VikingSpawnEnemy& s = *VikingSpawnEnemy::Instance_(l.w());
    struct Case {
        vx::Vec3 player;
        int index;
    };
    // All rows run on one spawner, so the search has to start anew on each call: the 27 of the
    // fifth row would otherwise beat every distance in the sixth and leave index 1 standing.
    const Case cases[] = {
        {{0, 0, 0}, 1},    // 3, 7, 7: the tie keeps the lower index
        {{3, 0, 0}, 2},    // 0, 4, 7.6
        {{7, 0, 0}, 2},    // 4, 0, 9.9
        {{0, 7, 0}, 1},    // 7.6, 9.9, 0
        {{-20, 0, 0}, 1},  // 23, 27, 21.2
        {{10, 20, 0}, 0},  // 20.2, 20.2, 16.4: the tie keeps the lower index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player.x);
        SCOPED_TRACE(c.player.y);
        // The call also sets indexMax, so it has to come before the check of the index.
        const vx::Vec3 at = s.positionSpwan(c.player);
        EXPECT_EQ(s.indexMax, c.index);
        EXPECT_EQ(at, s.posSpawn[c.index]->transform().position());
    }
}

TEST(Spawners, AWaveLevelIsWonWhenThePoolIsSentAndItsLastEnemyDies) {
    // With SpawnSmooth on, the roster hands over to the spawner once the placed enemies are dead,
    // and the win then depends on the pool of three.
    Level l("Wave", level("VikingSpawnEnemy", "Wave/Enemy", 3, R"("Roster:EnemiesManager.SpawnSmooth": true)"));
    VikingSpawnEnemy& spawner = *VikingSpawnEnemy::Instance_(l.w());
    // The pool waits hidden: the roster counts the two placed enemies only.
    ASSERT_EQ(spawner.transEnemy.size(), 3u);
    for (auto& t : spawner.transEnemy) EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_EQ(EnemiesManager::Instance(l.w())->numTotalEnemy, 2);
    EXPECT_EQ(l.living().size(), 2u);
    l.startFight();
    // Read after the start of the fight, so the difference at the end holds the rewards of the
    // kills alone.
    const int coins = CurrencyManager::coins(l.w());

    l.kill(l.w().find("E1")->getComponent<HealthScript>());
    l.frames(1);
    EXPECT_EQ(spawner.count, 0) << "placed enemies are left";
    // The player stands near the right-hand point: the next comes in on the left.
    l.w().find("Player")->transform().setPosition({15, -8, 0});
    // The spawn point is chosen from where the player stands at this kill, so the move has to come
    // first. From x = 15 the left point is 33 away and the right one 3.
    l.kill(l.w().find("E2")->getComponent<HealthScript>());
    l.frames(1);
    ASSERT_EQ(spawner.count, 1);
    ASSERT_EQ(l.living().size(), 1u);
    // The pool entry is a child of the fighter, so the position is read from its parent. The
    // tolerance leaves room for movement during the frame just run.
    EXPECT_NEAR(spawner.transEnemy[0]->parentObject()->transform().position().x, -18, 0.5);
    // At the top of each round `sent` enemies have left the pool and one is alive. Killing it
    // brings the count from 1 to 2, then from 2 to 3. The third kill finds the pool used up, so
    // the count stays 3 and the match is won.
    for (int sent = 1; sent <= 3; ++sent) {
        SCOPED_TRACE(sent);
        EXPECT_FALSE(BadLogic::of(l.w()).win);
        std::vector<HealthScript*> now = l.living();
        ASSERT_EQ(now.size(), 1u) << "one pooled enemy at a time";
        l.kill(now.front());
        l.frames(1);
        EXPECT_EQ(spawner.count, sent < 3 ? sent + 1 : 3);
    }
    EXPECT_TRUE(BadLogic::of(l.w()).win);
    EXPECT_TRUE(l.living().empty());
    // Two placed and three pooled enemies make five rewards. They rise by 10 up to 30 and stay
    // there, 120 in all.
    EXPECT_EQ(CurrencyManager::coins(l.w()) - coins, 10 + 20 + 30 + 30 + 30);
    // The end panel follows the win after 5 s, so this wait passes it by half a second.
    l.seconds(5.5);
    EXPECT_EQ(StartManager::gameState(l.w()), GameState::game_completed);
}

TEST(Spawners, AWaveLevelLostFirstIsNotWonByItsLastKill) {
    Level l("Wave", level("VikingSpawnEnemy", "Wave/Enemy", 1, R"("Roster:EnemiesManager.SpawnSmooth": true)"));
    l.startFight();
    l.kill(&l.player());
    // living() is taken once per round, so an enemy that comes in during a round is killed in the
    // next. The first round kills the two placed enemies, the second the single pooled one, and
    // the third is spare.
    for (int round = 0; round < 3; ++round)
        for (HealthScript* h : l.living()) l.kill(h);
    l.frames(1);
    EXPECT_EQ(VikingSpawnEnemy::Instance_(l.w())->count, 1);
    EXPECT_TRUE(l.living().empty());
    EXPECT_TRUE(BadLogic::of(l.w()).lose);
    EXPECT_FALSE(BadLogic::of(l.w()).win);
}

TEST(Spawners, TheEndlessArenaCountsItsEnemiesOnTheHud) {
    Level l("Endless");
    EndlessModeManager& spawner = *EndlessModeManager::Instance_(l.w());
    // The endless mode starts by itself; its pool is set up, hidden.
    l.seconds(0.6);
    EXPECT_EQ(StartManager::gameState(l.w()), GameState::game_play);
    ASSERT_EQ(static_cast<int>(spawner.transEnemy.size()), spawner.maxEnemy);
    // The search includes inactive objects, since the pool is still hidden at this point.
    for (auto& t : spawner.transEnemy)
        for (SwapColorOnHit* s : t->parentObject()->getComponentsInChildren<SwapColorOnHit>(true))
            EXPECT_TRUE(s->callStart) << "hit handlers set up in the pool";
    l.seconds(4);
    ASSERT_FALSE(BadLogic::of(l.w()).pause);
    // Seven seconds of fight: the label holds the count (the fighters may
    // have traded a kill by now), never the time.
    l.seconds(7);
    EXPECT_EQ(l.hudTime(), std::to_string(spawner.count)) << "the endless HUD shows no time";
    // The fight held still (time scale 0: no hits), the replacements still
    // come on real time.
    l.w().time().setTimeScale(0);
    const int coins = CurrencyManager::coins(l.w());
    // The fight may already have brought in replacements, so the loop counts on from this value:
    // if it is 1, the rounds expect 2 and 3.
    const int first = spawner.count;
    for (int n = first + 1; n <= first + 2; ++n) {
        SCOPED_TRACE(n);
        const std::size_t before = l.living().size();
        l.kill(l.living().front());
        // The two waits enclose the 1 s delay: nothing has come after 0.9 s, and the replacement
        // is there after 1.1 s.
        l.seconds(0.9);
        EXPECT_EQ(spawner.count, n - 1) << "a replacement comes 1 s after the death";
        l.seconds(0.2);
        EXPECT_EQ(spawner.count, n);
        EXPECT_EQ(l.living().size(), before);
        EXPECT_EQ(l.hudTime(), std::to_string(n));
    }
    EXPECT_EQ(CurrencyManager::coins(l.w()), coins) << "endless kills pay nothing";
    EXPECT_FALSE(BadLogic::of(l.w()).win);
}

TEST(Spawners, TheEndlessPoolGrowsOnceItIsUsedUp) {
    // A pool of one is used up by the first replacement, so the second already needs a new enemy.
    Level l("EndlessFixture", level("EndlessModeManager", "Endless/Enemy", 1, R"("GUI:GUIManager.EndlessMode": true)"));
    EndlessModeManager& spawner = *EndlessModeManager::Instance_(l.w());
    // Inside the first second a request is dropped.
    spawner._GetEnemy({0, 0, 0});
    EXPECT_EQ(spawner.count, 0);
    l.seconds(5);
    ASSERT_FALSE(BadLogic::of(l.w()).pause);
    l.w().time().setTimeScale(0);
    // The first kill uses the one pooled enemy and the size stays 1. The second and third each add
    // an enemy, so size and count rise together to 3, while the two fighters on the floor are
    // replaced one for one.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        l.kill(l.living().front());
        l.seconds(1.1);
        EXPECT_EQ(spawner.count, n);
        EXPECT_EQ(spawner.transEnemy.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(l.living().size(), 2u) << "the match keeps going";
        EXPECT_EQ(l.hudTime(), std::to_string(n));
    }
}

TEST(Spawners, TheEndlessEndPanelShowsTheScoreAndKeepsTheBest) {
    struct Case {
        int storedBest;
        int best;  // -1: this run's score
    };
    // A stored best of 0 means that no key is written, so the run's own score becomes the best.
    // The second case needs a score below 99 to show that a higher record is kept.
    for (const Case& c : {Case{0, -1}, Case{99, 99}}) {
        SCOPED_TRACE(c.storedBest);
        Level l("Endless");
        // Written after the scene has loaded, so the case also relies on the record being read
        // later than the load.
        if (c.storedBest) l.prefs().setInt("ENDLESS_BEST", c.storedBest);
        EndlessModeManager& spawner = *EndlessModeManager::Instance_(l.w());
        l.seconds(5);
        l.w().time().setTimeScale(0);
        for (int i = 0; i < 2; ++i) {
            l.kill(l.living().front());
            l.seconds(1.1);
        }
        // At least the two kills above, plus any replacement from the first five seconds, when the
        // fighters could still hit each other. It is read before the player dies and compared with
        // the panel afterwards.
        const int score = spawner.count;
        ASSERT_GE(score, 2);
        l.kill(&l.player());
        // Time scale is still 0 here, so the panel has to arrive on real time.
        l.seconds(5.5);
        ASSERT_EQ(StartManager::gameState(l.w()), GameState::game_over);
        const int best = c.best < 0 ? score : c.best;
        vx::GameObject* line = l.w().find("Match/GUI/Panels/EndPanel/Body/Best");
        ASSERT_TRUE(line && line->activeInHierarchy());
        // With a score of 2 the first case expects BEST 2 and the second BEST 99.
        EXPECT_EQ(line->getComponent<vx::Text>()->text,
                  "SCORE " + std::to_string(score) + "\nBEST " + std::to_string(best));
        EXPECT_FALSE(l.w().find("Match/GUI/Panels/EndPanel/Body/List")->activeSelf()) << "no missions in endless";
        EXPECT_EQ(l.prefs().getInt("ENDLESS_BEST"), best);
    }
    // A story level's end panel has no score line.
    Level story("Classic_1");
    GUIManager::Instance(story.w())->SkipMission();
    story.seconds(4.5);
    story.kill(&story.player());
    story.seconds(5.5);
    // The line object exists in a story level too, so the check is for empty text and not for a
    // missing object.
    EXPECT_EQ(story.w().find("Match/GUI/Panels/EndPanel/Body/Best")->getComponent<vx::Text>()->text, "");
    EXPECT_TRUE(story.w().find("Match/GUI/Panels/EndPanel/Body/List")->activeSelf());
}
