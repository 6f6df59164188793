// The enemy driver: the range rule (inclusive), backing off, boxer mode, the
// switch sequence and its block, and a dead or missing target.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter/EnemyMovement.h"
#include "support/fighter_rig.h"

using namespace fightertest;

namespace {

// The player at `player`; the enemy's root at `enemy`, its controller off so
// that only the driver's inputs change.
struct Duel : Scene {
    EnemyMovement* driver = nullptr;
    MovementScript* m = nullptr;
    Duel(vx::Vec2 player, vx::Vec2 enemy, bool boxer = false, bool withGui = true)
        : Scene(objects(player, enemy, boxer, withGui), {}, false) {
        driver = obj("E")->getComponent<EnemyMovement>();
        m = movement("E");
        m->setEnabled(false);
        // Close fighters overlap: keep their bodies apart for these tests.
        auto& layers = world.layers();
        world.service<vx::Physics>().ignoreLayerCollision(layers.nameToLayer("Player1"), layers.nameToLayer("Enemy1"));
        startFight(world);
    }
    static std::vector<json> objects(vx::Vec2 player, vx::Vec2 enemy, bool boxer, bool withGui) {
        Rig p;
        p.x = player.x;
        p.y = player.y;
        Rig e;
        e.name = "E";
        e.player = false;
        e.x = enemy.x;
        e.y = enemy.y;
        e.driver = "EnemyMovement";
        e.rangeAttack = 3;
        std::vector<json> o{fighter(p), fighter(e)};
        if (withGui) o.push_back(guiManager(boxer));
        return o;
    }
    vx::Vec2 input() const { return {m->h, m->v}; }
};

void expectInput(const Duel& d, vx::Vec2 expected) {
    EXPECT_NEAR(d.m->h, expected.x, 1e-4f);
    EXPECT_NEAR(d.m->v, expected.y, 1e-4f);
}

}  // namespace

TEST(EnemyDriver, ClosesInUntilInRangeThenBacksOff) {
    struct Case {
        float distance;
        float h;  // the player is to the enemy's left
    };
    const Case cases[] = {{5, -1}, {3.01f, -1}, {3, 1}, {2.9f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Duel d({0, -5}, {c.distance, -5});
        d.frames(1);  // the first frame (the fight's start) still saw the initial "in range"
        EXPECT_EQ(d.driver->inRanger, c.distance <= 3);
        expectInput(d, {c.h, 0});
        EXPECT_FALSE(d.m->inranger);  // normal mode leaves the controller pushing
        EXPECT_EQ(d.driver->transPlayer.get(), d.obj("P/FollowPoint"));
    }
}

TEST(EnemyDriver, BoxerModeStopsInRangeAndSwitches) {
    Duel d({0, -5}, {1, -5}, true);  // its start played the first frame
    EXPECT_EQ(d.driver->transPlayer.get(), d.obj("P"));
    EXPECT_TRUE(d.driver->switchDirec);
    expectInput(d, {0, 0});  // no new inputs in the frame that starts the switch
    EXPECT_TRUE(d.m->inranger);
    // Out of range again: the controller may push.
    d.obj("P")->transform().setPosition({-20, -5, 0});
    d.frames(1);
    EXPECT_FALSE(d.m->inranger);
}

TEST(EnemyDriver, SwitchBacksAwayThenMirrorsThenBlocks) {
    // The target 6 right and 8 up of the enemy's centre: direction (0.6, 0.8).
    Duel d({6, 3}, {0, -5});
    d.frames(1);
    expectInput(d, {0.6f, 0.8f});
    // Real time throughout: it runs while the game is frozen.
    d.world.time().setTimeScale(0);
    d.driver->switchDirection();
    d.frames(5);
    expectInput(d, {-0.6f, -0.8f});
    d.seconds(0.5);  // 0.6 s
    expectInput(d, {-0.6f, 0.8f});
    d.driver->switchDirection();  // a switch is running: nothing
    EXPECT_TRUE(d.driver->move90);
    d.seconds(1.0);  // 1.6 s
    expectInput(d, {0.6f, 0.8f});
    EXPECT_FALSE(d.driver->switchDirec);
    d.seconds(3.8);  // 5.4 s
    d.driver->switchDirection();  // still blocked
    EXPECT_FALSE(d.driver->switchDirec);
    d.seconds(0.2);  // 5.6 s
    d.driver->switchDirection();
    EXPECT_TRUE(d.driver->switchDirec);
}

TEST(EnemyDriver, MirroredPhaseFlipsTheSmallerComponent) {
    struct Case {
        vx::Vec2 offset;  // player's follow point from the enemy's centre
        vx::Vec2 mirrored;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {{{6, 8}, {-0.6f, 0.8f}}, {{8, 6}, {0.8f, -0.6f}}, {{5, 5}, {r, -r}}, {{-8, -6}, {-0.8f, 0.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x * 100 + c.offset.y);
        // Enemy root (0, -5): centre (0, -7.71); the player's root sits 2.71 above its follow point.
        Duel d({c.offset.x, c.offset.y - 5}, {0, -5});
        d.frames(1);
        d.driver->switchDirection();
        d.seconds(0.6);
        expectInput(d, c.mirrored);
    }
}

TEST(EnemyDriver, KeepsTheLastInputOnceThePlayerIsDead) {
    Duel d({0, -5}, {6, -5});
    d.frames(1);
    expectInput(d, {-1, 0});
    d.health("P")->changeHealth(10);
    d.obj("P")->transform().setPosition({20, 10, 0});
    d.frames(3);
    expectInput(d, {-1, 0});
}

TEST(EnemyDriver, DoesNotSteerWithoutTheGuiController) {
    Duel d({0, -5}, {6, -5}, false, false);
    d.frames(3);
    EXPECT_FALSE(d.driver->callStart);
    expectInput(d, {0, 0});
}
