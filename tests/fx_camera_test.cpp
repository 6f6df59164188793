// The follow camera: framing point and in-view verdict, the smoothed style
// with its flicker and end check, the enemies it frames, and its glide after
// the player (standing still while the game is frozen).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/CameraScript.h"
#include "fx/OldTVScript.h"
#include "fx/SlowMotionScript.h"
#include "match/GUIManager.h"
#include "support/match_start.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/render/alpha_tween.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string num(float v) { return std::to_string(v); }

std::string enemy(const std::string& name, float x, float y) {
    return R"({"name": ")" + name + R"(", "tag": "Enemy", "transform": {"position": [)" + num(x) + ", " + num(y) +
           R"(]}, "children": [{"name": "CenterPoint"}, {"name": "1Quad_Nect (1)_2_bot", "transform": {"position": [0, 3]}}]})";
}

struct Fixture {
    vx::World world;
    CameraScript* cs = nullptr;
    vx::Camera* cam = nullptr;
    OldTVScript* tv = nullptr;
    vx::GameObject* player = nullptr;

    // Player at `playerAt`, one enemy per position, the roster; `extra` adds
    // top-level objects (a slow-motion controller, a GUI controller).
    Fixture(vx::Vec2 playerAt, const std::vector<vx::Vec2>& enemies, const std::string& extra = "") {
        std::string objects = R"(
          {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "Camera", "orthographicSize": 10},
                          {"type": "CameraScript", "enemiesManager": "Roster", "OldTV": "TV"}]},
          {"name": "TV", "active": false, "components": [
             {"type": "SpriteRenderer", "color": [1, 1, 1, 0]},
             {"type": "AlphaTween", "from": 0.4, "to": 0, "duration": 0.2},
             {"type": "OldTVScript", "tweenAlpha": "TV"}]},
          {"name": "Player", "tag": "Player", "transform": {"position": [)" +
                              num(playerAt.x) + ", " + num(playerAt.y) + R"(]},
           "children": [{"name": "FollowPoint"}]})";
        for (std::size_t i = 0; i < enemies.size(); ++i)
            objects += ",\n" + enemy("E" + std::to_string(i), enemies[i].x, enemies[i].y);
        // The roster takes the enemies made before it.
        objects += R"(, {"name": "Roster", "components": [{"type": "EnemiesManager"}]})";
        objects += extra;
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(world, "{\"objects\": [" + objects + "]}", "camera fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors);
        cs = world.find("Main Camera")->getComponent<CameraScript>();
        cam = world.find("Main Camera")->getComponent<vx::Camera>();
        tv = world.find("TV")->getComponent<OldTVScript>();
        player = world.find("Player");
        // The first frame (with a GUI controller, the fight's start).
        if (GUIManager::Instance(world)) {
            fightertest::startFight(world, kFrame);
            frame();
        } else {
            frame();
        }
    }
    void frame() { world.advanceFrames(1, kFrame); }
    vx::GameObject* node(int i) { return world.find("E" + std::to_string(i) + "/CenterPoint"); }
    vx::GameObject* overlay() { return world.find("TV"); }
    double now() const { return world.time().realtimeSinceStartup(); }
};

TEST(FollowCamera, SetUpFramesTheRosterByCentreOrNeck) {
    for (bool boxer : {false, true}) {
        SCOPED_TRACE(boxer);
        Fixture f({0, 0}, {{4, 0}, {-4, 0}},
                  boxer ? R"(, {"name": "GUI", "components": [{"type": "GUIManager", "modeBoxer": true}]})" : "");
        EXPECT_EQ(CameraScript::Instance(f.world), f.cs);
        EXPECT_EQ(f.cs->player.get(), f.world.find("Player/FollowPoint"));
        ASSERT_EQ(f.cs->enemiesTrans.size(), 2u);
        const char* child = boxer ? "1Quad_Nect (1)_2_bot" : "CenterPoint";
        EXPECT_EQ(f.cs->enemiesTrans[0].get(), f.world.find(std::string("E0/") + child));
        EXPECT_EQ(f.cs->enemiesTrans[1].get(), f.world.find(std::string("E1/") + child));
        // Level start: the smoothed style with its flicker.
        EXPECT_TRUE(f.cs->styleA);
        EXPECT_TRUE(f.cs->blockStyleA);
        EXPECT_EQ(f.tv->playCount(), 1);
    }
}

TEST(FollowCamera, FramingPointIsTheMeanOfPlayerAndLivingEnemies) {
    struct Case {
        const char* what;
        std::vector<vx::Vec2> enemies;
        std::vector<int> removed;
        vx::Vec2 expected;
    };
    const Case cases[] = {
        {"player alone", {}, {}, {2, 1}},
        {"two enemies", {{6, 1}, {4, -2}}, {}, {4, 0}},
        {"one of two removed", {{6, 1}, {4, -2}}, {1}, {4, 1}},
        {"every enemy removed: the player", {{6, 1}, {4, -2}}, {0, 1}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({2, 1}, c.enemies);
        for (int i : c.removed) f.cs->_RemoveTarger(f.node(i)->instanceId());
        f.frame();
        EXPECT_NEAR(f.cs->target.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(f.cs->target.y, c.expected.y, 1e-5f);
        EXPECT_EQ(f.cs->target.z, -10);
        EXPECT_EQ(f.cs->countIndex, int(c.enemies.size() - c.removed.size()) + 1);
    }
    // A destroyed enemy counts as removed.
    Fixture f({2, 1}, {{6, 1}, {4, -2}});
    f.world.destroy(f.world.find("E0"));
    f.frame();
    f.frame();
    EXPECT_NEAR(f.cs->target.x, 3, 1e-5f);
    EXPECT_NEAR(f.cs->target.y, -0.5f, 1e-5f);
}

TEST(FollowCamera, InViewIsStrictlyInsideSevenTenthsOfTheViewport) {
    Fixture f({0, 0}, {});
    struct Case {
        float x, y;
        bool inView;
    };
    const Case cases[] = {
        {0.69f, 0.69f, true}, {0.7f, 0.5f, false}, {0.5f, 0.0f, false}, {0.01f, 0.01f, true},
        {0.5f, 0.7f, false},  {-0.01f, 0.5f, false}, {0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const vx::Vec3 p = f.cam->viewportToWorldPoint({c.x, c.y, 10});
        EXPECT_EQ(f.cs->check(p), c.inView);
        EXPECT_NEAR(f.cs->pos.x, c.x, 1e-5f);
        EXPECT_NEAR(f.cs->pos.y, c.y, 1e-5f);
    }
}

TEST(FollowCamera, VerdictOnTheFarthestFighterDrivesTheZoom) {
    // The controller opens at size 16: at 16:9 the view is 32 tall and about
    // 57 wide, so viewport 0.7 lies some 11.4 units right of the check camera
    // and 6.4 above it.
    struct Case {
        const char* what;
        vx::Vec2 player;
        std::vector<vx::Vec2> enemies;
        bool styleA;
        bool looked;
    };
    const Case cases[] = {
        {"enemy near", {0, 0}, {{3, 0}}, true, true},
        {"enemy far right", {0, 0}, {{14, 0}}, true, false},
        {"enemy below the view", {0, 0}, {{0, -18}}, true, false},
        {"enemy low but in view", {0, 0}, {{0, -11}}, true, true},
        {"player alone in the middle", {0, 0}, {}, true, true},
        {"the farther of two decides", {0, 0}, {{3, 0}, {0, 8}}, true, false},
        // Without the smoothed style the check camera stands on the framing
        // point (10, 0), which has the enemy in view.
        {"plain style: checked from the framing point", {0, 0}, {{20, 0}}, false, true},
        {"smoothed style: 5% of the way there", {0, 0}, {{20, 0}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.player, c.enemies, R"(, {"name": "Slow", "components": [{"type": "SlowMotionScript"}]})");
        SlowMotionScript* slow = SlowMotionScript::Instance(f.world);
        ASSERT_NE(slow, nullptr);
        slow->lookedPlayer = !c.looked;
        f.cs->styleA = c.styleA;
        f.frame();
        EXPECT_EQ(slow->lookedPlayer, c.looked);
    }
}

TEST(FollowCamera, SmoothedStyleEndsAtAHalfSecondCheckWithContact) {
    // Player and enemy almost together: the check camera touches the framing
    // point from the start, so the level-start style ends at its first check.
    Fixture f({0, 0}, {{0.04f, 0}});
    const double started = f.now();
    EXPECT_TRUE(f.overlay()->activeSelf());
    EXPECT_TRUE(f.cs->contact);
    while (f.cs->styleA) f.frame();
    EXPECT_NEAR(f.now() - started, 0.5, kFrame + 1e-6);
    // The flicker was over long before (0.2 s tween, then the overlay goes).
    EXPECT_FALSE(f.overlay()->activeSelf());
    f.world.advanceSeconds(1, kFrame);
    EXPECT_FALSE(f.cs->styleA);
    EXPECT_EQ(f.tv->playCount(), 1);

    // The enemy dies: smoothed again, with a new flicker over the screen.
    f.cs->_RemoveTarger(f.node(0)->instanceId());
    f.frame();
    EXPECT_TRUE(f.cs->styleA);
    EXPECT_EQ(f.tv->playCount(), 2);
    ASSERT_TRUE(f.overlay()->activeSelf());
    auto* sprite = f.overlay()->getComponent<vx::SpriteRenderer>();
    EXPECT_GT(sprite->color.a, 0.3f);
    EXPECT_EQ(f.cs->target, vx::Vec3(0, 0, -10));

    // Alone with the player the camera is in contact: the next check ends
    // the style, and the emptied entry brings it back in the same frame.
    const double died = f.now();
    while (f.tv->playCount() == 2 && f.now() - died < 2) f.frame();
    EXPECT_EQ(f.tv->playCount(), 3);
    EXPECT_NEAR(f.now() - died, 0.5, kFrame + 1e-6);
    EXPECT_TRUE(f.cs->styleA);
    EXPECT_TRUE(f.overlay()->activeSelf());
}

TEST(FollowCamera, ContactIsJudgedFromTheCheckCamera) {
    // The rendered camera stands on the player; the framing point is halfway
    // to the enemy. The smoothed check camera is 5% of the way there, so
    // contact holds up to about 0.053 between the rendered camera and the
    // framing point; without the style it always holds.
    struct Case {
        float enemyX;
        bool styleA, contact;
    };
    const Case cases[] = {{0.104f, true, true}, {0.11f, true, false}, {6, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyX);
        Fixture f({0, 0}, {{c.enemyX, 0}});
        f.cs->styleA = c.styleA;
        f.frame();
        EXPECT_EQ(f.cs->contact, c.contact);
    }
}

TEST(FollowCamera, SmoothedStyleHoldsWithoutContact) {
    // The rendered camera glides after the player, so it never reaches a
    // framing point halfway to a living enemy.
    Fixture f({0, 0}, {{6, 0}});
    f.world.advanceSeconds(2, kFrame);
    EXPECT_TRUE(f.cs->styleA);
    EXPECT_FALSE(f.cs->contact);
    EXPECT_EQ(f.tv->playCount(), 1);
    // With the flicker switched off the style still runs, silently.
    f.cs->offOldTV = true;
    f.cs->slowCam();
    f.frame();
    EXPECT_TRUE(f.cs->styleA);
    EXPECT_EQ(f.tv->playCount(), 1);
}

TEST(FollowCamera, NewEnemiesReplaceTheFramedOnesAtTheEndOfTheFrame) {
    Fixture f({0, 0}, {{0.04f, 0}, {2, 0}, {3, 0}});
    f.world.advanceSeconds(0.1, kFrame);
    f.cs->styleA = false;
    std::vector<vx::GameObject*> nodes = {f.node(1), f.node(2), f.node(0)};
    f.cs->addNewEnemies(2, nodes);
    EXPECT_TRUE(f.cs->styleA);
    EXPECT_FALSE(f.cs->blockStyleA);
    EXPECT_EQ(f.cs->enemiesTrans.size(), 3u);
    f.frame();
    ASSERT_EQ(f.cs->enemiesTrans.size(), 2u);
    EXPECT_EQ(f.cs->enemiesTrans[0].get(), f.node(1));
    EXPECT_EQ(f.cs->enemiesTrans[1].get(), f.node(2));
    // More entries than nodes: the rest stay empty.
    f.cs->addNewEnemies(3, {f.node(0)});
    f.frame();
    ASSERT_EQ(f.cs->enemiesTrans.size(), 3u);
    EXPECT_EQ(f.cs->enemiesTrans[0].get(), f.node(0));
    EXPECT_FALSE(f.cs->enemiesTrans[2]);
}

TEST(FollowCamera, GlidesAfterThePlayerAndStandsStillWhenFrozen) {
    Fixture f({0, 0}, {});
    f.player->transform().setPosition({10, 0});
    // Paused with the time scale at 0: the camera does not move.
    BadLogic::of(f.world).pause = true;
    f.world.time().setTimeScale(0);
    const vx::Vec3 still = f.cam->transform().position();
    for (int i = 0; i < 30; ++i) {
        f.frame();
        ASSERT_EQ(f.cam->transform().position(), still);
    }
    // Frozen but not paused: the check camera moves, the rendered one not.
    BadLogic::of(f.world).pause = false;
    f.frame();
    EXPECT_EQ(f.cam->transform().position(), still);
    // Running again: one frame covers 1/60 of the way (scaled frame time).
    f.world.time().setTimeScale(1);
    f.frame();
    EXPECT_NEAR(f.cam->transform().position().x, 10 * kFrame, 1e-4f);
    EXPECT_EQ(f.cam->transform().position().z, -10);
    f.world.advanceSeconds(8, kFrame);
    EXPECT_NEAR(f.cam->transform().position().x, 10, 0.01f);
}

}  // namespace

// The view stays inside the arena at every screen shape: a view wider than
// the arena is zoomed in to fit, and the camera stops at the walls, floor and
// ceiling (the stage's platform boxes: x -29..29, y -16..16 for the night
// stage). In the two-player match both players stay in view, however far
// apart. The fixture's camera opens wide (size 16) and glides for 5 s.
TEST(FollowCamera, StaysInsideTheArenaAndFramesBothPlayersInVersus) {
    struct Shape {
        const char* name;
        int width, height;
    };
    struct Spot {
        const char* name;
        vx::Vec2 player, other;
        bool versus;
    };
    const Shape shapes[] = {{"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}};
    const Spot spots[] = {
        {"player in the left corner", {-24, -11}, {0, -11}, false},
        {"player in the right corner, high", {24, 10}, {0, -11}, false},
        {"versus, players at both walls", {-21, -11}, {21, -11}, true},
        {"versus, one high, one low", {-10, 10}, {12, -11}, true},
    };
    for (const Shape& sh : shapes)
        for (const Spot& sp : spots) {
            SCOPED_TRACE(std::string(sh.name) + ", " + sp.name);
            Fixture f(sp.player, {sp.other}, R"(, {"template": "Stage/Night", "name": "Stage"})");
            f.world.service<vx::RenderService>().setVirtualScreenSize(sh.width, sh.height);
            GUIManager::flags(f.world).TwoPlayerSolo = sp.versus;
            f.cam->orthographicSize = 16;
            f.world.advanceSeconds(5, kFrame);
            const float size = f.cam->orthographicSize;
            const float aspect = f.cam->aspect();
            ASSERT_NEAR(aspect, static_cast<float>(sh.width) / sh.height, 1e-3f);
            const vx::Vec3 at = f.cam->transform().position();
            // (Box2D's boxes carry a 0.01 skin.)
            EXPECT_GE(at.x - size * aspect, -29.02f);
            EXPECT_LE(at.x + size * aspect, 29.02f);
            EXPECT_GE(at.y - size, -16.02f);
            EXPECT_LE(at.y + size, 16.02f);
            std::vector<vx::GameObject*> framed{f.world.find("Player/FollowPoint")};
            if (sp.versus) framed.push_back(f.node(0));
            for (vx::GameObject* o : framed) {
                const vx::Vec3 p = f.cam->worldToViewportPoint(o->transform().position());
                EXPECT_TRUE(p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1)
                    << o->parentObject()->name() << " out of view at " << p.x << ", " << p.y;
            }
        }
}
