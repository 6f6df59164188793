// The booster shop in its fixture scene (assets/scenes/BoosterShop: the shop
// template on a canvas with the coin pop-up and the game's dialogs): buying with enough and too few
// coins, at 9 and at 10, declining, an absent count, the count read again
// each time the shop opens, and the screen state the dialogs hand back.
// Buttons are pressed through the pointer, as a player presses them.
#include <gtest/gtest.h>

#include <string>

#include "menu/Item_Booster.h"
#include "menu/Confirmation.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "support/scratch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kEntry = "Shop/BoosterShop/Card/";

struct Shop {
    vxtest::ScratchDir dir{"shop"};
    std::unique_ptr<vx::World> world;

    explicit Shop(int coins, int owned = -1) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        CurrencyManager::setCoins(w(), coins);
        if (owned >= 0) prefs().setInt("BOOSTER_HEALTH", owned);
        StartManager::gameState(w()) = GameState::boosters;
        EXPECT_TRUE(vx::loadSceneNow(w(), "BoosterShop"));
        frames(2);
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    void frames(int n) { w().advanceFrames(n, kFrame); }
    vx::GameObject* find(const std::string& path) { return w().find(path); }
    bool shown(const std::string& path) {
        vx::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) { return find(path)->getComponent<vx::Text>()->text; }
    // A click at the centre of the object's rectangle on screen.
    void press(const std::string& path) {
        vx::Vec2 c[4];
        find(path)->getComponent<vx::RectTransform>()->worldCorners(c);
        w().service<vx::Input>().pushClick((c[0] + c[2]) * 0.5f);
        frames(2);
    }
    Item_Booster& health() { return *find(kEntry + "Health")->getComponent<Item_Booster>(); }
    vx::Button& buy() { return *find(kEntry + "Health/Buy")->getComponent<vx::Button>(); }
    float alpha() { return find(kEntry + "Health/Icon")->getComponent<vx::Image>()->color.a; }
};

}  // namespace

TEST(Shop, BuyingAHealthBooster) {
    struct Case {
        const char* name;
        int coins;
        int owned;  // -1: no stored count
        bool accept;
        // Expected: the question or the alert, count, coins left, entry open.
        bool alert;
        int ownedAfter;
        int coinsAfter;
        bool openAfter;
    };
    const Case cases[] = {
        {"nine, enough coins", 500, 9, true, false, 10, 400, false},
        {"exactly the price", 100, 1, true, false, 2, 0, true},
        {"declined", 500, 3, false, false, 3, 500, true},
        {"no count stored yet", 500, -1, true, false, 1, 400, true},
        {"too few coins", 99, 2, true, true, 2, 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s(c.coins, c.owned);
        EXPECT_EQ(s.text(kEntry + "Health/Count"), "X " + std::to_string(c.owned < 0 ? 0 : c.owned));
        EXPECT_TRUE(s.buy().isInteractable());
        s.press(kEntry + "Health/Buy");
        if (c.alert) {
            EXPECT_TRUE(s.shown("Dialogs/Alert"));
            EXPECT_FALSE(s.shown("Dialogs/Question"));
            EXPECT_EQ(StartManager::gameState(s.w()), GameState::alert);
            s.press("Dialogs/Alert/Card/OK");
        } else {
            ASSERT_TRUE(s.shown("Dialogs/Question"));
            EXPECT_EQ(s.text("Dialogs/Question/Card/Message"),
                      "Do you want to use 100 coins to add this booster");
            EXPECT_EQ(StartManager::gameState(s.w()), GameState::confirmation);
            s.press(c.accept ? "Dialogs/Question/Card/Yes"
                             : "Dialogs/Question/Card/No");
        }
        EXPECT_FALSE(s.shown("Dialogs/Alert"));
        EXPECT_FALSE(s.shown("Dialogs/Question"));
        EXPECT_EQ(StartManager::gameState(s.w()), GameState::boosters) << "the dialog hands the state back";
        EXPECT_EQ(s.prefs().getInt("BOOSTER_HEALTH"), c.ownedAfter);
        EXPECT_EQ(s.health().value, c.ownedAfter);
        EXPECT_EQ(s.text(kEntry + "Health/Count"), "X " + std::to_string(c.ownedAfter));
        EXPECT_EQ(CurrencyManager::coins(s.w()), c.coinsAfter);
        EXPECT_EQ(s.text("Shop/BoosterShop/Card/Coins/Value"), std::to_string(c.coinsAfter));
        EXPECT_EQ(s.buy().isInteractable(), c.openAfter);
        EXPECT_FLOAT_EQ(s.alpha(), c.openAfter ? 1.0f : 0.3f);
        const bool bought = c.ownedAfter > (c.owned < 0 ? 0 : c.owned);
        EXPECT_EQ(s.shown("Coins/Pop"), bought);
        if (bought) {
            EXPECT_EQ(s.text("Coins/Pop"), "Health +1");
            EXPECT_FALSE(s.shown("Coins/Pop/Icon")) << "no coin icon on a purchase";
        }
    }
}

TEST(Shop, AtTenTheEntryIsClosedAndACountSpentElsewhereShowsWhenItOpensAgain) {
    Shop s(5000, 10);
    EXPECT_EQ(s.text(kEntry + "Health/Count"), "X 10");
    EXPECT_FALSE(s.buy().isInteractable());
    EXPECT_FLOAT_EQ(s.alpha(), 0.3f);
    s.press(kEntry + "Health/Buy");
    EXPECT_FALSE(s.shown("Dialogs/Question")) << "a disabled button asks nothing";
    EXPECT_EQ(s.prefs().getInt("BOOSTER_HEALTH"), 10);
    // A count above the shop's limit (the developer defaults) shows as it is.
    s.prefs().setInt("BOOSTER_KILL", 12);
    // A match spends boosters while the shop is closed; opening it reads the store.
    s.find("Shop/BoosterShop")->setActive(false);
    s.prefs().setInt("BOOSTER_HEALTH", 4);
    s.find("Shop/BoosterShop")->setActive(true);
    s.frames(1);
    EXPECT_EQ(s.text(kEntry + "Health/Count"), "X 4");
    EXPECT_TRUE(s.buy().isInteractable());
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
    EXPECT_EQ(s.text(kEntry + "Kill/Count"), "X 12");
    EXPECT_FALSE(s.find(kEntry + "Kill/Buy")->getComponent<vx::Button>()->isInteractable());
    // The back key closes the question as "no".
    s.press(kEntry + "Health/Buy");
    ASSERT_TRUE(s.shown("Dialogs/Question"));
    s.w().service<vx::Input>().pushKey(vx::Key::Escape, true);
    s.frames(1);
    EXPECT_FALSE(s.shown("Dialogs/Question"));
    EXPECT_EQ(s.prefs().getInt("BOOSTER_HEALTH"), 4);
    EXPECT_EQ(CurrencyManager::coins(s.w()), 5000);
    EXPECT_EQ(StartManager::gameState(s.w()), GameState::boosters);
}
