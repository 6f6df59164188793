// Joints: rigid and springy fixed joints, break force, hinge limits, and
// switching joints off and on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/data/scenes.h"
#include "support/physics_probe.h"

using namespace vx;
using vxtest::get;
using vxtest::steps;

namespace {

// B hangs off a static anchor body A by a fixed joint at B's centre (so B
// turns about its centre and the spring acts on B's inertia alone).
std::string weldScene(float frequency, float damping, const char* extra = "") {
    return std::string(R"({"objects": [
      {"name": "A", "components": [{"type": "RigidBody", "bodyType": "Static"}, {"type": "BoxCollider"}]},
      {"name": "B", "transform": {"position": [1.5, 0]},
       "components": [{"type": "RigidBody", "angularDrag": 0}, {"type": "BoxCollider"},
                      {"type": "FixedJoint", "connectedBody": "A", "frequency": )") +
           std::to_string(frequency) + R"(, "dampingRatio": )" + std::to_string(damping) + extra + R"(}]}
    ]})";
}

// Fewer sign changes of the angle means fewer swings.
struct Swing {
    int crossings = 0;
    float maxAngle = 0;
    float firstCrossing = -1, lastCrossing = -1;
};

Swing watchAngle(World& w, RigidBody& b, int stepCount) {
    Swing s;
    float prev = b.rotation();
    for (int i = 1; i <= stepCount; ++i) {
        steps(w, 1);
        float a = b.rotation();
        s.maxAngle = std::max(s.maxAngle, std::fabs(a));
        if ((a > 0) != (prev > 0)) {
            ++s.crossings;
            if (s.firstCrossing < 0) s.firstCrossing = i * 0.02f;
            s.lastCrossing = i * 0.02f;
        }
        prev = a;
    }
    return s;
}

}  // namespace

TEST(PhysicsJoint, RigidFixedJointHoldsTheBodiesTogether) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "A", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
      {"name": "B", "transform": {"position": [1.2, 0.3], "rotation": 20},
       "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 0.4]},
                      {"type": "FixedJoint", "connectedBody": "A"}]}
    ]})"));
    steps(w, 1);
    auto* a = get<RigidBody>(w, "A");
    auto* b = get<RigidBody>(w, "B");
    ASSERT_TRUE(get<FixedJoint>(w, "B")->simulated());
    b->addForce({0, 8}, ForceMode::Impulse);
    a->addTorque(3, ForceMode::Impulse);
    for (int i = 0; i < 100; ++i) {
        steps(w, 1);
        Vec2 d = b->position() - a->position();
        ASSERT_NEAR(d.length(), std::sqrt(1.2f * 1.2f + 0.3f * 0.3f), 0.02f) << "step " << i;
        ASSERT_NEAR(wrapAngle(b->rotation() - a->rotation()), 20, 1.0f) << "step " << i;
    }
    // The pair really moved and turned: the joint held it through that.
    EXPECT_GT(std::fabs(wrapAngle(a->rotation())), 30);
}

TEST(PhysicsJoint, SpringyFixedJointSwingsAtItsFrequency) {
    struct Case {
        float frequency, damping;
        int minCrossings, maxCrossings;
    };
    // Undamped 2 Hz: four half-swings a second. Critically damped: no swing back.
    const Case cases[] = {{2, 0, 7, 9}, {2, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damping);
        World w;
        w.service<Physics>().setGravity({0, 0});
        ASSERT_TRUE(vx::loadSceneFromString(w, weldScene(c.frequency, c.damping)));
        steps(w, 1);
        auto* b = get<RigidBody>(w, "B");
        b->setAngularVelocity(360);
        Swing s = watchAngle(w, *b, 100);  // two seconds
        EXPECT_GE(s.crossings, c.minCrossings);
        EXPECT_LE(s.crossings, c.maxCrossings);
        EXPECT_GT(s.maxAngle, 5);
        if (c.damping == 0) {
            // Half a period between crossings: 0.25 s at 2 Hz.
            EXPECT_NEAR((s.lastCrossing - s.firstCrossing) / (s.crossings - 1), 0.25f, 0.03f);
        }
        // Only the angle is springy: the anchor point stays put.
        EXPECT_NEAR(b->position().x, 1.5f, 0.01f);
        EXPECT_NEAR(b->position().y, 0, 0.01f);
    }
}

TEST(PhysicsJoint, BreakForceDropsTheJointAndDestroysItsComponent) {
    struct Case {
        float impulse;
        bool breaks;
    };
    // An impulse of 2 on 1 kg stopped within one step: about 2 / 0.02 = 100 N.
    const Case cases[] = {{0.5f, false}, {2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.impulse);
        World w;
        w.service<Physics>().setGravity({0, 0});
        ASSERT_TRUE(vx::loadSceneFromString(w, weldScene(0, 0, R"(, "breakForce": 60)")));
        steps(w, 1);
        auto* probe = vxtest::probe(w, "B");
        auto* b = get<RigidBody>(w, "B");
        b->addForce({c.impulse, 0}, ForceMode::Impulse);
        steps(w, 1);
        EXPECT_EQ(probe->count("break"), c.breaks ? 1 : 0);
        if (c.breaks) {
            EXPECT_GT(probe->breakForce, 60);
            EXPECT_FALSE(get<FixedJoint>(w, "B")) << "the joint component is gone after the frame";
            // The breaking step's push went into the joint; B is free now.
            b->setVelocity({1, 0});
            steps(w, 10);
            EXPECT_NEAR(b->position().x, 1.7f, 0.01f);
        } else {
            ASSERT_TRUE(get<FixedJoint>(w, "B"));
            EXPECT_TRUE(get<FixedJoint>(w, "B")->simulated());
            steps(w, 10);
            EXPECT_NEAR(b->position().x, 1.5f, 0.01f);
        }
    }
}

TEST(PhysicsJoint, HingeLimitsStopTheTurn) {
    struct Case {
        const char* name;
        bool limits;
        float torque;
        float expectedAngle;  // NaN: beyond both limits
    };
    const Case cases[] = {
        {"turning B clockwise stops at the upper limit", true, -5, 43},
        {"turning B anticlockwise stops at the lower limit", true, 5, -10},
        {"without limits it turns on", false, -5, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.service<Physics>().setGravity({0, 0});
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
          {"name": "Thigh", "components": [{"type": "RigidBody", "bodyType": "Static"},
                                           {"type": "BoxCollider", "size": [0.3, 1]}]},
          {"name": "Shin", "transform": {"position": [0, -1]},
           "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.3, 1]}]}
        ]})"));
        // Set up the way game code does: add, then configure.
        auto* hinge = w.find("Shin")->addComponent<HingeJoint>();
        hinge->setConnectedBody(get<RigidBody>(w, "Thigh"));
        hinge->setAnchor({0, 0.5f});
        hinge->setLimits(-10, 43);
        hinge->setUseLimits(c.limits);
        auto* shin = get<RigidBody>(w, "Shin");
        for (int i = 0; i < 100; ++i) {
            shin->addTorque(c.torque);
            steps(w, 1);
        }
        // The joint angle is the thigh's turn relative to the shin.
        EXPECT_NEAR(wrapAngle(hinge->jointAngle() + shin->rotation()), 0, 0.5f);
        if (std::isnan(c.expectedAngle)) {
            EXPECT_GT(std::fabs(hinge->jointAngle()), 90);
        } else {
            EXPECT_NEAR(hinge->jointAngle(), c.expectedAngle, 1.5f);
        }
        // The knee stays where it was.
        Vec2 knee = w.find("Shin")->transform().transformPoint({0, 0.5f});
        EXPECT_NEAR(knee.x, 0, 0.02f);
        EXPECT_NEAR(knee.y, -0.5f, 0.02f);
    }
}

TEST(PhysicsJoint, SwitchedOffJointPullsBackToItsRestPoseWhenSwitchedOn) {
    World w;
    w.service<Physics>().setGravity({0, 0});
    ASSERT_TRUE(vx::loadSceneFromString(w, weldScene(8, 1)));
    steps(w, 1);
    auto* joint = get<FixedJoint>(w, "B");
    auto* b = get<RigidBody>(w, "B");
    joint->setEnabled(false);
    EXPECT_FALSE(joint->simulated());
    b->setVelocity({0, 5});
    b->setAngularVelocity(90);
    steps(w, 10);
    EXPECT_GT(b->position().y, 0.9f);
    b->setVelocity({0, 0});
    b->setAngularVelocity(0);
    joint->setEnabled(true);
    EXPECT_NEAR(joint->frequency(), 8, 0);
    steps(w, 100);
    EXPECT_TRUE(joint->simulated());
    EXPECT_NEAR(b->position().x, 1.5f, 0.02f);
    EXPECT_NEAR(b->position().y, 0, 0.02f);
    EXPECT_NEAR(wrapAngle(b->rotation()), 0, 1);
}
