// Contacts: layer and pair switches, triggers, contact points, callbacks that
// change the world, and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/data/scenes.h"
#include "support/scratch.h"
#include "support/physics_probe.h"

using namespace vx;
using vxtest::get;
using vxtest::PhysicsProbe;
using vxtest::steps;

namespace {

// A 1x1 box on layer Player1 dropped from just above a floor on layer
// Platform whose top is at y = 0.
const char* kDrop = R"({"objects": [
  {"name": "Floor", "layer": "Platform", "transform": {"position": [0, -0.5]},
   "components": [{"type": "BoxCollider", "size": [10, 1]}]},
  {"name": "Box", "layer": "Player1", "transform": {"position": [0, 1.5]},
   "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}
]})";

}  // namespace

// Four cases cross two switches with two moments. The box's underside starts 1 unit above the
// floor, so at 9.81 units/s² it lands after about 0.45 s, or 23 steps of 0.02 s. Switching off
// before the first step therefore precedes any touch.
TEST(PhysicsContacts, SwitchedOffPairsPassThroughEachOther) {
    struct Case {
        const char* name;
        bool layerSwitch;  // else the collider pair
        bool afterTouching;
    };
    const Case cases[] = {
        {"layer pair before the touch", true, false},
        {"layer pair while resting on the floor", true, true},
        {"collider pair before the touch", false, false},
        {"collider pair while resting on the floor", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(vx::loadSceneFromString(w, kDrop));
        Physics& physics = w.service<Physics>();
        auto* probe = vxtest::probe(w, "Box");
        // Both branches set the pair in one order and read it back in the other, so a switch that
        // stored only (first, second) would fail here.
        auto switchOff = [&] {
            if (c.layerSwitch) {
                int player = w.layers().nameToLayer("Player1"), platform = w.layers().nameToLayer("Platform");
                physics.ignoreLayerCollision(player, platform);
                EXPECT_TRUE(physics.getIgnoreLayerCollision(platform, player));
            } else {
                physics.ignoreCollision(*get<BoxCollider>(w, "Box"), *get<BoxCollider>(w, "Floor"));
                EXPECT_TRUE(physics.getIgnoreCollision(*get<BoxCollider>(w, "Floor"), *get<BoxCollider>(w, "Box")));
            }
        };
        if (c.afterTouching) {
            // 100 steps are 2 s, enough to land and settle with the centre half a box height above
            // the floor. The single enter proves there is a live contact for the switch to end.
            steps(w, 100);
            ASSERT_NEAR(get<RigidBody>(w, "Box")->position().y, 0.5f, 0.02f);
            ASSERT_EQ(probe->count("enter Floor"), 1);
            switchOff();
        } else {
            switchOff();
        }
        // One second of free fall covers about 4.9 units. From rest at 0.5 the box ends near -4.4,
        // and from 1.5 near -3.4, so both clear the -2 limit, while a box still held by the floor
        // would stay at 0.5.
        steps(w, 50);
        EXPECT_LT(get<RigidBody>(w, "Box")->position().y, -2);
        // Switching off a touching pair must still deliver its exit, or listeners would believe
        // the touch goes on. A pair that never touched reports neither event.
        EXPECT_EQ(probe->count("exit Floor"), c.afterTouching ? 1 : 0);
        EXPECT_EQ(probe->count("enter Floor"), c.afterTouching ? 1 : 0);
    }
}

// The box ends up passing through the floor: its old layer collides with Platform again, but it
// has moved to a layer that does not. This checks that the filter follows an object's current
// layer and not the one it was created with.
TEST(PhysicsContacts, LayerSwitchBackOnCollidesAgain) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kDrop));
    Physics& physics = w.service<Physics>();
    int player = w.layers().nameToLayer("Player1"), platform = w.layers().nameToLayer("Platform");
    physics.ignoreLayerCollision(player, platform);
    steps(w, 12);  // falling, about to reach the floor
    // With false as the third argument the pair collides again. From here Player1 would be stopped
    // by the floor, so only the Enemy1 switch below can let the box through.
    physics.ignoreLayerCollision(player, platform, false);
    w.find("Box")->setLayer(w.layers().nameToLayer("Enemy1"));
    physics.ignoreLayerCollision(w.layers().nameToLayer("Enemy1"), platform);
    steps(w, 50);
    EXPECT_LT(get<RigidBody>(w, "Box")->position().y, -2) << "the layer change re-filtered the box";
}

TEST(PhysicsContacts, TriggerReportsEnterStayEveryStepAndExit) {
    struct Case {
        const char* name;
        // A JSON fragment pasted into the ball's RigidBody entry. The dynamic case needs gravity
        // scale 0 so that it keeps the same constant speed as the kinematic ones, and one expected
        // overlap time serves all cases.
        const char* ballBody;
        bool zoneIsTrigger;  // else the ball is
    };
    // Box2D makes no contacts between two bodies that are not dynamic; the
    // kinematic cases are found by the service itself.
    const Case cases[] = {
        {"dynamic ball, trigger zone", R"("gravityScale": 0)", true},
        {"kinematic ball, trigger zone", R"("bodyType": "Kinematic")", true},
        {"kinematic trigger ball through a solid static block", R"("bodyType": "Kinematic")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Exactly one of the two colliders is a trigger in each case, and both objects must still
        // receive the trigger events.
        std::string zoneTrigger = c.zoneIsTrigger ? "true" : "false", ballTrigger = c.zoneIsTrigger ? "false" : "true";
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
          {"name": "Zone", "transform": {"position": [0, 0]},
           "components": [{"type": "BoxCollider", "size": [4, 1], "isTrigger": )" + zoneTrigger + R"(}]},
          {"name": "Ball", "transform": {"position": [0, 2]},
           "components": [{"type": "RigidBody", )" + c.ballBody + R"(},
                          {"type": "CircleCollider", "radius": 0.25, "isTrigger": )" + ballTrigger + R"(}]}
        ]})"));
        auto* ball = vxtest::probe(w, "Ball");
        auto* zone = vxtest::probe(w, "Zone");
        get<RigidBody>(w, "Ball")->setVelocity({0, -2});
        int enterStep = -1, exitStep = -1;
        for (int i = 0; i < 150; ++i) {
            // Stepping one at a time lets the loop index stand for the step on which an event
            // first shows up. -1 means not seen yet, so later steps do not overwrite the first
            // sighting.
            steps(w, 1);
            if (enterStep < 0 && ball->count("tenter Zone")) enterStep = i;
            if (exitStep < 0 && ball->count("texit Zone")) exitStep = i;
        }
        // About 1.5 units of overlap at 2 units/s.
        EXPECT_NEAR(exitStep - enterStep, 38, 2);
        EXPECT_EQ(ball->count("tenter Zone"), 1);
        EXPECT_EQ(ball->count("texit Zone"), 1);
        EXPECT_EQ(zone->count("tenter Ball"), 1);
        EXPECT_EQ(zone->count("texit Ball"), 1);
        // Stay on every step of the overlap except the step of the enter.
        EXPECT_EQ(ball->count("tstay Zone"), exitStep - enterStep - 1);
        EXPECT_EQ(zone->count("tstay Ball"), ball->count("tstay Zone"));
        // front() and back() on an empty vector are undefined, so the test must stop here if
        // nothing was recorded.
        ASSERT_FALSE(ball->events.empty());
        // With one enter, one exit and the stays in between, checking both ends of the log fixes
        // the order: no stay may come before the enter or after the exit.
        EXPECT_EQ(ball->events.front(), "tenter Zone");
        EXPECT_EQ(ball->events.back(), "texit Zone");
        // Triggers do not push.
        EXPECT_NEAR(get<RigidBody>(w, "Ball")->velocity().y, -2, 1e-5f);
        // A trigger overlap must reach the trigger callbacks only, not the ones for solid
        // contacts.
        EXPECT_EQ(ball->count("enter Zone"), 0);
    }
}

TEST(PhysicsContacts, ContactPointsLieOnTheTouchingFaces) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -0.5]},
       "components": [{"type": "BoxCollider", "size": [10, 1]}]},
      {"name": "Body", "transform": {"position": [2, 3]},
       "components": [{"type": "RigidBody"}],
       "children": [{"name": "Foot", "transform": {"position": [0, -0.5]},
                     "components": [{"type": "BoxCollider", "size": [1, 0.2]}]}]}
    ]})"));
    auto* body = vxtest::probe(w, "Body");
    auto* foot = vxtest::probe(w, "Body/Foot");
    auto* floor = vxtest::probe(w, "Floor");
    // The fall takes about 0.7 s, or 35 steps. The remaining 65 or so are spent resting, which is
    // where the stay events checked at the end come from.
    steps(w, 100);
    // The foot's collider belongs to the body above it: both hear of the touch.
    ASSERT_EQ(foot->count("enter Floor"), 1);
    ASSERT_EQ(body->count("enter Floor"), 1);
    // The floor's event carries the name of the object holding the collider, Foot, although the
    // rigid body belongs to its parent.
    ASSERT_EQ(floor->count("enter Foot"), 1);

    const Collision& hit = foot->enters[0];
    // In the foot's record, collider is the far side and otherCollider is the foot's own. Code
    // that swaps the two would act on itself.
    EXPECT_EQ(hit.collider, get<BoxCollider>(w, "Floor"));
    EXPECT_EQ(hit.otherCollider, get<BoxCollider>(w, "Body/Foot"));
    EXPECT_EQ(hit.gameObject, w.find("Floor"));
    // The floor has a collider but no RigidBody component, so callbacks must expect null here when
    // they hit plain scenery.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Falling 2.4 m: about 6.9 m/s at impact; the floor comes up relative to us.
    EXPECT_GT(hit.relativeVelocity.y, 6);
    // A box lying flat on a box touches at two points, the foot's lower corners at x = 1.5 and x =
    // 2.5. Both are 0.5 from the body's x of 2, which the loop checks without relying on their
    // order.
    ASSERT_EQ(hit.contacts.size(), 2u);
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.03f);
        EXPECT_NEAR(std::fabs(p.point.x - 2), 0.5f, 0.03f);
        EXPECT_NEAR(p.normal.x, 0, 1e-4f);
        EXPECT_NEAR(p.normal.y, 1, 1e-4f) << "points from the floor toward the foot";
    }
    // Seen from the floor, the normal points the other way and the other side has a body.
    EXPECT_NEAR(floor->enters[0].contacts[0].normal.y, -1, 1e-4f);
    // The reported body is the parent's, found from the collider on its child.
    EXPECT_EQ(floor->enters[0].rigidbody, get<RigidBody>(w, "Body"));
    // Resting: stays keep coming with points on the face.
    EXPECT_GT(foot->count("stay Floor"), 10);
    ASSERT_EQ(foot->last.contacts.size(), 2u);
    EXPECT_NEAR(foot->last.contacts[0].point.y, 0, 0.02f);
    // Only an upper bound is checked, since Box2D lets resting shapes overlap by a small amount
    // and the separation can be slightly negative.
    EXPECT_LT(foot->last.contacts[0].separation, 0.02f);
}

// Events of one step are handed out one after another, so the first callback changes the world
// while those of the other boxes are still pending. Each case checks that delivery copes with
// objects that have just gone.
TEST(PhysicsContacts, CallbacksMayDestroyOrDeactivateEitherSide) {
    struct Case {
        const char* name;
        bool self;
        bool destroy;  // else deactivate
    };
    const Case cases[] = {
        {"destroy itself", true, true},
        {"deactivate itself", true, false},
        {"destroy the other", false, true},
        {"deactivate the other", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Three boxes land on the floor in the same step; each acts on enter.
        std::string scene = R"({"objects": [
          {"name": "Floor", "transform": {"position": [0, -0.5]},
           "components": [{"type": "BoxCollider", "size": [20, 1]}]})";
        // The boxes stand at x = -2, 0 and 2, a clear unit apart, so the floor is the only thing
        // they land on. The Nose gives each body a second collider on a child object, which must
        // leave along with the body.
        for (int i = 0; i < 3; ++i)
            scene += R"(, {"name": "Box)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                     std::to_string(i * 2 - 2) + R"(, 1]}, "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}],
                     "children": [{"name": "Nose", "transform": {"position": [0, 0.5]},
                                   "components": [{"type": "CircleCollider", "radius": 0.2}]}]})";
        scene += "]}";
        ASSERT_TRUE(vx::loadSceneFromString(w, scene));
        std::vector<PhysicsProbe*> probes;
        for (int i = 0; i < 3; ++i) probes.push_back(vxtest::probe(w, ("Box" + std::to_string(i)).c_str()));
        auto* floor = vxtest::probe(w, "Floor");
        for (PhysicsProbe* p : probes)
            p->onEnter = [&c](PhysicsProbe& self, GameObject& other) {
                GameObject* target = c.self ? &self.gameObject() : &other;
                // The callback goes on using its own object after this call, so a destroyed object
                // has to stay usable until the callback returns.
                if (c.destroy) self.world().destroy(target);
                else target->setActive(false);
                // Forces and switches inside a callback are fine too.
                if (auto* rb = self.gameObject().getComponent<RigidBody>()) rb->addForce({0, 1});
                self.world().service<Physics>().ignoreLayerCollision(0, 5);
            };
        steps(w, 60);
        if (c.self) {
            for (int i = 0; i < 3; ++i) {
                // find returns null for a destroyed object but still finds a deactivated one,
                // which is why the two cases are told apart this way.
                GameObject* box = w.find(("Box" + std::to_string(i)).c_str());
                if (c.destroy) {
                    EXPECT_EQ(box, nullptr);
                } else {
                    EXPECT_TRUE(box && !box->activeInHierarchy());
                }
            }
            // The floor must hear of all three landings even though each box removes itself in its
            // own callback for the same touch.
            EXPECT_EQ(floor->count("enter Box0") + floor->count("enter Box1") + floor->count("enter Box2"), 3);
            // Deactivated boxes leave the world: the floor hears them go.
            if (!c.destroy) {
                EXPECT_EQ(floor->count("exit Box0") + floor->count("exit Box1") + floor->count("exit Box2"), 3);
            }
            // The floor is still active but has no RigidBody, so it does not add to this count.
            EXPECT_EQ(w.service<Physics>().bodyCount(), 0);
        } else {
            // The first box's callback took the floor away; the others' enter
            // was for a floor that had left, or it was not delivered.
            GameObject* f = w.find("Floor");
            if (c.destroy) {
                EXPECT_EQ(f, nullptr);
            } else {
                EXPECT_TRUE(f && !f->activeInHierarchy());
            }
            int enters = 0;
            for (PhysicsProbe* p : probes) enters += p->count("enter Floor");
            // The first callback runs while the floor is still there, so one enter is certain. Two
            // or three are also accepted.
            EXPECT_GE(enters, 1);
            // The boxes land after about 16 steps and have some 44 left to fall again. Being under
            // -1 shows that the floor let go of all of them, including those whose callbacks did
            // not remove it.
            for (int i = 0; i < 3; ++i) EXPECT_LT(get<RigidBody>(w, ("Box" + std::to_string(i)).c_str())->position().y, -1);
        }
    }
}

TEST(PhysicsContacts, DeactivatedBodyEndsItsContactsAndReturns) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kDrop));
    auto* floor = vxtest::probe(w, "Floor");
    steps(w, 60);
    ASSERT_EQ(floor->count("enter Box"), 1);
    // The count is of touching collider pairs, not of points: a box flat on the floor is one
    // contact.
    EXPECT_EQ(w.service<Physics>().contactCount(), 1);
    w.find("Box")->setActive(false);
    // The exit and the lower contact count are checked after a step has run, not straight after
    // the deactivation.
    steps(w, 1);
    EXPECT_EQ(floor->count("exit Box"), 1);
    EXPECT_EQ(w.service<Physics>().contactCount(), 0);
    w.find("Box")->setActive(true);
    // The box comes back where it was resting, so a few steps are enough for a new touch. The
    // probe keeps its earlier count, hence 2 enters in all.
    steps(w, 3);
    EXPECT_EQ(floor->count("enter Box"), 2);
}

TEST(PhysicsContacts, DebugViewListsCollidersJointsAndContactPoints) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -0.5]}, "components": [{"type": "BoxCollider", "size": [10, 1]}]},
      {"name": "A", "transform": {"position": [0, 0.5]},
       "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
      {"name": "B", "transform": {"position": [0, 1.5]},
       "components": [{"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5},
                      {"type": "HingeJoint", "connectedBody": "A", "anchor": [0, -0.5]}]}
    ]})"));
    steps(w, 30);
    std::vector<DebugShape> shapes;
    w.service<Physics>().debugShapes(shapes);
    int polygons = 0, circles = 0, segments = 0, points = 0;
    for (const DebugShape& s : shapes) {
        switch (s.kind) {
            case DebugShape::Kind::Polygon:
                ++polygons;
                EXPECT_EQ(s.points.size(), 4u);
                break;
            case DebugShape::Kind::Circle:
                ++circles;
                EXPECT_FLOAT_EQ(s.radius, 0.5f);
                break;
            case DebugShape::Kind::Segment: ++segments; break;
            case DebugShape::Kind::Point: ++points; break;
        }
    }
    // The two polygons are the floor and A, and the circle is B.
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(circles, 1);
    // The joint: body A to anchor to body B, and its anchor; the resting box:
    // two contact points with their normals.
    EXPECT_EQ(segments, 3 + 2);
    // The exact total also shows that the circle resting on A adds no contact point: the joined
    // pair A and B does not count as touching.
    EXPECT_EQ(points, 1 + 2);
}

TEST(PhysicsContacts, SettingsFileGivesGravityAndTheMatrix) {
    vxtest::ScratchDir dir("physics-settings");
    // A name's position in the list is its layer number, so Player1 is 8 and Enemy1 is 9. Pairs
    // may mix names and numbers: ["Enemy1", 0] and ["Enemy1", "Default"] mean the same pair.
    dir.write("physics.json", R"({
      "layers": ["Default", "", "", "", "", "", "", "", "Player1", "Enemy1"],
      "gravity": [0, -20],
      "ignore": [["Player1", "Player1"], ["Enemy1", 0], ["Nobody", "Default"]],
      "collide": [["Enemy1", "Default"]]
    })");
    // The capture has to exist before the World, because the settings are read while the world and
    // its physics service are set up.
    vxtest::LogCapture log;
    {
        World w(dir.assets());
        Physics& p = w.service<Physics>();
        EXPECT_EQ(p.gravity(), Vec2(0, -20));
        EXPECT_TRUE(p.getIgnoreLayerCollision(8, 8));
        EXPECT_FALSE(p.getIgnoreLayerCollision(9, 0)) << "collide comes after ignore";
        // This pair is in neither list, so it shows the default: layers collide unless told
        // otherwise.
        EXPECT_FALSE(p.getIgnoreLayerCollision(8, 9));
        // The file sets neither iteration count, so these are the defaults.
        EXPECT_EQ(p.velocityIterations(), 8);
        EXPECT_EQ(p.positionIterations(), 3);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    // The path points at the third ignore entry, first element. The bad entry is skipped and
    // reported alone, while the valid ones around it still apply.
    EXPECT_NE(log.errors[0].find("/ignore/2/0"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("Nobody"), std::string::npos) << log.errors[0];
}

// The world and the physics service share one reading of the file, so a
// broken file is one error line, and the defaults hold.
TEST(PhysicsContacts, MalformedSettingsFileIsReportedOnce) {
    vxtest::ScratchDir dir("physics-broken");
    // The text breaks off inside the gravity array, after a complete layers list. That list must
    // be dropped too, so Player1 is unknown below: a broken file is not applied in part.
    dir.write("physics.json", R"({"layers": ["Default", "Player1"], "gravity": [0, )");
    vxtest::LogCapture log;
    {
        World w(dir.assets());
        Physics& p = w.service<Physics>();
        EXPECT_EQ(p.gravity(), Vec2(0, -9.81f));
        EXPECT_EQ(w.layers().nameToLayer("Player1"), -1);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("physics.json"), std::string::npos) << log.errors[0];
}
