// The movement controller: the per-frame steering step, the speed ramp, the
// knock-back lock and its release periods, the gravity side rule, blocks, the
// bump impulse, and the player drivers' axes.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter/EnemyMovement.h"
#include "fighter/PlayerMovement.h"
#include "fighter/PlayerNumberTwoMovement.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "support/fighter_rig.h"

using namespace fightertest;
using vx::Vec2;

namespace {

// A main body with the controller, and one further body below it.
struct Mover {
    vx::World world{options()};
    MovementScript* m = nullptr;
    vx::RigidBody* body = nullptr;
    vx::RigidBody* limb = nullptr;

    explicit Mover(float y = -1, float moveSpeed = 10, std::string extra = "", float speedVelocity = 0) {
        BadLogic::of(world).speedVelocity = speedVelocity;
        json scene = json::parse(R"({"objects": [{"name": "F", "transform": {"position": [0, 0]},
          "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.3, 0.3]},
                         {"type": "MovementScript", "rigi2d": "F", "power": 100, "timeLockControl": 0.5}],
          "children": [{"name": "Limb", "transform": {"position": [0, -20]},
            "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]}]}]})");
        scene["objects"][0]["transform"]["position"] = {0, y};
        scene["objects"][0]["components"][2]["moveSpeed"] = moveSpeed;
        if (!extra.empty()) scene["objects"][0]["components"].push_back(json::parse(extra));
        vx::loadSceneFromString(world, scene.dump(), "mover");
        vx::GameObject* f = world.find("F");
        m = f->getComponent<MovementScript>();
        body = f->getComponent<vx::RigidBody>();
        limb = world.find("F/Limb")->getComponent<vx::RigidBody>();
        frames(1);  // start-up
    }
    void frames(int n) { world.advanceFrames(n, 0.02f); }
};

}  // namespace

TEST(MovementStep, SteeringTurnsAndPushesTheMainBody) {
    struct Case {
        const char* name;
        float h, v;
        float degreesPerSecond;
        float signX, signY;
    };
    const Case cases[] = {
        {"neutral", 0, 0, 0, 0, 0},
        {"right", 1, 0, 0, 1, 0},
        {"left", -1, 0, 180, -1, 0},
        {"up", 0, 1, 90, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mover f;
        f.m->setHV(c.h, c.v);
        f.frames(10);
        const float r0 = f.body->rotation();
        f.frames(50);  // one second, one physics step per frame
        EXPECT_NEAR(f.body->rotation() - r0, c.degreesPerSecond, 0.5f);
        const Vec2 vel = f.body->velocity();
        if (c.signX == 0) EXPECT_NEAR(vel.x, 0, 1e-4f);
        else EXPECT_GT(vel.x * c.signX, 1.0f);
        if (c.signY == 0) EXPECT_NEAR(vel.y, 0, 1e-4f);
        else EXPECT_GT(vel.y * c.signY, 1.0f);
    }
}

TEST(MovementStep, SpeedCapIsStrictInBothDirectionsAndRangeSuspendsIt) {
    struct Case {
        float vx, h;
        bool pushed;
        bool inranger = false;  // the enemy driver's "within attack range"
    };
    const Case cases[] = {{10, 1, false},   {-10, 1, false},  {10, -1, false},
                          {9.99f, 1, true}, {-9.99f, 1, true}, {0, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx * 100 + c.h + (c.inranger ? 1000 : 0));
        Mover f;
        f.m->setHV(c.h, 0);
        f.m->inranger = c.inranger;
        f.body->setVelocity({c.vx, 0});
        f.frames(1);  // the second ramp step: speedTemp 0.2
        EXPECT_NEAR(f.body->velocity().x, c.pushed ? c.vx + c.h * 0.2f : c.vx, 1e-4f);
    }
}

TEST(MovementStep, RampGrowsPerFrameFromTheGameSpeed) {
    struct Case {
        float setting, moveSpeed;
        int frames;
        float expected;
    };
    // A setting of 0 ramps by 0.1; the ramp may overshoot by one increment.
    const Case cases[] = {{0, 10, 3, 0.3f}, {0.25f, 10, 3, 0.75f}, {0, 0.25f, 6, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Mover f(-1, c.moveSpeed, "", c.setting);
        EXPECT_FLOAT_EQ(f.m->speedVelocity, c.setting == 0 ? 0.1f : c.setting);
        f.frames(c.frames - 1);  // the start-up frame was the first
        EXPECT_NEAR(f.m->speedTemp, c.expected, 1e-5f);
    }
}

TEST(KnockBack, LockEndsAfterTheFirstQuietPeriod) {
    Mover f;
    // Frames of 1/64 s, so the check times fall on frame boundaries.
    auto run = [&](int n) { f.world.advanceFrames(n, 1.0f / 64); };
    // Impulses at 0, 0.3 and 0.6 s: checks at 0.5, 1.0 and 1.5 s; the lock ends at 1.5.
    f.m->add_force({1, 0});
    EXPECT_TRUE(f.m->isAdded);
    EXPECT_EQ(f.m->speedTemp, 0);
    run(19);
    f.m->add_force({1, 0});
    run(19);
    f.m->add_force({1, 0});
    EXPECT_EQ(f.m->countAdd, 3);
    run(56);  // 1.47 s
    EXPECT_TRUE(f.m->isAdded);
    run(3);  // 1.52 s
    EXPECT_FALSE(f.m->isAdded);
    EXPECT_EQ(f.m->countAdd, 0);
    EXPECT_EQ(f.m->countAddLate, 0);

    // A single impulse: released at the first check.
    f.m->add_force({0, 1});
    run(30);
    EXPECT_TRUE(f.m->isAdded);
    run(3);
    EXPECT_FALSE(f.m->isAdded);
}

TEST(KnockBack, CoolDownAppliesOneForceAndDoesNotExtendTheLock) {
    Mover f;
    f.m->add_force({1, 0});
    f.frames(5);
    const float afterFirst = f.body->velocity().x;
    EXPECT_GT(afterFirst, 0);
    f.m->add_force({1, 0});  // 0.1 s later: refused by the cool-down
    EXPECT_EQ(f.m->countAdd, 1);
    f.frames(1);
    EXPECT_NEAR(f.body->velocity().x, afterFirst, 1e-4f);
    // The refused call did not extend the lock: it ends at 0.5 s.
    f.frames(21);
    EXPECT_FALSE(f.m->isAdded);
    // While locked the controller neither steers nor turns.
    f.m->add_force({0, 0});
    f.m->setHV(-1, 0);
    const float rot = f.body->rotation();
    f.frames(10);
    EXPECT_FLOAT_EQ(f.body->rotation(), rot);
}

TEST(KnockBack, KeepsOnlyTheMotionAlongThePush) {
    struct Case {
        Vec2 direction;
        Vec2 velocity;  // of the main body, at once (the force acts in the next step)
    };
    // The main body moves at (4, -3).
    const Case cases[] = {{{1, 0}, {4, 0}}, {{-2, 0}, {-4, 0}}, {{0, 1}, {0, -3}}, {{3, 4}, {4 * 0.6f, -3 * 0.8f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.x * 10 + c.direction.y);
        Mover f;
        f.body->setVelocity({4, -3});
        f.m->add_force(c.direction);
        EXPECT_NEAR(f.body->velocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(f.body->velocity().y, c.velocity.y, 1e-5f);
    }
}

TEST(Gravity, FlipsAtZeroButNotDuringKnockBack) {
    Mover f(-1);
    EXPECT_FLOAT_EQ(f.body->gravityScale(), 2);
    EXPECT_FLOAT_EQ(f.limb->gravityScale(), 1);

    f.body->setPosition({0, 1});
    f.frames(1);
    EXPECT_TRUE(f.m->isUp);
    EXPECT_FLOAT_EQ(f.body->gravityScale(), -2);
    EXPECT_FLOAT_EQ(f.limb->gravityScale(), -1);

    // Crossing back during a knock-back waits for the release, which recomputes.
    f.m->add_force({0, 0});
    f.body->setPosition({0, -1});
    f.frames(10);
    EXPECT_FLOAT_EQ(f.body->gravityScale(), -2);
    f.frames(20);
    EXPECT_FALSE(f.m->isAdded);
    EXPECT_FALSE(f.m->isUp);
    EXPECT_FLOAT_EQ(f.body->gravityScale(), 2);
    EXPECT_FLOAT_EQ(f.limb->gravityScale(), 1);
}

TEST(Gravity, BlockZeroesGravityForHalfARealSecond) {
    Mover f(-1);
    f.m->blocked = true;
    f.frames(1);
    EXPECT_FALSE(f.m->blocked);
    EXPECT_TRUE(f.m->delayBlock);
    EXPECT_EQ(f.body->gravityScale(), 0);
    EXPECT_EQ(f.limb->gravityScale(), 0);
    // Real time: the block ends while the game is frozen.
    f.world.time().setTimeScale(0);
    f.frames(26);
    EXPECT_FALSE(f.m->delayBlock);
    EXPECT_FLOAT_EQ(f.body->gravityScale(), 2);
    EXPECT_FLOAT_EQ(f.limb->gravityScale(), 1);
}

TEST(Bump, SwitchesTheEnemyEvenWhenTheImpulseIsCooling) {
    Mover f(-1, 10, R"({"type": "EnemyMovement", "movement": "F"})");
    auto* enemy = f.world.find("F")->getComponent<EnemyMovement>();
    ASSERT_EQ(f.m->enemyMovemet.get(), enemy);
    enemy->blockSwitch = true;  // the first bump cannot switch
    f.m->add_force_FixAI({-1, 0});
    EXPECT_TRUE(f.m->addForceFixAI);
    EXPECT_FALSE(f.m->isAdded);
    EXPECT_FALSE(enemy->switchDirec);
    f.frames(5);
    const Vec2 vel = f.body->velocity();
    EXPECT_LT(vel.x, 0);
    enemy->blockSwitch = false;
    f.m->add_force_FixAI({-1, 0});  // within the 0.5 s cool-down: no push, but a switch
    EXPECT_TRUE(enemy->switchDirec);
    f.frames(1);
    EXPECT_NEAR(f.body->velocity().x, vel.x, 1e-4f);
    f.frames(20);
    EXPECT_FALSE(f.m->addForceFixAI);
}

TEST(Drivers, CopyTheirOwnAxesAndRegisterThemselves) {
    Mover one(-1, 10, R"({"type": "PlayerMovement", "movement": "F"})");
    Mover two(-1, 10, R"({"type": "PlayerNumberTwoMovement", "movement": "F"})");
    for (Mover* f : {&one, &two}) {
        auto& input = f->world.service<vx::Input>();
        input.setScriptedAxis("Horizontal", 0.5f);
        input.setScriptedAxis("Vertical", -0.25f);
        input.setScriptedAxis("Horizontal2", -1);
        input.setScriptedAxis("Vertical2", 1);
        f->frames(2);
    }
    EXPECT_FLOAT_EQ(one.m->h, 0.5f);
    EXPECT_FLOAT_EQ(one.m->v, -0.25f);
    EXPECT_FLOAT_EQ(two.m->h, -1);
    EXPECT_FLOAT_EQ(two.m->v, 1);
    EXPECT_EQ(PlayerMovement::Instance(one.world), one.world.find("F")->getComponent<PlayerMovement>());
    EXPECT_EQ(PlayerNumberTwoMovement::Instance(two.world), two.world.find("F")->getComponent<PlayerNumberTwoMovement>());
}
