// The shipped content: fighter templates, the arenas and the autoplay bot,
// loaded from the project's own assets.
#include <gtest/gtest.h>

#include "support/match_start.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/match_stats.h"
#include "fighter/FixLegContact.h"
#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/RecoveryScript.h"
#include "fighter/SwapColorOnHit.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "support/scratch.h"
#include "weapons/StickWeaponScript.h"

using namespace vx;

namespace {

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
Vec2 position2(const GameObject& o) { return {o.transform().position().x, o.transform().position().y}; }

// How far apart the two anchors of a joint are in the world.
float anchorGap(const Joint& j) {
    RigidBody* a = j.body();
    RigidBody* b = j.connectedBody();
    if (!a || !b || !j.simulated()) return 0;
    return distance(a->gameObject().transform().transformPoint(j.anchor()),
                    b->gameObject().transform().transformPoint(j.connectedAnchor()));
}

// The body parts every fighter Part finds by name, with the kind each is set up as.
struct NamedPart {
    const char* name;
    const char* tag;  // object tag after set-up; "Attack" = the side's attack tag
};
const std::vector<NamedPart> kParts = {
    {"HeadPlayer", "HEAD"},
    {"1Quad_Nect (1)_2_bot", "BODY"},
    {"2Quad_NECT (2)_1_top", "BODY"},
    {"1Quad_Nect ", "BODY"},
    {"2Quad_Hand_Left", "ARM"},
    {"2Quad_Hand_Right", "ARM"},
    {"2Quad_Hand_Left (1)", "ARM"},
    {"2Quad_Hand_Right(1)", "ARM"},
    {"3Quad_Leg_Left", "LEG"},
    {"3Quad_Leg_Right", "LEG"},
    {"3Quad_Leg_Left (1)", "LEG"},
    {"3Quad_Leg_Right (1)", "LEG"},
    {"Fist_Left", "Attack"},
    {"Fist_Right", "Attack"},
    {"Foot_Left", "Attack"},
    {"Foot_Right", "Attack"},
};

}  // namespace

TEST(Content, FighterVariantsSetUpAndHoldTogetherWhenDropped) {
    struct Case {
        const char* tmpl;
        const char* side;   // root tag and SetupScript side
        const char* layer;  // the parts' physics layer
        const char* zoneTag;
        const char* followPoint;
    };
    const std::vector<Case> table = {
        {"Fighter/Player", "Player", "Player1", "SLOW_PLAYER", "FollowPoint"},
        {"Fighter/Enemy", "Enemy", "Enemy1", "SLOWTRIGGER", "CenterPoint"},
        {"Fighter/EnemyQuick", "Enemy", "Enemy1", "SLOWTRIGGER", "CenterPoint"},
        {"Fighter/EnemyBrute", "Enemy", "Enemy1", "SLOWTRIGGER", "CenterPoint"},
        {"Fighter/EnemyArmed", "Enemy", "Enemy1", "SLOWTRIGGER", "CenterPoint"},
        {"Fighter/EnemyBoss", "Enemy", "Enemy1", "SLOWTRIGGER", "CenterPoint"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.tmpl);
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(vx::loadSceneFromString(w, std::string(R"({"objects": [
          {"name": "Floor", "tag": "platform", "layer": "Platform", "transform": {"position": [0, -14]},
           "components": [{"type": "BoxCollider", "size": [58, 4]}]},
          {"name": "GUIManager", "components": [{"type": "GUIManager"}]},
          {"template": ")") + c.tmpl + R"(", "name": "F", "transform": {"position": [0, -8]}}]})"));
        GameObject* root = w.find("F");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->tag(), c.side);
        ASSERT_NE(root->findChild(c.followPoint), nullptr);
        const int layer = w.layers().nameToLayer(c.layer);
        for (const NamedPart& p : kParts) {
            SCOPED_TRACE(p.name);
            GameObject* part = root->findChild(p.name);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->parentObject(), root) << "every part hangs straight under the root";
            EXPECT_NE(part->getComponent<SwapColorOnHit>(), nullptr);
            EXPECT_EQ(part->layer(), layer);
            std::string tag = p.tag;
            if (tag == "Attack") tag = std::string(c.side) + "Attack";
            EXPECT_EQ(part->tag(), tag);
        }
        EXPECT_EQ(root->findChild("2Quad_NECT (2)_1_top/TriggerZone")->tag(), c.zoneTag);
        // The set-up's own pieces: knee hinges, the leg fixer, the extra colliders.
        EXPECT_NE(root->findChild("3Quad_Leg_Left (1)")->getComponent<HingeJoint>(), nullptr);
        EXPECT_NE(root->findChild("3Quad_Leg_Right (1)")->getComponent<HingeJoint>(), nullptr);
        EXPECT_NE(root->findChild("3Quad_Leg_Left")->getComponent<FixLegContact>(), nullptr);

        float worstGap = 0;
        float farthest = 0;
        for (int frame = 0; frame < 600; ++frame) {  // 10 s
            w.advanceFrames(1);
            for (Joint* j : w.findObjectsOfType<Joint>()) worstGap = std::max(worstGap, anchorGap(*j));
            for (const NamedPart& p : kParts)
                farthest = std::max(farthest, distance(position2(*root), position2(*root->findChild(p.name))));
        }
        EXPECT_EQ(root->getComponent<MovementScript>()->rigi2dAll.size(), 17u) << "the core and 16 parts";
        EXPECT_LT(worstGap, 0.05f) << "a joint came apart";
        EXPECT_LT(farthest, 4.5f) << "a part left the figure (the longest limb chain reaches about 4.2)";
        EXPECT_GT(root->transform().position().y, -12) << "the fighter stays above the floor";
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// At death every part flagged isLeg is flung along its directionLate alone, so
// a template that leaves it out (or points it the wrong way) drops the part
// limp or throws it across the body. Each part is seen in a pair of worlds that
// differ only in that part's push strength: the fighters' momenta then part by
// that part's fling and nothing else, whatever the rest of the ragdoll does.
TEST(Content, DeathFlingsEveryLegFlaggedPartOutwardsAlongItsDirection) {
    const char* const templates[] = {"Fighter/Player", "Fighter/Enemy", "Fighter/EnemyQuick", "Fighter/EnemyBrute"};
    // In mid-air, so that nothing outside the fighter pushes it.
    const auto load = [](World& w, const char* tmpl) {
        const bool loaded = vx::loadSceneFromString(w, std::string(R"({"objects": [
          {"name": "GUIManager", "components": [{"type": "GUIManager"}]},
          {"template": ")") + tmpl + R"(", "name": "F", "transform": {"position": [0, 0]}}]})");
        fightertest::startFight(w);
        return loaded;
    };
    const auto momentum = [](const std::vector<RigidBody*>& bodies) {
        Vec2 sum;
        for (RigidBody* rb : bodies) sum += rb->velocity() * rb->mass();
        return sum;
    };
    for (const char* tmpl : templates) {
        SCOPED_TRACE(tmpl);
        std::vector<std::string> flagged;
        {
            World w;
            vxtest::LogCapture log;
            ASSERT_TRUE(load(w, tmpl));
            w.advanceFrames(1, 0.02f);
            for (SwapColorOnHit* s : w.find("F")->getComponentsInChildren<SwapColorOnHit>())
                if (s->isLeg) flagged.push_back(s->gameObject().name());
        }
        EXPECT_EQ(flagged.size(), 6u) << "the two outer arms, the two thighs and the two shins";

        for (const std::string& name : flagged) {
            SCOPED_TRACE(name);
            struct Side {
                World w;
                SwapColorOnHit* part = nullptr;
                std::vector<RigidBody*> bodies;  // taken now: an enemy's parts leave it at death
            };
            Side flung, still;
            vxtest::LogCapture log;
            for (Side* side : {&flung, &still}) {
                ASSERT_TRUE(load(side->w, tmpl));
                side->w.advanceFrames(1, 0.02f);
                GameObject* root = side->w.find("F");
                side->part = root->findChild(name)->getComponent<SwapColorOnHit>();
                side->bodies = root->getComponentsInChildren<RigidBody>();
            }
            SwapColorOnHit& part = *flung.part;
            const Vec2 dir = part.directionLate;
            ASSERT_GT(std::hypot(dir.x, dir.y), 0.1f) << "no fling direction";
            const float partX = part.gameObject().transform().position().x;
            const float rootX = flung.w.find("F")->transform().position().x;
            EXPECT_GT(dir.x * (partX - rootX), 0) << "flung across the body, not away from it";
            const float power = part.power;
            ASSERT_GT(power, 0);
            still.part->power = 0;

            for (Side* side : {&flung, &still}) side->w.find("F")->getComponent<HealthScript>()->death();
            // The fling comes a few frames after death, once the joints are off;
            // its force acts over the next physics step.
            for (int frame = 0; frame < 30 && !part.death; ++frame)
                for (Side* side : {&flung, &still}) side->w.advanceFrames(1, 0.02f);
            ASSERT_TRUE(part.death) << "the death sequence never reached the fling";
            ASSERT_TRUE(still.part->death);
            for (Side* side : {&flung, &still}) side->w.advanceFrames(1, 0.02f);

            const Vec2 impulse = momentum(flung.bodies) - momentum(still.bodies);
            const Vec2 expected = dir.normalized() * (power * 2 * flung.w.time().fixedDeltaTime());
            EXPECT_NEAR(impulse.x, expected.x, 0.01f * power * 0.04f);
            EXPECT_NEAR(impulse.y, expected.y, 0.01f * power * 0.04f);
            EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        }
    }
}

TEST(Content, DuelRunsThirtySecondsWithoutErrors) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(vx::loadSceneNow(w, "Duel"));
    ASSERT_NE(w.findWithTag("Player"), nullptr);
    ASSERT_EQ(w.findAllWithTag("Enemy").size(), 1u);
    w.advanceSeconds(30);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // The arena holds every part that is still in the scene.
    for (RigidBody* rb : w.findObjectsOfType<RigidBody>()) {
        if (!rb->gameObject().getComponent<Collider>()) continue;  // the bodyless cores fall freely once dead
        Vec2 p = rb->position();
        EXPECT_TRUE(std::abs(p.x) < 25.5f && std::abs(p.y) < 12.5f) << rb->gameObject().name() << " at " << p.x
                                                                     << ", " << p.y;
    }
}

TEST(Content, AutoplayBotSteersThroughTheJoystickAxes) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(vx::loadSceneNow(w, "Duel"));
    auto& bot = w.service<app::AutoplayBot>();
    auto& input = w.service<Input>();
    GameObject* player = w.findWithTag("Player");
    GameObject* enemy = w.findWithTag("Enemy");
    ASSERT_TRUE(player && enemy);
    auto toward = [&] {
        Vec2 d = position2(*enemy) - position2(*player);
        float len = std::hypot(d.x, d.y);
        return Vec2{d.x / len, d.y / len};
    };
    auto dot = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };

    // Far apart: straight at the enemy, through the same axes a person moves.
    w.advanceFrames(1);
    EXPECT_EQ(bot.mode(), app::AutoplayBot::Mode::CloseIn);
    EXPECT_GT(dot(bot.axes(), toward()), 0.99f);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), bot.axes().x);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), bot.axes().y);
    auto* movement = player->getComponent<MovementScript>();
    EXPECT_FLOAT_EQ(movement->h, bot.axes().x) << "the player's driver passes the axes on";
    EXPECT_FLOAT_EQ(movement->v, bot.axes().y);

    // Within reach: around the enemy, mostly sideways (seen on the next frame,
    // before the two touch).
    enemy->transform().setPosition(player->transform().position() + Vec3{2.2f, 0, 0});
    w.advanceFrames(1);
    EXPECT_EQ(bot.mode(), app::AutoplayBot::Mode::Circle);
    EXPECT_LT(std::abs(dot(bot.axes(), toward())), 0.5f);

    // Hurt: away from the enemy.
    player->getComponent<HealthScript>()->changeHealth(1);
    w.advanceFrames(1);
    EXPECT_EQ(bot.mode(), app::AutoplayBot::Mode::BackOff);
    EXPECT_LT(dot(bot.axes(), toward()), -0.8f);

    // No living enemy: hands off the stick.
    enemy->getComponent<HealthScript>()->death();
    w.advanceFrames(1);
    EXPECT_EQ(bot.mode(), app::AutoplayBot::Mode::Idle);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_EQ(input.axis("Vertical"), 0);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// In the versus arena a second bot plays the second player: through its own
// axes, at the fighter flagged as the player; the first bot goes for it.
TEST(Content, SecondPlayerBotSteersTheVersusFighterAtThePlayer) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(vx::loadSceneNow(w, "Versus"));
    auto& one = w.service<app::AutoplayBot>();
    auto& two = w.service<app::SecondPlayerBot>();
    auto& input = w.service<Input>();
    GameObject* player = w.findWithTag("Player");
    GameObject* second = w.find("PlayerTwo");
    ASSERT_TRUE(player && second);
    // The second driver registers itself when it starts, in the first frame.
    w.advanceFrames(2);
    const Vec2 d = position2(*player) - position2(*second);
    const Vec2 toward{d.x / std::hypot(d.x, d.y), d.y / std::hypot(d.x, d.y)};
    EXPECT_EQ(two.mode(), app::AutoplayBot::Mode::CloseIn);
    EXPECT_GT(two.axes().x * toward.x + two.axes().y * toward.y, 0.99f);
    EXPECT_FLOAT_EQ(input.axis("Horizontal2"), two.axes().x);
    EXPECT_FLOAT_EQ(input.axis("Vertical2"), two.axes().y);
    EXPECT_GT(one.axes().x * -toward.x + one.axes().y * -toward.y, 0.99f);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), one.axes().x);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A player who never touches the stick is still a target: every enemy kind,
// from near and far, walks in until its fists reach the player's trigger zone
// and swing (the automatic attacks), comes back into reach again and again,
// and lands damaging hits. An enemy that turns back at a range its arm and
// the zone do not span only touches the player by tumbling into it; one that
// knocks the player down and lies beside it must still get at its chest.
TEST(Content, EveryEnemyKindAttacksAnIdlePlayer) {
    const char* kinds[] = {"Fighter/Enemy", "Fighter/EnemyQuick", "Fighter/EnemyBrute", "Fighter/EnemyArmed",
                           "Fighter/EnemyBoss"};
    const float starts[] = {6, 9, 16};  // the enemy's distance from the player at the start
    for (const char* kind : kinds) for (float start : starts) {
        SCOPED_TRACE(std::string(kind) + " from " + std::to_string(start));
        World w;
        vxtest::LogCapture log;
        ASSERT_TRUE(vx::loadSceneFromString(w, std::string(R"({"objects": [
          {"name": "Floor", "tag": "platform", "layer": "Platform", "transform": {"position": [0, -14]},
           "components": [{"type": "BoxCollider", "size": [58, 4]}]},
          {"name": "Ceiling", "tag": "platform", "layer": "Platform", "transform": {"position": [0, 14]},
           "components": [{"type": "BoxCollider", "size": [58, 4]}]},
          {"name": "WallLeft", "tag": "platform", "layer": "Platform", "transform": {"position": [-27, 0]},
           "components": [{"type": "BoxCollider", "size": [4, 32]}]},
          {"name": "WallRight", "tag": "platform", "layer": "Platform", "transform": {"position": [27, 0]},
           "components": [{"type": "BoxCollider", "size": [4, 32]}]},
          {"name": "GUIManager", "components": [{"type": "GUIManager"}]},
          {"template": "Fighter/Player", "name": "Player", "transform": {"position": [-8, -8]},
           "overrides": {":HealthScript.health": 1000}},
          {"template": ")") + kind + R"(", "name": "Enemy", "transform": {"position": [)" + std::to_string(start - 8) + R"(, -8]},
           "overrides": {":HealthScript.health": 1000}}]})"));
        // Both outlast the 20 s: the player's death would end the match, and
        // the idle player's own limbs could kill the enemy.
        fightertest::startFight(w);
        auto* player = w.find("Player")->getComponent<HealthScript>();
        ASSERT_NE(player, nullptr);
        // Handles: the enemy may die (the idle player's own limbs still swing)
        // and its parts go away a few seconds later.
        std::vector<vx::Ref<SwapColorOnHit>> limbs;
        for (SwapColorOnHit* part : w.find("Enemy")->getComponentsInChildren<SwapColorOnHit>())
            if (part->gameObject().tag() == "EnemyAttack") limbs.emplace_back(part);
        ASSERT_EQ(limbs.size(), 4u) << "two fists and two feet";
        // An armed kind's weapon swings at the zone as its limbs do; it is in
        // hand from the second frame.
        w.advanceFrames(2);
        std::vector<vx::Ref<StickWeaponScript>> weapons;
        for (StickWeaponScript* weapon : w.find("Enemy")->getComponentsInChildren<StickWeaponScript>())
            weapons.emplace_back(weapon);
        std::vector<bool> swinging(limbs.size() + weapons.size(), false);
        int swings = 0;
        double firstSwing = -1, firstDamage = -1;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            w.advanceFrames(1);
            for (std::size_t i = 0; i < swinging.size(); ++i) {
                const bool attacked = i < limbs.size() ? limbs[i] && limbs[i]->attacked
                                                       : weapons[i - limbs.size()] && weapons[i - limbs.size()]->attacked;
                if (attacked && !swinging[i]) {
                    ++swings;
                    if (firstSwing < 0) firstSwing = w.time().time();
                }
                swinging[i] = attacked;
            }
            if (player->dame > 0 && firstDamage < 0) firstDamage = w.time().time();
        }
        EXPECT_TRUE(firstSwing >= 0 && firstSwing < 5) << "first swing at " << firstSwing << " s";
        // Each swing leaves the limb resting for a second: in 20 s four limbs
        // could swing 80 times; an enemy that keeps returning into reach
        // manages a handful at least.
        EXPECT_GE(swings, 5) << "the enemy does not keep coming back into reach";
        EXPECT_TRUE(firstDamage >= 0 && firstDamage < 10) << "first damage at " << firstDamage << " s";
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// A fighter knocked onto its side with nobody steering it gets back up by
// itself and, nobody steering it, is held standing; two fighters standing
// still side by side, or a leg's length apart (a standoff: both still), are
// pushed apart after a couple of seconds (each by the clinch rule). With the recovery switched off the one stays down and
// the two sway and fall. Night
// stage, no automatic attacks, no input; the share of upright time is taken
// over the four seconds after the first.
TEST(Content, FallenFightersStandUpAndLockedOnesArePushedApart) {
    struct Case {
        const char* name;
        float tilt;    // the player's start, degrees from upright
        float otherX;  // where the second fighter stands
        bool recovery;
        float minUpright, maxUpright;  // the player's share of upright time
        bool separated;                // the clinch rule sent both apart (recovery on only)
    };
    const Case cases[] = {
        {"lying, recovery on", 90, 20, true, 0.2f, 1, false},
        {"lying the other way, recovery on", -100, 20, true, 0.2f, 1, false},
        {"lying, recovery off", 90, 20, false, 0, 0.1f, false},
        {"side by side, recovery on", 0, 3.6f, true, 0.9f, 1, true},
        {"side by side, recovery off", 0, 3.6f, false, 0, 0.8f, false},
        // Legs spread toward each other keep the bodies a leg's length apart.
        {"a leg's length apart, recovery on", 0, 8, true, 0.5f, 1, true},
    };
    // Head above the belly, within 60 degrees of straight up.
    auto upright = [](World& w) {
        const Vec3 d = w.find("P/HeadPlayer")->transform().position() -
                       w.find("P/1Quad_Nect (1)_2_bot")->transform().position();
        return d.y >= 0.5f * std::hypot(d.x, d.y);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        vxtest::LogCapture log;
        const std::string fighters =
            R"({"template": "Fighter/Player", "name": "P", "transform": {"position": [0, -8.5], "rotation": )" +
            std::to_string(c.tilt) + R"(}, "overrides": {":SetupScript.autoAttack": false}},
               {"template": "Fighter/PlayerTwo", "name": "Q", "transform": {"position": [)" +
            std::to_string(c.otherX) + R"(, -8.5]}, "overrides": {":SetupScript.autoAttack": false}})";
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"template": "Stage/Night", "name": "Stage"},
          {"name": "GUIManager", "components": [{"type": "GUIManager"}]}, )" + fighters + "]}"));
        for (RecoveryScript* r : w.findObjectsOfType<RecoveryScript>()) r->setEnabled(c.recovery);
        fightertest::startFight(w);
        w.advanceSeconds(1);
        auto gap = [&w] { return std::abs(w.find("Q")->transform().position().x - w.find("P")->transform().position().x); };
        const float gapBefore = gap();
        float widest = gapBefore;
        int up = 0;
        constexpr int kFrames = 50 * 4;
        for (int frame = 0; frame < kFrames; ++frame) {
            w.advanceFrames(1);
            up += upright(w) ? 1 : 0;
            widest = std::max(widest, gap());
        }
        // A push apart moves the figures: at least a unit further apart
        // within three more seconds (a standoff's second push, if the first
        // did not do it, goes to the whole figure).
        for (int frame = 0; frame < 60 * 3; ++frame) {
            w.advanceFrames(1);
            widest = std::max(widest, gap());
        }
        if (c.separated) {
            EXPECT_GE(widest - gapBefore, 1.0f);
        }
        const float share = static_cast<float>(up) / kFrames;
        EXPECT_GE(share, c.minUpright);
        EXPECT_LE(share, c.maxUpright);
        if (c.recovery)
            for (const char* f : {"P", "Q"})
                EXPECT_EQ(w.find(f)->getComponent<RecoveryScript>()->separations > 0, c.separated) << f;
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// A push apart that did not move the figure (legs hooked into the other's
// hold the main body back; here the player counts as still however far it
// goes) is followed by one given to the whole figure: in a standoff the feet
// are sent away from the other fighter with the body.
TEST(Content, APushThatDidNotMoveTheFigureLiftsItsFeet) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"template": "Stage/Night", "name": "Stage"},
      {"name": "GUIManager", "components": [{"type": "GUIManager"}]},
      {"template": "Fighter/Player", "name": "P", "transform": {"position": [0, -8.5]},
       "overrides": {":SetupScript.autoAttack": false, ":RecoveryScript.lockMove": 1000000}},
      {"template": "Fighter/PlayerTwo", "name": "Q", "transform": {"position": [8, -8.5]},
       "overrides": {":SetupScript.autoAttack": false}}]})"));
    fightertest::startFight(w);
    RecoveryScript* pr = w.find("P")->getComponent<RecoveryScript>();
    vx::RigidBody* feet[] = {w.find("P/Foot_Left")->getComponent<vx::RigidBody>(),
                             w.find("P/Foot_Right")->getComponent<vx::RigidBody>()};
    int firstWhole = -1;
    Vec2 slowest{1e9f, 1e9f};  // the slower foot's speed away from Q (x) and up (y)
    for (int frame = 0; frame < 60 * 8 && firstWhole < 0; ++frame) {
        const int before = pr->wholePushes;
        w.advanceFrames(1);
        if (before == 0 && pr->wholePushes == 1) {
            firstWhole = pr->separations;
            for (vx::RigidBody* f : feet) {
                slowest.x = std::min(slowest.x, -f->velocity().x);
                slowest.y = std::min(slowest.y, f->velocity().y);
            }
        }
    }
    ASSERT_EQ(firstWhole, 2) << "the second push, after one that counted as not moving the figure";
    EXPECT_GE(slowest.x, 0.5f * pr->separateSpeed) << "the feet stay behind";
    EXPECT_GE(slowest.y, 0.3f * pr->separateSpeed) << "the feet stay on the floor";
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A battered fighter keeps its side's colour: the damage overlay over the
// head (a white shape tinted by the overlay colour) darkens the head toward
// a deep shade of the side's own colour, not toward black.
TEST(Content, DamageDarkensTheHeadTowardItsSidesColour) {
    struct Case {
        const char* tmpl;
        int channel;  // the side's strongest colour channel: 0 red, 2 blue
    };
    for (const Case& c : {Case{"Fighter/Player", 2}, Case{"Fighter/Enemy", 0}, Case{"Fighter/EnemyBrute", 0}}) {
        SCOPED_TRACE(c.tmpl);
        World w;
        ASSERT_TRUE(vx::loadSceneFromString(w, std::string(R"({"objects": [{"name": "GUIManager", "components": [{"type": "GUIManager"}]},
          {"template": ")") + c.tmpl + R"(", "name": "F", "transform": {"position": [0, -5]}}]})"));
        w.advanceFrames(1);
        auto* health = w.find("F")->getComponent<HealthScript>();
        health->changeHealth(health->health * 9 / 10);
        const Color head = w.find("F/HeadPlayer")->getComponent<SwapColorOnHit>()->ColorLocal;
        const Color shade = w.find("F/HeadPlayer/Shade")->getComponent<SpriteRenderer>()->color;
        ASSERT_GT(shade.a, 0.85f);
        const float seen[3] = {head.r * (1 - shade.a) + shade.r * shade.a, head.g * (1 - shade.a) + shade.g * shade.a,
                               head.b * (1 - shade.a) + shade.b * shade.a};
        const float own[3] = {head.r, head.g, head.b};
        EXPECT_EQ(std::max_element(seen, seen + 3) - seen, c.channel);
        EXPECT_EQ(std::max_element(own, own + 3) - own, c.channel);
        EXPECT_GT(seen[c.channel], 0.3f) << "the head went nearly black";
        EXPECT_LT(seen[c.channel], own[c.channel] * 0.7f) << "damage no longer shows";
    }
}

// The result line's still figure: the longest stretch of running fight in
// which no fighter's root moved a unit. Two held fighters; the player is
// moved once at 3 s and the fight is paused from 5 s to 6 s: the stretches
// are 3 s, 2 s (cut by the pause, which does not count) and 2 s.
TEST(Content, ResultLineCountsTheLongestStillStretchOfTheRunningFight) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(vx::loadSceneFromString(
        w, R"({"objects": [{"name": "GUIManager", "components": [{"type": "GUIManager"}]},
          {"template": "Fighter/Player", "transform": {"position": [-10, -5]},
           "overrides": {":RigidBody.bodyType": "Kinematic", ":SetupScript.autoAttack": false}},
          {"template": "Fighter/Enemy", "transform": {"position": [10, -5]},
           "overrides": {":RigidBody.bodyType": "Kinematic", ":SetupScript.autoAttack": false}}]})"));
    w.service<vx::Physics>().setGravity({0, 0});
    for (MovementScript* m : w.findObjectsOfType<MovementScript>()) m->setEnabled(false);
    app::MatchStats stats;
    w.advanceFrames(1);
    BadLogic::of(w).pause = false;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        if (frame == 180) w.findWithTag("Player")->transform().setPosition({-8, -5, 0});
        BadLogic::of(w).pause = frame >= 300 && frame < 360;
        w.time().setTimeScale(1);  // the controller froze the scene at its start
        w.advanceFrames(1);
        stats.observe(w);
    }
    EXPECT_NEAR(stats.longestStill(), 3.0, 0.05) << stats.summary();
    EXPECT_NE(stats.summary().find(" still=3.0"), std::string::npos) << stats.summary();
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The result line's upright share: game time with the head above the hips and
// the torso within 60 degrees of vertical. Each fighter's core is held at a
// fixed tilt, its controller off, in a world without gravity (so the figure
// keeps the core's tilt), the player's side and the enemies' side tilted apart, so a mix-up of
// the sides or of the angle shows.
TEST(Content, ResultLineCountsUprightTimeByTheTorsoTilt) {
    struct Case {
        float playerTilt, enemyTilt;  // degrees from upright
        const char* upright;          // the line's field
    };
    const Case cases[] = {{0, 90, "upright=100/0"}, {35, 180, "upright=100/0"}, {75, 20, "upright=0/100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upright);
        World w;
        vxtest::LogCapture log;
        auto fighter = [](const char* tmpl, float x, float tilt) {
            return std::string(R"({"template": ")") + tmpl + R"(", "transform": {"position": [)" + std::to_string(x) +
                   R"(, -5], "rotation": )" + std::to_string(tilt) +
                   R"(}, "overrides": {":RigidBody.bodyType": "Kinematic", ":SetupScript.autoAttack": false}})";
        };
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"name": "GUIManager", "components": [{"type": "GUIManager"}]}, )" +
                                                   fighter("Fighter/Player", -10, c.playerTilt) + ", " +
                                                   fighter("Fighter/Enemy", 10, c.enemyTilt) + "]}"));
        w.service<vx::Physics>().setGravity({0, 0});
        for (MovementScript* m : w.findObjectsOfType<MovementScript>()) m->setEnabled(false);  // no turning
        app::MatchStats stats;
        for (int frame = 0; frame < 120; ++frame) {
            w.advanceFrames(1);
            stats.observe(w);
        }
        EXPECT_NE(stats.summary().find(c.upright), std::string::npos) << stats.summary();
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}
