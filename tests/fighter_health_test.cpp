// Health: percentages and the overlay alpha, the health bar, death once, the
// enemy's break-up, the player killed after a win, the game-over, and the
// revive timeline.
#include <gtest/gtest.h>

#include "fighter/AutoCheckOut.h"
#include "match/GUIScreenSpace.h"
#include "platform/physics/joints.h"
#include "platform/render/sprite_renderer.h"
#include "support/fighter_rig.h"

using namespace fightertest;

namespace {

json enemyRig(float x = 10) {
    Rig e;
    e.name = "E";
    e.player = false;
    e.x = x;
    return fighter(e);
}

json hud() {
    return {{"name", "HUD"},
            {"components", json::array({{{"type", "GUIScreenSpace"}, {"GUIPlay", "HUD/Play"}, {"btnPause", "HUD/Pause"}}})},
            {"children", json::array({{{"name", "Play"}}, {{"name", "Pause"}}})}};
}

// Stands in for the HUD and keeps the result titles asked for.
class TitleRecorder : public GUIScreenSpace {
public:
    std::vector<std::string> titles;
    void setTextOnLose() override { titles.push_back("lose"); }
    void setTextSoloMode(const std::string& player) override { titles.push_back("solo " + player); }
};

}  // namespace

TEST(Health, PercentagesAndOverlayAlphaTruncate) {
    struct Case {
        int health, dame;
        int perCur, perLeft, alpha;
        bool dead;
    };
    const Case cases[] = {
        {3, 1, 33, 66, 84, false},
        {100, 55, 55, 45, 140, false},
        {10, 9, 90, 10, 229, false},
        {10, 10, 100, 0, 255, true},  // reaching health exactly kills
        {10, 12, 120, -20, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health * 1000 + c.dame);
        Rig r;
        r.health = c.health;
        Scene s({guiManager(), fighter(r)});
        s.frames(1);
        HealthScript* h = s.health("P");
        h->changeHealth(c.dame);
        EXPECT_EQ(h->perCurDame(), c.perCur);
        EXPECT_EQ(h->perHealthLeft(), c.perLeft);
        EXPECT_EQ(h->colorDame.a, c.alpha);
        for (const char* o : {"P/Overlay1", "P/Overlay2"}) {
            auto* sprite = s.obj(o)->getComponent<vx::SpriteRenderer>();
            EXPECT_NEAR(sprite->color.a, c.alpha / 255.0f, 1e-6f);
            EXPECT_EQ(sprite->sortingOrder, 3);
        }
        EXPECT_EQ(h->deathed, c.dead);
    }
}

TEST(Health, BarFollowsTheNeckAndHidesAtDeath) {
    Scene s({guiManager(), fighter(Rig{}), enemyRig()});
    s.frames(1);
    HealthScript* h = s.health("P");
    ASSERT_TRUE(h->helth_pool && h->fill);
    // Green for the player, red for an enemy; the marker above the player.
    EXPECT_EQ(h->fill->getComponent<vx::SpriteRenderer>()->color, (vx::Color{0, 1, 0, 1}));
    EXPECT_EQ(s.health("E")->fill->getComponent<vx::SpriteRenderer>()->color, (vx::Color{1, 0, 0, 1}));
    ASSERT_NE(s.obj("player"), nullptr);
    // Where the head was at start-up, 2.5 left and 2.5 up, relative to the neck.
    vx::Vec3 neck = s.obj("P/1Quad_Nect (1)_2_bot")->transform().position();
    vx::Vec3 bar = h->helth_pool->transform().position();
    EXPECT_NEAR(bar.x - neck.x, -2.5f, 1e-4f);
    EXPECT_NEAR(bar.y - neck.y, 2.5f + 1.0f, 1e-4f);
    h->changeHealth(4);
    s.frames(1);
    EXPECT_NEAR(h->fill->transform().localScale().x, 0.6f, 1e-6f);
    // The marker stays for the match, riding above the neck.
    s.world.find("P")->transform().setPosition({3, 1, 0});
    s.seconds(2.1);
    ASSERT_NE(s.obj("player"), nullptr) << "the player's marker went away";
    neck = s.obj("P/1Quad_Nect (1)_2_bot")->transform().position();
    EXPECT_NEAR(s.obj("player")->transform().position().x, neck.x, 1e-3f);
    EXPECT_NEAR(s.obj("player")->transform().position().y, neck.y, 1e-3f);
    h->changeHealth(6);
    s.frames(1);
    EXPECT_EQ(h->helth_pool->transform().localScale(), vx::Vec3(0, 0, 0));
    EXPECT_FALSE(s.obj("player")->activeSelf()) << "a dead player keeps no marker";
    // The bar goes with the fighter.
    vx::Ref<vx::GameObject> ownBar = h->helth_pool;
    s.world.destroy(s.obj("P"));
    s.frames(1);
    EXPECT_FALSE(ownBar);
    EXPECT_TRUE(s.health("E")->helth_pool);
}

TEST(Health, DeathRunsOnceAndBreaksTheEnemyUp) {
    Scene s({guiManager(), fighter(Rig{}), enemyRig()});
    s.frames(1);
    HealthScript* h = s.health("E");
    SwapColorOnHit* head = s.part("E", "HeadPlayer");
    h->changeHealth(10);
    EXPECT_TRUE(h->deathed);
    EXPECT_FALSE(s.movement("E")->enabled());
    EXPECT_FALSE(BadLogic::of(s.world).lose);
    // A second death changes nothing.
    s.movement("E")->setEnabled(true);
    h->death();
    h->checkHealth();
    EXPECT_TRUE(s.movement("E")->enabled());

    s.frames(8);
    for (auto& j : h->fixedJoints) EXPECT_FALSE(j->enabled());
    for (auto& j : h->hingeJoints) EXPECT_FALSE(j->enabled());
    EXPECT_EQ(h->hingeJoints.size(), 2u);
    // The parts left the hierarchy, are out of the fight and go after 4 s.
    EXPECT_EQ(head->gameObject().parentObject(), nullptr);
    EXPECT_FALSE(head->enabled());
    EXPECT_TRUE(head->blockdame_death);
    // The follow point rides on the head.
    EXPECT_EQ(h->centerTrans->parentObject(), &head->gameObject());
    vx::Ref<vx::GameObject> root(s.obj("E")), piece(&head->gameObject());
    s.seconds(3.8);
    EXPECT_TRUE(root && piece);
    s.seconds(0.4);
    EXPECT_FALSE(root);
    EXPECT_FALSE(piece);
}

TEST(Health, PlayerDeathLosesUnlessTheMatchIsWon) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won);
        Scene s({guiManager(), fighter(Rig{}), hud()});
        s.frames(1);
        // The match is under way: the countdown's end has shown the pause button.
        s.obj("HUD/Pause")->setActive(true);
        BadLogic::of(s.world).win = won;
        HealthScript* h = s.health("P");
        h->changeHealth(10);
        EXPECT_EQ(BadLogic::of(s.world).lose, !won);
        EXPECT_EQ(s.obj("HUD/Pause")->activeSelf(), won);
        // Either way the player falls apart, but stays in one piece of hierarchy.
        s.frames(8);
        for (auto& j : h->fixedJoints) EXPECT_FALSE(j->enabled());
        EXPECT_EQ(s.part("P", "HeadPlayer")->gameObject().parentObject(), s.obj("P"));
        s.seconds(5);
        EXPECT_NE(s.obj("P"), nullptr);
    }
}

TEST(Health, GameOverTitleInTheTwoPlayerModeNamesPlayerOne) {
    struct Case {
        bool twoPlayer;
        const char* title;
    };
    const Case cases[] = {{false, "lose"}, {true, "solo 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Scene s({guiManager(), fighter(Rig{}), hud()});
        s.frames(1);
        auto* titles = s.obj("HUD")->addComponent<TitleRecorder>();
        titles->btnPause = s.obj("HUD/Pause");
        GUIScreenSpace::setInstance(s.world, titles);
        GUIManager::flags(s.world).TwoPlayerSolo = c.twoPlayer;
        s.health("P")->changeHealth(10);
        EXPECT_EQ(titles->titles, std::vector<std::string>{c.title});
        EXPECT_FALSE(s.obj("HUD/Pause")->activeSelf());
    }
}

TEST(Health, EnemyRootAndPartsGoOnTheirTimers) {
    struct Case {
        bool endless;
        double root, parts;  // scaled seconds after death
    };
    // The parts' timers start with the break-up, a few frames after death.
    const Case cases[] = {{false, 4, 4.1}, {true, 2, 3.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endless);
        Rig e;
        e.name = "E";
        e.player = false;
        e.x = 10;
        e.endlessMode = c.endless;
        Scene s({guiManager(), fighter(Rig{}), fighter(e)});
        s.frames(1);
        vx::Ref<vx::GameObject> root(s.obj("E")), piece(s.obj("E/HeadPlayer"));
        s.health("E")->changeHealth(10);
        double rootGone = 0, pieceGone = 0;
        for (int frame = 1; frame <= 300 && (root || piece); ++frame) {
            s.frames(1);
            if (!root && rootGone == 0) rootGone = frame * 0.02;
            if (!piece && pieceGone == 0) pieceGone = frame * 0.02;
        }
        EXPECT_NEAR(rootGone, c.root, 0.03);
        EXPECT_NEAR(pieceGone, c.parts, 0.07);
    }
}

TEST(Health, ReviveTimeline) {
    Scene s({guiManager(), fighter(Rig{}), hud()});
    s.frames(1);
    HealthScript* h = s.health("P");
    MovementScript* m = s.movement("P");
    SwapColorOnHit* head = s.part("P", "HeadPlayer");
    auto& physics = s.world.service<vx::Physics>();
    const int layer = s.world.layers().nameToLayer("Player1");
    h->changeHealth(10);
    s.seconds(5.2);  // the match is lost (the GUI controller's end, 5 s after the death)
    ASSERT_TRUE(BadLogic::of(s.world).lose);
    s.obj("HUD/Play")->setActive(false);
    // A revive lifts the lost match's pause, as the GUI controller's does.
    BadLogic::of(s.world).pause = false;

    // Revived while the game is frozen: every wait is real time.
    s.world.time().setTimeScale(0);
    h->RevivePlayer();
    s.seconds(0.4);
    EXPECT_FALSE(h->inRevive);
    s.seconds(0.2);  // 0.6 s
    EXPECT_TRUE(h->inRevive);
    EXPECT_TRUE(h->deathed);
    EXPECT_EQ(h->dame, 0);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(layer, layer));
    for (auto& j : h->fixedJoints) EXPECT_TRUE(j->enabled());
    for (auto& j : h->hingeJoints) EXPECT_TRUE(j->enabled());
    EXPECT_FLOAT_EQ(head->rg2d->inertia(), 1);
    EXPECT_EQ(h->centerTrans->parentObject(), s.obj("P"));
    EXPECT_NEAR(h->centerTrans->transform().localPosition().y, -2.71f, 1e-6f);

    // Pinned at the origin however it is pushed (with the game running).
    s.world.time().setTimeScale(1);
    m->rigi2d->setVelocity({30, 30});
    s.seconds(1);
    EXPECT_NEAR(s.obj("P")->transform().position().xy().length(), 0, 1e-4f);
    EXPECT_EQ(s.obj("P/HeadPlayer")->transform().localPosition(), vx::Vec3(0, 0, 0));
    s.world.time().setTimeScale(0);
    s.seconds(5.1);  // 6.7 s
    EXPECT_TRUE(h->inRevive);
    EXPECT_FALSE(m->enabled());
    s.seconds(0.1);  // 6.8 s
    EXPECT_FALSE(h->inRevive);
    EXPECT_FALSE(h->deathed);
    EXPECT_FALSE(physics.getIgnoreLayerCollision(layer, layer));
    EXPECT_TRUE(head->enabled());
    EXPECT_FALSE(head->blockdame || head->blockdame_death || head->death);
    EXPECT_FLOAT_EQ(head->rg2d->inertia(), 0.31f);
    EXPECT_TRUE(s.obj("HUD/Play")->activeSelf());
    EXPECT_TRUE(m->enabled());
    EXPECT_FALSE(m->isAdded);
    EXPECT_EQ(h->perHealthLeft(), 100);
    // The bar stays hidden.
    EXPECT_EQ(h->helth_pool->transform().localScale(), vx::Vec3(0, 0, 0));

    // It moves again.
    s.world.time().setTimeScale(1);
    m->setHV(1, 0);
    s.frames(20);
    EXPECT_GT(s.obj("P")->transform().position().x, 0.05f);
}

TEST(Health, ReviveLeavesTheLayersOwnSelfCollisionAsItWas) {
    // The revive stops "Player1" colliding with itself and switches that back
    // at its end; a matrix where the layer never meets itself stays so.
    Scene s({guiManager(), fighter(Rig{}), hud()});
    s.frames(1);
    auto& physics = s.world.service<vx::Physics>();
    const int layer = s.world.layers().nameToLayer("Player1");
    physics.ignoreLayerCollision(layer, layer, true);
    HealthScript* h = s.health("P");
    h->changeHealth(10);
    s.frames(8);
    h->RevivePlayer();
    s.seconds(3);
    EXPECT_TRUE(h->inRevive);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(layer, layer));
    s.seconds(4);
    EXPECT_FALSE(h->inRevive);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(layer, layer));
}

TEST(Health, ASecondReviveInsideTheFirstIsRefused) {
    // Asked again while the first runs, a revive would save the temporary
    // inertia of 1 and the switched-off self-collision as the fighter's own.
    Scene s({guiManager(), fighter(Rig{}), hud()});
    s.frames(1);
    auto& physics = s.world.service<vx::Physics>();
    const int layer = s.world.layers().nameToLayer("Player1");
    HealthScript* h = s.health("P");
    SwapColorOnHit* head = s.part("P", "HeadPlayer");
    h->changeHealth(10);
    s.frames(8);
    EXPECT_TRUE(h->RevivePlayer());
    s.seconds(1);  // inside the first: inertia 1, self-collision off
    EXPECT_TRUE(h->reviveRunning());
    EXPECT_FALSE(h->RevivePlayer());
    s.seconds(7);
    EXPECT_FALSE(h->reviveRunning());
    EXPECT_FALSE(h->inRevive);
    EXPECT_FLOAT_EQ(head->rg2d->inertia(), 0.31f);
    EXPECT_FALSE(physics.getIgnoreLayerCollision(layer, layer));
    // Once it is over, the next revive goes ahead.
    EXPECT_TRUE(h->RevivePlayer());
}
