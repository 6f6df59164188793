// The two-player versus arena: it starts by itself, the result names the
// winner's number for each side's death and pays the roster's kill reward
// only, pausing hides and resuming restores the second player's controls,
// and both players steer at once: two touches on the two joysticks, the two
// halves of the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/PlayerMovement.h"
#include "fighter/PlayerNumberTwoMovement.h"
#include "match/GUIManager.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "state/RAMMode.h"
#include "state/StartScene.h"
#include "support/scratch.h"

namespace {

// One fixed step for frames() and seconds(), so 0.4 s of waiting is about 24 frames and each run
// takes the same steps.
constexpr float kFrame = 1.0f / 60.0f;

// Each instance owns a fresh world and preference folder, so coins and stored keys do not carry
// over between cases. The folder is declared before the world because members are destroyed in
// reverse order: the world goes first, while its folder still exists.
struct Versus {
    vxtest::ScratchDir dir{"versus"};
    std::unique_ptr<vx::World> world;

    Versus() {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        levelstart::selectScene(w(), "Versus");
        EXPECT_TRUE(vx::loadSceneNow(w(), "Versus"));
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    void frames(int n) { w().advanceFrames(n, kFrame); }
    void seconds(double s) { w().advanceSeconds(s, kFrame); }
    GameState state() { return StartManager::gameState(w()); }
    // An object that is not found counts as not shown, and so does an active one under a hidden
    // parent. A mistyped path therefore also gives false.
    bool shown(const std::string& path) {
        vx::GameObject* o = w().find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) { return w().find(path)->getComponent<vx::Text>()->text; }
    // The mean of two opposite corners: (100, 50) and (300, 150) give (200, 100). The result is
    // used directly as a pointer position. The path must name an object with a RectTransform, as
    // nothing is checked here.
    vx::Vec2 centre(const std::string& path) {
        vx::Vec2 c[4];
        w().find(path)->getComponent<vx::RectTransform>()->worldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // The click goes into the input queue at a position, not to the object itself, so frames must
    // run before its effect can be checked.
    void press(const std::string& path) {
        w().service<vx::Input>().pushClick(centre(path));
        frames(2);
    }
    // Press and release fall in separate frames, so the key is up again before a second call
    // presses it.
    void back() {
        w().service<vx::Input>().pushKey(vx::Key::Escape, true);
        frames(1);
        w().service<vx::Input>().pushKey(vx::Key::Escape, false);
        frames(1);
    }
    HealthScript& fighter(const char* name) { return *w().find(name)->getComponent<HealthScript>(); }
};

}  // namespace

TEST(Versus, EachSidesDeathNamesTheOtherAndOnlyTheKillPays) {
    struct Case {
        const char* dies;
        const char* hudTitle;
        const char* endTitle;
        int coins;
    };
    // The enemy-side fighter (the second player's) dying is player 2's win.
    const Case cases[] = {{"PlayerTwo", "Player 2 win !", "player 2 win !", 10},
                          {"Player", "Player 1 win !", "player 1 win !", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dies);
        Versus v;
        // 0.4 s and then 0.6 s bracket the automatic start at half a second.
        v.seconds(0.4);
        EXPECT_EQ(v.state(), GameState::game_board);
        EXPECT_FALSE(v.shown("Match/GUI/Panels/MissionPanel"));
        v.seconds(0.2);
        EXPECT_EQ(v.state(), GameState::game_play) << "starts by itself half a second in";
        EXPECT_TRUE(v.shown("Versus/Player2"));
        // About 5.1 s in, the opening pause must be over. The check below stops the test
        // otherwise, since the rest relies on a running fight.
        v.seconds(4.5);
        ASSERT_FALSE(BadLogic::of(v.w()).pause);
        // Taken just before the blow, so the later difference holds only what this death paid.
        const int coins = CurrencyManager::coins(v.w());
        HealthScript& h = v.fighter(c.dies);
        // A hit for all the remaining health kills in one blow, whatever the fighter's starting
        // health is.
        h.changeHealth(h.health);
        v.frames(1);
        EXPECT_EQ(v.text("Match/GUI/HUD/Title/Label"), c.hudTitle);
        // With the single frame above this is about 4.82 s after the death, and the next wait
        // makes it about 5.22 s, which brackets the 5 s delay of the end panel.
        v.seconds(4.8);
        EXPECT_FALSE(v.shown("Versus/EndPanel"));
        v.seconds(0.4);
        ASSERT_TRUE(v.shown("Versus/EndPanel"));
        EXPECT_EQ(v.text("Versus/EndPanel/Card/Title"), c.endTitle);
        EXPECT_FALSE(v.shown("Match/GUI/Panels/EndPanel")) << "no story end panel, no missions";
        EXPECT_EQ(v.w().time().timeScale(), 0.0f);
        EXPECT_EQ(CurrencyManager::coins(v.w()) - coins, c.coins);
        // No level state, mission or unlock; "continue" is written at every start.
        for (const char* key :
             {"Versus1", "Versus1MissionA", "Versus1MissionB", "Versus1MissionC", "Classic1", "Classicunlocked"})
            EXPECT_FALSE(v.prefs().hasKey(key)) << key;
        EXPECT_EQ(v.prefs().getString("MODE_CONTINUE"), "Versus");
        // Again: the arena reloads and starts by itself.
        v.press("Versus/EndPanel/Card/Retry");
        v.frames(1);
        EXPECT_EQ(v.w().activeSceneName(), "Versus");
        // Longer than the half second before the automatic start, counted afresh after the reload.
        v.seconds(0.7);
        EXPECT_EQ(v.state(), GameState::game_play);
    }
}

TEST(Versus, PauseHidesTheSecondPlayersControlsAndEitherResumeBringsThemBack) {
    Versus v;
    v.seconds(5.2);
    ASSERT_FALSE(BadLogic::of(v.w()).pause);
    // Both passes share one match, so the second also proves that the first resume left it in a
    // state that can be paused again.
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "buttons");
        // The same key does both jobs: it pauses a running match here and resumes the paused one
        // below.
        if (byBackKey) v.back();
        else v.press("Match/GUI/HUD/Pause");
        EXPECT_EQ(v.state(), GameState::game_paused);
        EXPECT_TRUE(v.shown("Versus/PausePanel"));
        EXPECT_FALSE(v.shown("Versus/Player2"));
        EXPECT_FALSE(v.shown("Match/GUI/HUD/Play"));
        EXPECT_FALSE(v.shown("Match/GUI/Panels/PausePanel")) << "not the story pause panel";
        if (byBackKey) v.back();
        else v.press("Versus/PausePanel/Card/Resume");
        EXPECT_EQ(v.state(), GameState::game_play);
        EXPECT_FALSE(v.shown("Versus/PausePanel"));
        EXPECT_TRUE(v.shown("Versus/Player2"));
        EXPECT_TRUE(v.shown("Match/GUI/HUD/Play"));
        // Only asks that time runs again; the exact scale is left open.
        EXPECT_GT(v.w().time().timeScale(), 0.0f);
    }
}

TEST(Versus, BothPlayersSteerAtOnce) {
    Versus v;
    v.seconds(5.2);
    auto& input = v.w().service<vx::Input>();
    // Mind the names: `one` is the second player's movement and `two` is the player's.
    MovementScript& one = *PlayerNumberTwoMovement::Instance(v.w())->movement;
    MovementScript& two = *PlayerMovement::Instance(v.w())->movement;
    // Two touches at once: the second player's joystick pushed right, the
    // player's pushed up.
    const vx::Vec2 left = v.centre("Versus/Player2/Joystick");
    const vx::Vec2 right = v.centre("Match/GUI/HUD/Play/JoyLeft/Joystick");
    EXPECT_LT(left.x, 640);
    EXPECT_GT(right.x, 640) << "the player's joystick is on the right in the versus arena";
    // The last argument identifies the touch. Each finger keeps its number from Down through Move
    // to Up, which keeps the two drags apart.
    input.pushPointer(vx::PointerSample::Phase::Down, left, 1);
    input.pushPointer(vx::PointerSample::Phase::Down, right, 2);
    // The touches land in a frame of their own before they move, so each drag starts from a
    // joystick already held.
    v.frames(1);
    input.pushPointer(vx::PointerSample::Phase::Move, left + vx::Vec2{200, 0}, 1);
    input.pushPointer(vx::PointerSample::Phase::Move, right + vx::Vec2{0, 200}, 2);
    v.frames(2);
    // Each stick is pushed along one axis only, so the near-zero checks on the other axis would
    // reveal a touch that reached the wrong player.
    EXPECT_GT(one.h, 0.9f);
    EXPECT_NEAR(one.v, 0, 0.05f);
    EXPECT_NEAR(two.h, 0, 0.05f);
    EXPECT_GT(two.v, 0.9f);
    input.pushPointer(vx::PointerSample::Phase::Up, left + vx::Vec2{200, 0}, 1);
    input.pushPointer(vx::PointerSample::Phase::Up, right + vx::Vec2{0, 200}, 2);
    v.frames(2);
    // Both sticks must be back at exactly zero, or the keyboard values below could be left over
    // from the touches.
    EXPECT_EQ(one.h, 0.0f);
    EXPECT_EQ(two.v, 0.0f);
    // The two keyboard halves: I J K L for the second player, W A S D for the player.
    input.pushKey(vx::Key::J, true);
    input.pushKey(vx::Key::W, true);
    v.frames(2);
    // J alone gives the second player -1 across and W alone gives the player 1 up; the zeros show
    // that neither key moves the other fighter.
    EXPECT_EQ(one.h, -1.0f);
    EXPECT_EQ(one.v, 0.0f);
    EXPECT_EQ(two.h, 0.0f);
    EXPECT_EQ(two.v, 1.0f);
}

// The menu's way into the two arenas: a button on a StartScene selects the
// arena as a one-level mode of its own name and loads it.
TEST(Versus, TheArenasStartByNameFromAButton) {
    struct Case {
        const char* scene;
        bool endless, versus;
    };
    for (const Case& c : {Case{"Endless", true, false}, Case{"Versus", false, true}}) {
        SCOPED_TRACE(c.scene);
        vxtest::ScratchDir dir{"arena-link"};
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        vx::World w(o);
        const std::string menu = std::string(R"({"objects": [{"name": "Link", "components": [{"type": "StartScene",
            "scene": ")") + c.scene +
                                 R"("}]}]})";
        ASSERT_TRUE(vx::loadSceneFromString(w, menu, "Start"));
        // Calls the button's handler directly, so the link needs no layout or pointer input; the
        // frames after it let the scene change take effect.
        w.find("Link")->getComponent<StartScene>()->OnClickPlay();
        w.advanceFrames(2, kFrame);
        EXPECT_EQ(w.activeSceneName(), c.scene);
        EXPECT_EQ(RAMMode::of(w).nameMode, c.scene);
        EXPECT_EQ(RAMMode::of(w).nameLevel, "1");
        // Exactly one of the two flags is expected for each arena, which tells them apart by more
        // than the scene name.
        EXPECT_EQ(GUIManager::flags(w).EndlessMode, c.endless);
        EXPECT_EQ(GUIManager::flags(w).TwoPlayerSolo, c.versus);
    }
}
