// The daily reward of the shipped menu across visits on successive, skipped,
// repeated and earlier dates, and a claim.
#include <gtest/gtest.h>

#include "menu/ButtonGetCoin.h"
#include "menu/DailyManager.h"
#include "state/CurrencyManager.h"
#include "support/menu_world.h"

namespace {

using vxtest::MenuWorld;

struct Visit {
    vx::LocalDate date;
    int position;  // DAYCOUNT after the visit
    bool window;   // the window opens
    bool claim;    // today's button is claimed during the visit
};

// Visits in one installation, the first on the first row's date.
void play(const char* name, const std::vector<Visit>& visits) {
    SCOPED_TRACE(name);
    MenuWorld m(visits.front().date);
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const Visit& v = visits[i];
        SCOPED_TRACE("visit " + std::to_string(i + 1));
        if (i > 0) m.reload(v.date);
        DailyManager* daily = DailyManager::Instance(m.w());
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(m.prefs().getInt("DAYCOUNT"), v.position);
        EXPECT_EQ(m.prefs().getInt("DAYLATE"), daily->DayLate);
        EXPECT_EQ(m.shown("Daily/Window"), v.window);
        EXPECT_EQ(m.state(), v.window ? GameState::daily_reward : GameState::home);
        // Only today's button is uncovered.
        for (int d = 1; d <= 6; ++d)
            EXPECT_EQ(daily->btnGetCoin[d - 1]->block->activeSelf(), d != v.position) << "day " << d;
        if (v.claim) {
            const int before = CurrencyManager::coins(m.w());
            const std::string day = "Daily/Window/Card/Days/Day" + std::to_string(v.position);
            m.click(day);
            m.click(day);  // a second tap pays nothing
            EXPECT_EQ(CurrencyManager::coins(m.w()) - before, daily->Coins[static_cast<std::size_t>(v.position - 1)]);
            EXPECT_EQ(m.prefs().getInt("DAY " + std::to_string(v.position)), 1);
            m.seconds(1.6);
            EXPECT_FALSE(m.shown("Daily/Window"));
            EXPECT_EQ(m.state(), GameState::home);
        }
    }
}

TEST(Daily, CycleAcrossVisits) {
    play("seven days in a row", {{{2026, 3, 1}, 1, true, true},
                                 {{2026, 3, 2}, 2, true, true},
                                 {{2026, 3, 3}, 3, true, true},
                                 {{2026, 3, 4}, 4, true, true},
                                 {{2026, 3, 5}, 5, true, true},
                                 {{2026, 3, 6}, 6, true, true},
                                 {{2026, 3, 7}, 1, true, false}});
    // Day 1 claimed and days 2 to 6 not: position 1 comes back still claimed.
    play("a cycle with only its first day claimed", {{{2026, 3, 1}, 1, true, true},
                                                     {{2026, 3, 2}, 2, true, false},
                                                     {{2026, 3, 3}, 3, true, false},
                                                     {{2026, 3, 4}, 4, true, false},
                                                     {{2026, 3, 5}, 5, true, false},
                                                     {{2026, 3, 6}, 6, true, false},
                                                     {{2026, 3, 7}, 1, false, false}});
    play("claimed, then the same day again, then days skipped", {{{2026, 3, 10}, 1, true, true},
                                                                 {{2026, 3, 10}, 1, false, false},
                                                                 {{2026, 3, 20}, 2, true, false},
                                                                 {{2026, 3, 20}, 2, true, false}});
    play("a new month with a smaller day", {{{2026, 3, 10}, 1, true, false}, {{2026, 4, 5}, 2, true, false}});
    play("clock set backwards",
         {{{2026, 5, 20}, 1, true, true}, {{2026, 5, 12}, 1, false, false}, {{2026, 4, 15}, 1, false, false}});
    play("the new year is not a new day", {{{2026, 12, 31}, 1, true, true}, {{2027, 1, 1}, 1, false, false}});
}

TEST(Daily, MonthRuleAndDayRuleWriteTheCalendarAsTheyCount) {
    MenuWorld m({2026, 3, 10});
    m.reload({2026, 4, 5});
    EXPECT_EQ(m.prefs().getInt("DAYLATE"), 5);
    EXPECT_EQ(m.prefs().getInt("MONTHLATE"), 4);
    // December by the month rule, then 20 January: a new day by the day rule
    // (20 > 3), the month stays December.
    m.reload({2026, 12, 3});
    EXPECT_EQ(m.prefs().getInt("MONTHLATE"), 12);
    m.reload({2027, 1, 20});
    EXPECT_EQ(m.prefs().getInt("DAYLATE"), 20);
    EXPECT_EQ(m.prefs().getInt("MONTHLATE"), 12);
    EXPECT_EQ(m.prefs().getInt("DAYCOUNT"), 4);
}

}  // namespace

namespace {
std::string dayButton(int d) { return "Daily/Window/Card/Days/Day" + std::to_string(d); }
}  // namespace

// The covers over the other days belong to their buttons: a tap on one must
// neither pay that day nor clear today's claim, which would let the same day
// pay again at the next menu load.
TEST(Daily, OnlyTodaysDayPaysAndOnlyOnce) {
    MenuWorld m({2026, 3, 10});  // the first run: day 1
    const int start = CurrencyManager::coins(m.w());
    for (int d : {6, 5, 2}) m.click(dayButton(d));
    EXPECT_EQ(CurrencyManager::coins(m.w()), start) << "covered days pay nothing";
    EXPECT_TRUE(m.shown("Daily/Window"));
    m.click(dayButton(1));
    for (int d : {6, 5}) m.click(dayButton(d));
    EXPECT_EQ(CurrencyManager::coins(m.w()), start + 50);
    EXPECT_EQ(m.prefs().getInt("DAY 1"), 1);
    m.seconds(1.6);
    m.reload({2026, 3, 10});
    EXPECT_FALSE(m.shown("Daily/Window")) << "today is claimed";
    EXPECT_EQ(CurrencyManager::coins(m.w()), start + 50);
}

// Put off with LATER, the window does not come back over the level list when
// a level returns to it (where it would stand with the list's screen state).
TEST(Daily, WindowStaysShutWhenALevelReturnsToTheLevelList) {
    MenuWorld m({2026, 3, 10});
    m.click("Daily/Window/Card/Later");
    ASSERT_EQ(m.state(), GameState::home);
    m.click("MenuCanvas/Home/Play");
    m.click("MenuCanvas/Modes/View/Content/M0");
    m.click("MenuCanvas/Levels/View/Content/Page1/L1");
    m.seconds(1);
    ASSERT_EQ(m.w().activeSceneName(), "Classic_1");
    m.back();  // on the level's first panel: back to the level list
    m.seconds(1.5);
    ASSERT_EQ(m.w().activeSceneName(), "Start");
    EXPECT_EQ(m.state(), GameState::level);
    EXPECT_TRUE(m.shown("MenuCanvas/Levels"));
    EXPECT_FALSE(m.shown("Daily/Window"));
    m.back();
    EXPECT_EQ(m.state(), GameState::mode);
    EXPECT_FALSE(m.shown("Daily/Window"));
}
