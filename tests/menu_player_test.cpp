// A new player's first sessions through the pointer only, as a person plays
// them: claim the daily reward, open the mode list and page it, open Classic,
// start level 1, win it, back to the level list with its stars and the coins
// added, unlock a mode, change an option; then the next run of the program
// (a new world on the same store) finds all of it kept. And a booster bought
// in the menu's shop is there to spend in a level's pause panel.
#include <gtest/gtest.h>

#include "fighter/HealthScript.h"
#include "match/GUIManager.h"
#include "menu/ButtonLevel.h"
#include "menu/ScrollSnapRect2.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "support/menu_world.h"

namespace {

using vxtest::MenuWorld;

const std::string kModes = "MenuCanvas/Modes/";
// Full path of the button of level 1. It is used to start the level and, after the return to the
// menu, to count the stars lit on it.
const std::string kL1 = "MenuCanvas/Levels/View/Content/Page1/L1";

TEST(Player, FirstSessionsThroughThePointerAreKept) {
    vxtest::ScratchDir store("player");
    // Boxing is for sale only with its first level in the build.
    vxtest::AssetsWithBuildList assets({"Boxer_1"}, "");
    int coinsAfterLevel = 0;
    {
        vxtest::LogCapture log;
        MenuWorld m({2026, 6, 1}, store.path, false, {}, assets.dir.path);
        ASSERT_TRUE(m.shown("Daily/Window"));
        m.click("Daily/Window/Card/Days/Day1");
        EXPECT_EQ(CurrencyManager::coins(m.w()), 2050);
        EXPECT_EQ(m.text("MenuCanvas/Coins/Value"), "2050");
        m.seconds(1.6);
        EXPECT_FALSE(m.shown("Daily/Window"));

        m.click("MenuCanvas/Home/Play");
        ASSERT_EQ(m.state(), GameState::mode);
        auto* pages = m.w().find(kModes + "View")->getComponent<ScrollSnapRect2>();
        m.drag(m.centre(kModes + "View"), {-200, 0}, 6);  // a quick swipe to the left
        m.seconds(1);
        EXPECT_EQ(pages->currentPage, 1);
        m.click(kModes + "Prev");
        m.seconds(1);
        EXPECT_EQ(pages->currentPage, 0);
        m.click(kModes + "View/Content/M0");
        ASSERT_EQ(m.state(), GameState::level);

        m.click(kL1);
        m.seconds(0.7);
        ASSERT_EQ(m.w().activeSceneName(), "Classic_1");
        ASSERT_TRUE(m.startMatch());
        for (vx::GameObject* e : m.w().findAllWithTag("Enemy"))
            if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) h->changeHealth(h->health);
        m.seconds(6);
        ASSERT_EQ(m.state(), GameState::game_completed);
        coinsAfterLevel = CurrencyManager::coins(m.w());
        EXPECT_GT(coinsAfterLevel, 2050);
        ASSERT_TRUE(m.tapBound("GUIManager.click_ToLevels"));
        m.seconds(1);
        m.frames(2);
        ASSERT_EQ(m.w().activeSceneName(), "Start");
        m.settle();
        ASSERT_EQ(m.state(), GameState::level);
        const int stars = m.prefs().getInt("Classic1");
        EXPECT_GE(stars, 1);
        EXPECT_LE(stars, 3);
        int lit = 0;
        for (auto& s : m.w().find(kL1)->getComponent<ButtonLevel>()->sprStar) lit += s->enabled() ? 1 : 0;
        EXPECT_EQ(lit, stars);
        EXPECT_FALSE(m.shown("MenuCanvas/Levels/View/Content/Page1/L2/Block")) << "the next level is open";
        EXPECT_EQ(m.text("MenuCanvas/Coins/Value"), std::to_string(coinsAfterLevel));

        // Unlock "Boxing" (500 coins) on the mode list's second page.
        m.click("MenuCanvas/Levels/Back");
        m.click(kModes + "Next");
        m.seconds(1);
        m.click(kModes + "View/Content/M1/Unlock");
        ASSERT_EQ(m.state(), GameState::confirmation);
        m.click("Dialogs/Question/Card/Yes");
        EXPECT_EQ(CurrencyManager::coins(m.w()), coinsAfterLevel - 500);
        EXPECT_FALSE(m.shown(kModes + "View/Content/M1/Unlock"));

        m.click(kModes + "Back");
        m.click("MenuCanvas/Home/Options");
        m.click("OverlayCanvas/Options/Card/Music/Toggle");
        m.click("OverlayCanvas/Options/Card/Close");
        EXPECT_EQ(m.state(), GameState::home);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
    // The next run, the same day.
    MenuWorld m({2026, 6, 1}, store.path, false, {}, assets.dir.path);
    EXPECT_FALSE(m.shown("Daily/Window")) << "today's reward is taken";
    EXPECT_EQ(CurrencyManager::coins(m.w()), coinsAfterLevel - 500);
    EXPECT_EQ(m.text("MenuCanvas/Home/Continue/Info"), "Classic\n1");
    EXPECT_EQ(m.prefs().getInt("MUSIC"), 0);
    m.click("MenuCanvas/Home/Play");
    EXPECT_FALSE(m.shown(kModes + "View/Content/M1/Unlock"));
    EXPECT_GE(CurrencyManager::stars(m.w()), 1);
}

// The path runs from the shop through the store to the match. The booster count is followed all
// the way: owned, owned + 1 after the purchase, and owned again once one is spent.
TEST(Player, BuysABoosterInTheMenuShopAndSpendsItInALevel) {
    vxtest::ScratchDir store("player-shop");
    vxtest::LogCapture log;
    MenuWorld m({2026, 6, 1}, store.path);
    // Later closes the window without claiming, so no reward is mixed into the coin balance read
    // next.
    m.click("Daily/Window/Card/Later");
    m.seconds(0.5);
    // Both amounts are read rather than written as literals, so the checks below depend only on
    // the price of 100 and the one booster added, not on what a new player starts with.
    const int coins = CurrencyManager::coins(m.w());
    const int owned = m.prefs().getInt("BOOSTER_HEALTH");  // a new player's gift

    const std::string entry = "OverlayCanvas/Shop/BoosterShop/Card/Health/";
    m.click("MenuCanvas/Home/Shop");
    ASSERT_EQ(m.state(), GameState::boosters);
    EXPECT_EQ(m.text(entry + "Count"), "X " + std::to_string(owned));
    m.click(entry + "Buy");
    ASSERT_EQ(m.state(), GameState::confirmation);
    m.click("Dialogs/Question/Card/Yes");
    EXPECT_EQ(m.state(), GameState::boosters) << "the dialog hands the shop back";
    EXPECT_EQ(m.text(entry + "Count"), "X " + std::to_string(owned + 1));
    EXPECT_EQ(CurrencyManager::coins(m.w()), coins - 100);
    EXPECT_EQ(m.text("MenuCanvas/Coins/Value"), std::to_string(coins - 100));
    EXPECT_EQ(m.text("Coins/Pop"), "Health +1");
    m.click("OverlayCanvas/Shop/Close");
    EXPECT_EQ(m.state(), GameState::home);

    m.click("MenuCanvas/Home/Play");
    m.click("MenuCanvas/Modes/View/Content/M0");
    m.click(kL1);
    m.seconds(0.7);
    ASSERT_EQ(m.w().activeSceneName(), "Classic_1");
    ASSERT_TRUE(m.startMatch());
    HealthScript* player = nullptr;
    for (vx::GameObject* p : m.w().findAllWithTag("Player"))
        if (auto* h = p->getComponent<HealthScript>()) player = h;
    ASSERT_NE(player, nullptr);
    // Half of the health wounds the player without killing. The damage adds up in dame, so it must
    // be above 0 here or the later check for 0 would prove nothing about healing.
    player->changeHealth(player->health / 2);
    ASSERT_GT(player->dame, 0);

    // During a match the back key pauses, and the pause panel is where the booster bar is reached.
    m.back();
    ASSERT_EQ(m.state(), GameState::game_paused);
    const std::string bar = "Match/GUI/Panels/PausePanel/BoosterBar/Health";
    EXPECT_EQ(m.text(bar + "/Count"), std::to_string(owned + 1));
    m.click(bar);
    EXPECT_EQ(player->dame, 0) << "the health booster heals at once";
    EXPECT_EQ(m.state(), GameState::game_play) << "a booster resumes the match";
    EXPECT_EQ(m.prefs().getInt("BOOSTER_HEALTH"), owned);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
