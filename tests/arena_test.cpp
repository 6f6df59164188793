// Arena pieces beyond the fixed hazards: things that move along a path (saw
// blades, spike bars, platforms), platforms that carry the fighters, a stage
// with weaker gravity, a crate that hurts when it flies, and fighters that
// start with a weapon in hand. Each seen in a small scene of its own.
#include <gtest/gtest.h>

#include "support/match_start.h"

#include <cmath>
#include <string>
#include <vector>

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/SetupScript.h"
#include "fighter/StageGravity.h"
#include "fx/SkillTextManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "support/scratch.h"
#include "weapons/KnockCrate.h"
#include "weapons/PathMover.h"
#include "weapons/PickUpWeapon.h"
#include "weapons/StartingWeapon.h"
#include "weapons/StickWeaponScript.h"

using namespace vx;

namespace {

Vec2 position2(const GameObject& o) { return o.transform().position().xy(); }

const char* kFloor = R"({"name": "Floor", "tag": "platform", "layer": "Platform", "transform": {"position": [0, -14]},
   "components": [{"type": "BoxCollider", "size": [80, 4]}]})";

std::string scene(const std::vector<std::string>& objects) {
    std::string s = R"({"objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
    return s + "]}";
}

// A fighter that stands still: no steering, no automatic swings.
std::string idleFighter(const char* tmpl, const char* name, float x, float y, const std::string& extra = "") {
    return std::string(R"({"template": ")") + tmpl + R"(", "name": ")" + name + R"(", "transform": {"position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(]}, "overrides": {":SetupScript.autoAttack": false)" +
           extra + "}}";
}

class TextRecorder : public SkillTextManager {
public:
    std::vector<std::string> shown;
    void playEffect(Vec3, const std::string& text, Color) override { shown.push_back(text); }
};

}  // namespace

// The path starts where the object is placed; waypoints are offsets from it.
// Ping-pong runs back through them, a loop closes back to the start, and a
// path with nowhere to go holds still.
TEST(PathMover, FollowsItsWaypointsAtItsSpeedAndTurnsOrLoopsAtTheEnd) {
    struct Case {
        const char* name;
        const char* waypoints;
        bool pingPong;
        float speed;
        std::vector<std::pair<float, Vec2>> at;  // seconds -> offset from the start
    };
    const std::vector<Case> cases = {
        {"ping-pong on a line", "[[10, 0]]", true, 5, {{1, {5, 0}}, {2, {10, 0}}, {3, {5, 0}}, {4.4f, {2, 0}}}},
        {"ping-pong through a corner", "[[6, 0], [6, 8]]", true, 4, {{1.5f, {6, 0}}, {3, {6, 6}}, {4, {6, 6}}, {5, {6, 2}}}},
        // 10 + 5 + the 11.18 back to the start, once round in 26.18 units.
        {"loop round a triangle", "[[10, 0], [10, 5]]", false, 5, {{3, {10, 5}}, {4, {5.528f, 2.764f}}, {6, {3.82f, 0}}}},
        {"all points at the start", "[[0, 0], [0, 0]]", true, 5, {{1, {0, 0}}}},
        {"no waypoints", "[]", false, 5, {{1, {0, 0}}}},
        {"no speed", "[[10, 0]]", true, 0, {{1, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(loadSceneFromString(w, scene({std::string(R"({"name": "Mover", "transform": {"position": [-3, 2]},
          "components": [{"type": "RigidBody", "bodyType": "Kinematic"}, {"type": "CircleCollider", "radius": 0.5},
            {"type": "PathMover", "waypoints": )") + c.waypoints + R"(, "speed": )" + std::to_string(c.speed) +
                                                  R"(, "pingPong": )" + (c.pingPong ? "true" : "false") + "}]}"})));
        GameObject* mover = w.find("Mover");
        double t = 0;
        for (const auto& [seconds, offset] : c.at) {
            while (t < seconds - 1e-6) {
                w.advanceFrames(1, 0.02f);
                t += 0.02;
            }
            const Vec2 p = position2(*mover);
            EXPECT_NEAR(p.x, -3 + offset.x, 0.15f) << "at " << seconds << " s";
            EXPECT_NEAR(p.y, 2 + offset.y, 0.15f) << "at " << seconds << " s";
        }
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// The moving saw sweeps along the floor into a fighter standing in its path:
// the fighter is hurt by it as by a fixed blade, and the blade keeps going.
TEST(MovingSaw, SweepsIntoAFighterStandingInItsPathAndHurtsIt) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(loadSceneFromString(
        w, scene({kFloor, R"({"name": "GUIManager", "components": [{"type": "GUIManager"}]})",
                  idleFighter("Fighter/Player", "P", 6, -8, R"(, ":HealthScript.health": 100)"),
                  R"({"template": "Arena/MovingSaw", "name": "Saw", "transform": {"position": [-14, -10]},
                      "overrides": {":PathMover.waypoints": [[30, 0]], ":PathMover.speed": 6}})"})));
    fightertest::startFight(w);
    auto* health = w.find("P")->getComponent<HealthScript>();
    GameObject* saw = w.find("Saw");
    const float startAngle = saw->getComponent<RigidBody>()->rotation();
    w.advanceFrames(60 * 4, 1.0f / 60);
    EXPECT_GT(health->dame, 0) << "the blade reached the fighter and cut it";
    EXPECT_GT(position2(*saw).x, 6) << "the blade went on past the fighter's start";
    EXPECT_NEAR(saw->getComponent<RigidBody>()->rotation() - startAngle, -360 * 4, 20) << "the blade spins as it goes";
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A fighter standing on a platform that shuttles sideways rides along with it
// and stays on it; one standing on the fixed floor beside it stays put.
TEST(MovingPlatform, CarriesTheFighterStandingOnIt) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(loadSceneFromString(
        w, scene({kFloor, R"({"name": "GUIManager", "components": [{"type": "GUIManager"}]})",
                  R"({"template": "Arena/MovingPlatform", "name": "Lift", "transform": {"position": [-10, -6]},
                      "overrides": {":PathMover.waypoints": [[16, 0]], ":PathMover.speed": 3,
                                    ":BoxCollider.size": [10, 1]}})",
                  idleFighter("Fighter/Player", "Rider", -10, -1.3f), idleFighter("Fighter/Player", "Still", 14, -8)})));
    fightertest::startFight(w);
    GameObject* lift = w.find("Lift");
    GameObject* rider = w.find("Rider");
    GameObject* still = w.find("Still");
    w.advanceFrames(60, 1.0f / 60);  // settle on the slab
    const float riderX = position2(*rider).x, liftX = position2(*lift).x, stillX = position2(*still).x;
    w.advanceFrames(60 * 4, 1.0f / 60);
    const float lifted = position2(*lift).x - liftX;
    ASSERT_GT(lifted, 10) << "the platform moved";
    EXPECT_NEAR(position2(*rider).x - riderX, lifted, 0.25f * lifted) << "the rider moved with it";
    EXPECT_NEAR(position2(*rider).x, position2(*lift).x, 4) << "still on the slab";
    EXPECT_GT(position2(*rider).y, position2(*lift).y) << "on top of it, not fallen through";
    EXPECT_NEAR(position2(*still).x, stillX, 1.5f) << "nothing moves a fighter off the platform";
    EXPECT_EQ(lift->tag(), "platform");
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The stage's scale multiplies the gravity each fighter sets on its bodies, on
// both sides of the gravity line (the core's doubled, pulled up above y = 0),
// also after the fighter crosses the line.
TEST(StageGravity, ScalesEveryFightersGravityOnBothSidesOfTheLine) {
    struct Case {
        const char* name;
        const char* stage;  // extra scene object, "" for none
        float scale;
    };
    const Case cases[] = {
        {"no stage setting", "", 1},
        {"the low-gravity stage", R"(, {"template": "Arena/LowGravity"})", 0.4f},
        {"a negative scale counts as normal", R"(, {"name": "G", "components": [{"type": "StageGravity", "scale": -2}]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(loadSceneFromString(w, std::string(R"({"objects": [{"name": "GUIManager", "components": [{"type": "GUIManager"}]}, )") +
                                               idleFighter("Fighter/Player", "Low", 0, -6) + ", " +
                                               idleFighter("Fighter/Enemy", "High", 10, 6) + c.stage + "]}"));
        fightertest::startFight(w);
        w.advanceFrames(2);
        for (const char* name : {"Low", "High"}) {
            SCOPED_TRACE(name);
            auto* m = w.find(name)->getComponent<MovementScript>();
            const float side = std::string(name) == "Low" ? 1 : -1;
            EXPECT_FLOAT_EQ(m->rigi2d->gravityScale(), side * 2 * c.scale) << "the core";
            EXPECT_FLOAT_EQ(m->rigi2dAll.back()->gravityScale(), side * c.scale) << "a limb";
        }
        // Over the line: the low fighter is now pulled up, still scaled.
        auto* low = w.find("Low")->getComponent<MovementScript>();
        for (auto& r : low->rigi2dAll) r->setPosition(r->position() + Vec2{0, 10});
        w.advanceFrames(2);
        EXPECT_FLOAT_EQ(low->rigi2d->gravityScale(), -2 * c.scale);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// A crate thrown at a fighter hurts the part it strikes, with the hazard's hit
// and the crate's own text; the same crate pushed slowly against the fighter
// does nothing but push.
TEST(Crate, HurtsWhenItFliesIntoAFighterAndOnlyPushesWhenSlow) {
    struct Case {
        float speed;
        bool hurts;
    };
    for (const Case c : {Case{16, true}, Case{3, false}}) {
        SCOPED_TRACE(c.speed);
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(loadSceneFromString(
            w, scene({kFloor, R"({"name": "GUI", "components": [{"type": "GUIManager"}]})",
                      idleFighter("Fighter/Enemy", "E", 4, -8, R"(, ":HealthScript.health": 100)"),
                      R"({"template": "Arena/Crate", "name": "Crate", "transform": {"position": [-4, -8]},
                          "overrides": {":RigidBody.gravityScale": 0}})"})));
        auto* texts = w.find("GUI")->addComponent<TextRecorder>();
        SkillTextManager::setInstance(w, texts);
        fightertest::startFight(w);
        GameObject* crate = w.find("Crate");
        auto* health = w.find("E")->getComponent<HealthScript>();
        EXPECT_EQ(crate->tag(), "Crate");
        crate->getComponent<RigidBody>()->setVelocity({c.speed, 0});
        bool taggedAsHazard = false;
        for (int frame = 0; frame < 90 && health->dame == 0; ++frame) {
            w.advanceFrames(1, 1.0f / 60);
            taggedAsHazard |= crate->tag() == "SPIKES";
        }
        if (c.hurts) {
            EXPECT_TRUE(taggedAsHazard);
            EXPECT_GT(health->dame, 0);
            ASSERT_FALSE(texts->shown.empty());
            EXPECT_NE(texts->shown.back().find("CRATE"), std::string::npos) << texts->shown.back();
        } else {
            EXPECT_FALSE(taggedAsHazard);
            EXPECT_EQ(health->dame, 0);
            EXPECT_TRUE(texts->shown.empty());
        }
        // Either way it is back to a harmless crate once it has slowed down.
        crate->getComponent<RigidBody>()->setVelocity({0, 0});
        w.advanceFrames(2, 1.0f / 60);
        EXPECT_EQ(crate->tag(), "Crate");
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// The armed kinds come into the fight with their weapon held in the chosen
// hand, taken as a pick-up takes it (a level can arm any kind); a fighter
// with no weapon set makes none.
TEST(StartingWeapon, PutsTheWeaponInTheChosenHandAtTheStart) {
    struct Case {
        const char* tmpl;
        const char* overrides;
        const char* weapon;  // the held weapon's name, "" for none
        bool left;
    };
    const Case cases[] = {
        {"Fighter/EnemyArmed", "", "Sword", false},
        {"Fighter/EnemyBoss", "", "Axe", false},
        {"Fighter/EnemyQuick", R"(, ":StartingWeapon.weapon": "Weapons/Dagger", ":StartingWeapon.leftHand": true)", "Dagger", true},
        {"Fighter/EnemyBrute", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(loadSceneFromString(w, scene({kFloor, R"({"name": "GUIManager", "components": [{"type": "GUIManager"}]})",
                                                  idleFighter(c.tmpl, "E", 0, -8, c.overrides)})));
        fightertest::startFight(w);
        w.advanceFrames(3);
        std::vector<StickWeaponScript*> weapons = w.findObjectsOfType<StickWeaponScript>();
        if (!*c.weapon) {
            EXPECT_TRUE(weapons.empty());
            continue;
        }
        ASSERT_EQ(weapons.size(), 1u);
        StickWeaponScript* held = weapons.front();
        EXPECT_EQ(held->gameObject().name(), c.weapon);
        EXPECT_TRUE(held->used);
        EXPECT_FALSE(held->ofPlayer);
        PickUpWeapon* hand = held->pickUp.get();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->isLeft, c.left);
        EXPECT_TRUE(hand->picked);
        EXPECT_EQ(held->gameObject().parentObject(), &hand->gameObject());
        EXPECT_EQ(w.find("E")->getComponent<StartingWeapon>()->held, true);
        // It stays in hand while the fighter stands about.
        w.advanceFrames(120);
        EXPECT_EQ(held->gameObject().parentObject(), &hand->gameObject());
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// A weapon template that does not exist is a load error naming it, not a
// silently unarmed enemy.
TEST(StartingWeapon, AMissingWeaponTemplateIsAnErrorAndArmsNobody) {
    World w;
    vxtest::LogCapture log;
    loadSceneFromString(w, scene({R"({"name": "GUIManager", "components": [{"type": "GUIManager"}]})",
                                  idleFighter("Fighter/EnemyQuick", "E", 0, -8, R"(, ":StartingWeapon.weapon": "Weapons/NoSuch")")}));
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors.front().find("NoSuch"), std::string::npos) << log.errors.front();
    w.advanceFrames(3);
    EXPECT_TRUE(w.findObjectsOfType<StickWeaponScript>().empty());
}
