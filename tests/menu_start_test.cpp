// The menu scene "Start" as shipped: the first run's defaults, the panels and
// the back key in each of them, the continue button, the return to a mode's
// level list, mode unlocking, level locks and stars, and a level started
// from its button.
#include <gtest/gtest.h>

#include "fighter/HealthScript.h"
#include "match/CountdownReadyEffect.h"
#include "match/GUIScreenSpace.h"
#include "menu/ButtonLevel.h"
#include "menu/ButtonMode.h"
#include "menu/ContinueScript.h"
#include "menu/LevelManager.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "support/menu_world.h"

namespace {

using vxtest::MenuWorld;

// Both prefixes end in a slash, so a button's name follows directly: kModes plus "M0" is Classic's
// button. They are plain C strings, so one side of a + has to be made a std::string first.
const char* kModes = "MenuCanvas/Modes/View/Content/";
const char* kLevels = "MenuCanvas/Levels/View/Content/";

// Level numbers run on across the two pages instead of starting again: 8 gives "Page1/L8", 9 gives
// "Page2/L9".
std::string levelPath(int n) { return std::string(kLevels) + (n <= 8 ? "Page1/L" : "Page2/L") + std::to_string(n); }

TEST(Menu, FirstRunWritesTheWholeGamesDefaultsOnce) {
    struct Case {
        bool dev;
        int coins, boosters;
    };
    for (const Case c : {Case{false, 2000, 1}, Case{true, 100000, 10}}) {
        SCOPED_TRACE(c.dev ? "developer mode" : "normal build");
        vxtest::LogCapture log;
        // The capture above is made first so that it also catches errors logged while the menu
        // loads. The date passed here comes back below as DAYLATE 10 and MONTHLATE 3.
        MenuWorld m({2026, 3, 10}, {}, c.dev);
        vx::Prefs& p = m.prefs();
        EXPECT_EQ(p.getInt("FirstTimePlayGame"), 1);
        EXPECT_EQ(CurrencyManager::coins(m.w()), c.coins);
        EXPECT_EQ(p.getInt("currency"), c.coins);
        for (const char* key : {"BOOSTER_HEALTH", "BOOSTER_STRENGH", "BOOSTER_KILL"})
            EXPECT_EQ(p.getInt(key), c.boosters);
        // 4 is the state of an open level without stars, so Classic starts with its first level
        // playable and nothing earned.
        EXPECT_EQ(p.getInt("Classic1"), 4);
        EXPECT_EQ(p.getInt("Classicunlocked"), 1);
        EXPECT_EQ(p.getInt("MUSIC"), 1);
        EXPECT_EQ(p.getInt("SOUND"), 1);
        EXPECT_EQ(p.getInt("VIBRATION"), 0);
        EXPECT_EQ(p.getInt("DAYLATE"), 10);
        EXPECT_EQ(p.getInt("MONTHLATE"), 3);
        EXPECT_EQ(p.getInt("DAYCOUNT"), 1);
        EXPECT_FLOAT_EQ(p.getFloat("GAMESPEED"), 1.0f);
        // The stored speed also has to reach the value held in memory, which the levels run with.
        EXPECT_FLOAT_EQ(BadLogic::of(m.w()).speedVelocity, 1.0f);
        // Read before the first run wrote "SOUND": taps stay off until the next load.
        EXPECT_FALSE(StartManager::allow_sound(m.w()));
        EXPECT_TRUE(m.menu().firstTimePlayGame);
        EXPECT_FALSE(p.dirty()) << "the defaults are flushed";

        // Written once: a spent balance stays spent on the next visit.
        CurrencyManager::setCoins(m.w(), 7);
        // The same date is passed again, so a new day plays no part in what changes between the
        // two visits.
        m.reload({2026, 3, 10});
        EXPECT_EQ(CurrencyManager::coins(m.w()), 7);
        EXPECT_FALSE(m.menu().firstTimePlayGame);
        // The first visit stored SOUND as 1, so this load finds it and taps are heard.
        EXPECT_TRUE(StartManager::allow_sound(m.w()));
        // front() must not be called on an empty list. The streamed message is evaluated only
        // after the check has failed, and then the list holds an entry.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// Every menu panel's back-key target, from the panel as its button opens it.
TEST(Menu, BackKeyLeadsFromEachPanel) {
    struct Case {
        const char* name;
        std::function<void(MenuWorld&)> open;
        GameState opened;
        const char* panel;  // shown after opening
        GameState after;
        const char* hidden;  // hidden after the back key ("" none)
    };
    const std::vector<Case> table = {
        {"home", [](MenuWorld&) {}, GameState::home, "MenuCanvas/Home", GameState::on_exit, ""},
        {"exit question", [](MenuWorld& m) { m.click("MenuCanvas/Home/Quit"); }, GameState::on_exit,
         "OverlayCanvas/Exit", GameState::home, "OverlayCanvas/Exit"},
        {"mode list", [](MenuWorld& m) { m.click("MenuCanvas/Home/Play"); }, GameState::mode, "MenuCanvas/Modes",
         GameState::home, "MenuCanvas/Modes"},
        {"level list",
         [](MenuWorld& m) {
             m.click("MenuCanvas/Home/Play");
             m.click(std::string(kModes) + "M0");
         },
         GameState::level, "MenuCanvas/Levels", GameState::mode, "MenuCanvas/Levels"},
        {"options", [](MenuWorld& m) { m.click("MenuCanvas/Home/Options"); }, GameState::options,
         "OverlayCanvas/Options", GameState::home, "OverlayCanvas/Options"},
        {"shop", [](MenuWorld& m) { m.click("MenuCanvas/Home/Shop"); }, GameState::boosters, "OverlayCanvas/Shop",
         GameState::home, "OverlayCanvas/Shop"},
        {"wardrobe", [](MenuWorld& m) { m.click("MenuCanvas/Home/Wardrobe"); }, GameState::wardrobe,
         "OverlayCanvas/Wardrobe", GameState::home, "OverlayCanvas/Wardrobe"},
        {"wardrobe from the shop",
         [](MenuWorld& m) {
             m.click("MenuCanvas/Home/Shop");
             m.click("OverlayCanvas/Shop/Wardrobe");
         },
         GameState::wardrobe, "OverlayCanvas/Wardrobe", GameState::boosters, "OverlayCanvas/Wardrobe"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        MenuWorld m;
        m.menu();
        // The first run's daily window comes first: back closes it.
        ASSERT_EQ(m.state(), GameState::daily_reward);
        ASSERT_TRUE(m.shown("Daily/Window"));
        m.back();
        EXPECT_FALSE(m.shown("Daily/Window"));
        ASSERT_EQ(m.state(), GameState::home);
        c.open(m);
        EXPECT_EQ(m.state(), c.opened);
        EXPECT_TRUE(m.shown(c.panel));
        m.back();
        EXPECT_EQ(m.state(), c.after);
        if (*c.hidden) {
            EXPECT_FALSE(m.shown(c.hidden));
        }
    }
}

TEST(Menu, ContinueStartsTheSavedLevelOrStepsAside) {
    {
        MenuWorld m;
        // Nothing played yet: no continue button, play moves half way to it.
        // Play (at -10 from the centre) moves to the midpoint with continue (at -142).
        EXPECT_NEAR(m.w().find("MenuCanvas/Home/Play")->transform().position().y, 360 - 76, 0.5f);
        // The label is filled in although the button that carries it is hidden.
        EXPECT_EQ(m.text("MenuCanvas/Home/Continue/Info"), "< Unavailable >");
        EXPECT_FALSE(m.shown("MenuCanvas/Home/Continue"));
        ContinueScript* c = ContinueScript::me(m.w());
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->continueLevel);
        // A hidden button cannot be pressed through the pointer, so its handler is called
        // directly. With continueLevel false it must start nothing, and the second that follows
        // gives a scene change time to show.
        c->OnClickContinue();
        m.seconds(1);
        EXPECT_EQ(m.w().activeSceneName(), "Start");
    }
    // Declared outside the block below because the directory has to outlive both the store that
    // fills it and the world that reads it.
    vxtest::ScratchDir dir("continue");
    {
        // This store lives in its own block, so it is saved and gone before the world opens the
        // same directory.
        vx::Prefs p(dir.path);
        p.setString("MODE_CONTINUE", "Classic");
        p.setInt("LEVEL_CONTINUE", 3);
        p.setFloat("GAMESPEED", 1.5f);
        // Marks the first run as done. Without it the defaults would be written, and their speed
        // of 1 would replace the 1.5 saved here.
        p.setInt("FirstTimePlayGame", 1);
        ASSERT_TRUE(p.save());
    }
    MenuWorld m({2026, 3, 10}, dir.path);
    m.back();  // the daily window
    EXPECT_EQ(m.text("MenuCanvas/Home/Continue/Info"), "Classic\n3");
    m.click("MenuCanvas/Home/Continue");
    m.frames(2);
    // The scene's name is the mode, an underscore and the level: "Classic" and 3 give "Classic_3".
    // RAMMode keeps the level as text.
    EXPECT_EQ(m.w().activeSceneName(), "Classic_3");
    EXPECT_EQ(RAMMode::of(m.w()).nameMode, "Classic");
    EXPECT_EQ(RAMMode::of(m.w()).nameLevel, "3");
    // Continuing does not count as a replay, unlike starting an already won level from its button.
    EXPECT_FALSE(RAMMode::of(m.w()).replay);
    EXPECT_FLOAT_EQ(BadLogic::of(m.w()).speedVelocity, 1.5f);
}

// Continue selects the whole level in a fresh process: winning the mode's
// last level reached that way unlocks the next mode (and writes no key
// built from an empty mode key).
TEST(Menu, ContinueIntoAModesLastLevelUnlocksTheNextMode) {
    vxtest::ScratchDir dir("continue-last");
    {
        vx::Prefs p(dir.path);
        p.setString("MODE_CONTINUE", "Classic");
        p.setInt("LEVEL_CONTINUE", 15);
        for (const auto& [key, value] : {std::pair<const char*, int>{"FirstTimePlayGame", 1},
                                         {"NEVERSHOWAGAIN", 1}, {"Classic15", 4}, {"DAYLATE", 10},
                                         {"MONTHLATE", 3}, {"DAYCOUNT", 1}, {"DAY 1", 1}})
            p.setInt(key, value);
        ASSERT_TRUE(p.save());
    }
    MenuWorld m({2026, 3, 10}, dir.path);
    m.click("MenuCanvas/Home/Continue");
    m.seconds(1);
    ASSERT_EQ(m.w().activeSceneName(), "Classic_15");
    EXPECT_EQ(RAMMode::of(m.w()).maxlevel, 15);
    ASSERT_TRUE(m.tapBound("PanelMission.clickStart"));
    m.seconds(4.5);
    for (vx::GameObject* e : m.w().findAllWithTag("Enemy"))
        if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) h->changeHealth(h->health);
    m.seconds(5.5);
    ASSERT_EQ(m.state(), GameState::game_completed);
    EXPECT_EQ(m.prefs().getInt("Boxer1"), 4);
    EXPECT_EQ(m.prefs().getInt("Boxerunlocked"), 1);
    EXPECT_FALSE(m.prefs().hasKey("1"));
    EXPECT_FALSE(m.prefs().hasKey("unlocked"));
}

// A mode's last level started from its level list names that mode in its
// win title, not the mode the process began with.
TEST(Menu, LastLevelFromTheLevelListNamesItsModeWhenWon) {
    vxtest::ScratchDir dir("last-from-list");
    vxtest::seedStore(dir.path, {{"NEVERSHOWAGAIN", 1}, {"Boxerunlocked", 1}, {"Boxer15", 4}, {"DAYLATE", 10},
                                 {"MONTHLATE", 3}, {"DAYCOUNT", 1}, {"DAY 1", 1}});
    MenuWorld m({2026, 3, 10}, dir.path);
    m.click("MenuCanvas/Home/Play");
    m.w().find(std::string(kModes) + "M1")->getComponent<ButtonMode>()->OnClickButton();
    m.w().find(levelPath(15))->getComponent<ButtonLevel>()->OnClickButton();
    m.seconds(1);
    ASSERT_EQ(m.w().activeSceneName(), "Boxer_15");
    ASSERT_TRUE(m.tapBound("PanelMission.clickStart"));
    m.seconds(4.5);
    for (vx::GameObject* e : m.w().findAllWithTag("Enemy"))
        if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) h->changeHealth(h->health);
    m.frames(2);
    ASSERT_TRUE(BadLogic::of(m.w()).win);
    CountdownReadyEffect* title = GUIScreenSpace::Instance(m.w())->panelWin_Lose.get();
    ASSERT_TRUE(title && title->txtNumber);
    EXPECT_EQ(title->txtNumber->text, "Boxing\r\nCompleted!");
}

TEST(Menu, BackToTheLevelsOpensTheModesLevelListOnce) {
    vxtest::ScratchDir dir("tolevel");
    // Today's reward is taken already: no daily window.
    vxtest::seedStore(
        dir.path, {{"Classic1", 2}, {"ToLevel", 1}, {"DAYLATE", 10}, {"MONTHLATE", 3}, {"DAYCOUNT", 1}, {"DAY 1", 1}});
    MenuWorld m({2026, 3, 10}, dir.path);
    EXPECT_EQ(m.state(), GameState::level);
    EXPECT_TRUE(m.shown("MenuCanvas/Levels"));
    EXPECT_FALSE(m.shown("MenuCanvas/Home"));
    EXPECT_EQ(m.text("MenuCanvas/Levels/Title"), "Classic");
    EXPECT_EQ(m.prefs().getInt("ToLevel"), 0);
    // Classic's fifteen levels take both pages: the paging is on.
    EXPECT_TRUE(m.shown("MenuCanvas/Levels/Next"));
    EXPECT_TRUE(m.shown(levelPath(15)));
    m.reload({2026, 3, 10});
    EXPECT_EQ(m.state(), GameState::home);
    EXPECT_TRUE(m.shown("MenuCanvas/Home"));
}

// The stars of each mode button are its levels' (a state of 4 counts 0), and
// the total is stored; a bought mode keeps its star text.
// A mode whose first level is no scene of the build is not for sale.
TEST(Menu, ModeStarsAndUnlockingWithEnoughAndTooFewCoins) {
    struct Case {
        int coins;
        bool levels;  // Gravity_1 is in the build list
        bool unlocks;
    };
    for (const Case c : {Case{3500, true, true}, Case{3499, true, false}, Case{3500, false, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + (c.levels ? " coins" : " coins, no levels"));
        vxtest::AssetsWithBuildList assets(c.levels ? std::vector<std::string>{"Gravity_1"}
                                                    : std::vector<std::string>{},
                                           "Gravity_");
        vxtest::ScratchDir dir("unlock");
        vxtest::seedStore(dir.path, {{"currency", c.coins},
                                     {"Classicunlocked", 1},
                                     {"Classic1", 3},
                                     {"Classic2", 2},
                                     {"Classic3", 4},
                                     {"Gravity1", 3},
                                     {"Gravity2", 4}});
        MenuWorld m({2026, 3, 10}, dir.path, false, {}, assets.dir.path);
        m.back();  // the daily window
        m.click("MenuCanvas/Home/Play");
        const std::string gravity = std::string(kModes) + "M7";
        EXPECT_EQ(m.text(std::string(kModes) + "M0/Stars/Value"), "5/45");
        EXPECT_EQ(m.text(gravity + "/Title"), "Gear");
        EXPECT_EQ(m.text(gravity + "/Stars/Value"), "3/24");
        EXPECT_EQ(m.text(gravity + "/Unlock/Price"), c.levels ? "3500" : "SOON");
        EXPECT_EQ(CurrencyManager::stars(m.w()), 8);
        EXPECT_EQ(m.prefs().getInt("stars"), 8);
        auto* mode = m.w().find(gravity)->getComponent<ButtonMode>();
        EXPECT_FALSE(mode->bttnMode->isInteractable());

        mode->onClick_bttnUnlock();
        m.frames(1);
        if (c.unlocks) {
            EXPECT_EQ(m.state(), GameState::confirmation);
            EXPECT_EQ(m.text("Dialogs/Question/Card/Message"), "Do you want to use 3500 coins to unlock this story?");
            m.click("Dialogs/Question/Card/Yes");
            EXPECT_EQ(m.state(), GameState::mode);
            EXPECT_EQ(CurrencyManager::coins(m.w()), 0);
            EXPECT_EQ(m.prefs().getInt("Gravityunlocked"), 1);
            EXPECT_EQ(m.prefs().getInt("Gravity1"), 4);
            EXPECT_FALSE(m.prefs().dirty());
            EXPECT_TRUE(mode->bttnMode->isInteractable());
            EXPECT_FALSE(m.shown(gravity + "/Unlock"));
        } else if (!c.levels) {
            EXPECT_EQ(m.state(), GameState::mode) << "no question, no alert";
            EXPECT_FALSE(mode->bttnUnlock->isInteractable());
            EXPECT_EQ(CurrencyManager::coins(m.w()), c.coins);
            EXPECT_EQ(m.prefs().getInt("Gravityunlocked"), 0);
            EXPECT_EQ(m.prefs().getInt("Gravity1"), 3);
        } else {
            EXPECT_EQ(m.state(), GameState::alert);
            EXPECT_TRUE(m.shown("Dialogs/Alert"));
            m.click("Dialogs/Alert/Card/OK");
            EXPECT_EQ(m.state(), GameState::mode);
            EXPECT_EQ(CurrencyManager::coins(m.w()), c.coins);
            EXPECT_EQ(m.prefs().getInt("Gravityunlocked"), 0);
            EXPECT_EQ(m.prefs().getInt("Gravity1"), 3);
            EXPECT_FALSE(mode->bttnMode->isInteractable());
        }
        EXPECT_EQ(m.text(gravity + "/Stars/Value"), "3/24");
    }
}

TEST(Menu, LevelButtonsShowLocksAndStarsAndStartTheirLevel) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "developer mode" : "normal build");
        vxtest::ScratchDir dir("levels");
        vxtest::seedStore(dir.path, {{"Classicunlocked", 1}, {"Classic1", 2}, {"Classic2", 4}}, {{"GAMESPEED", 0.7f}});
        MenuWorld m({2026, 3, 10}, dir.path, dev);
        m.back();
        m.click("MenuCanvas/Home/Play");
        m.click(std::string(kModes) + "M0");
        ASSERT_EQ(m.state(), GameState::level);
        EXPECT_EQ(RAMMode::of(m.w()).maxlevel, 15);
        auto stars = [&](int n) {
            int lit = 0;
            for (auto& s : m.w().find(levelPath(n))->getComponent<ButtonLevel>()->sprStar) lit += s->enabled() ? 1 : 0;
            return lit;
        };
        EXPECT_EQ(stars(1), 2);
        EXPECT_EQ(stars(2), 0);
        EXPECT_FALSE(m.shown(levelPath(2) + "/Block"));
        // Level 3 is locked: covered, no stars, a tap does nothing (developer
        // mode: all three stars and usable).
        EXPECT_EQ(m.shown(levelPath(3) + "/Block"), !dev);
        EXPECT_EQ(stars(3), dev ? 3 : 0);
        for (int n = 1; n <= 15; ++n) EXPECT_TRUE(m.shown(levelPath(n))) << n;
        m.click(levelPath(3));
        m.seconds(1);
        if (!dev) {
            EXPECT_EQ(m.w().activeSceneName(), "Start");
            m.click(levelPath(1));
        }
        m.seconds(0.6);
        m.frames(1);
        const RAMMode& mode = RAMMode::of(m.w());
        EXPECT_EQ(m.w().activeSceneName(), dev ? "Classic_3" : "Classic_1");
        EXPECT_EQ(mode.nameMode, "Classic");
        EXPECT_TRUE(mode.replay) << "a won level (or any, in developer mode) is a replay";
        EXPECT_EQ(mode.keyModeNext, "Boxer");
        EXPECT_FLOAT_EQ(BadLogic::of(m.w()).speedVelocity, 0.7f);
    }
}

// The home's arena buttons start each arena as a match of its own, not a
// story level.
TEST(Menu, ArenaButtonsStartTheirArenas) {
    for (const char* arena : {"Duel", "Brawl", "Armory"}) {
        SCOPED_TRACE(arena);
        vxtest::ScratchDir dir("arenas");
        MenuWorld m({2026, 3, 10}, dir.path);
        m.back();  // the daily window
        m.click(std::string("MenuCanvas/Home/Arenas/") + arena);
        m.seconds(1);
        EXPECT_EQ(m.w().activeSceneName(), arena);
        EXPECT_EQ(RAMMode::of(m.w()).nameMode, arena);
    }
}

// A catalogue entry whose levels are not in the build list shows the
// coming-soon notice, which closes back onto its level list.
TEST(Menu, LevelWithoutASceneShowsComingSoon) {
    vxtest::ScratchDir dir("soon");
    vxtest::seedStore(dir.path, {{"Boxerunlocked", 1}, {"Boxer1", 4}, {"Unmade1", 4}});
    MenuWorld m({2026, 3, 10}, dir.path);
    m.back();
    m.click("MenuCanvas/Home/Play");
    auto* mode = m.w().find(std::string(kModes) + "M1")->getComponent<ButtonMode>();
    mode->CURmodeInfo.keyMode = "Unmade";  // every shipped mode has its scenes
    mode->OnClickButton();
    m.click(levelPath(1));
    m.seconds(1);
    EXPECT_EQ(m.w().activeSceneName(), "Start");
    EXPECT_TRUE(m.shown("OverlayCanvas/ComingSoon"));
    m.click("OverlayCanvas/ComingSoon/Card/OK");
    EXPECT_FALSE(m.shown("OverlayCanvas/ComingSoon"));
    EXPECT_TRUE(m.shown("MenuCanvas/Levels"));
    EXPECT_FALSE(m.shown("MenuCanvas/Home"));
}

}  // namespace

// Yes to the quit question ends the program, or, where the program cannot
// end itself (a browser page, which would stand frozen under the dialog),
// goes back to the home panel.
TEST(Menu, QuitEndsTheProgramOrGoesHomeWhereItCannot) {
    for (const bool canQuit : {true, false}) {
        SCOPED_TRACE(canQuit ? "desktop" : "browser");
        MenuWorld m({2026, 3, 10}, {}, false, [canQuit](vx::World& w) { w.service<vx::Device>().setCanQuit(canQuit); });
        m.back();  // the daily window
        m.click("MenuCanvas/Home/Quit");
        ASSERT_EQ(m.state(), GameState::on_exit);
        ASSERT_TRUE(m.tapBound("StartManager.click_Yes_Exit"));
        EXPECT_EQ(m.w().service<vx::Device>().quitRequested(), canQuit);
        if (!canQuit) {
            EXPECT_EQ(m.state(), GameState::home);
            EXPECT_FALSE(m.shown("OverlayCanvas/Exit"));
            EXPECT_TRUE(m.shown("MenuCanvas/Home"));
        }
    }
}
