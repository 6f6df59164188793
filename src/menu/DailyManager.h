// The daily reward window of the menu: a six-step cycle of coin rewards, one
// day button per step, claimed once per new calendar day.
//
// Created: day button i is set up with title nameDay[i] and amount Coins[i].
// First activation (every menu load): Instance <- this; the stored calendar
// ("DAYLATE", "MONTHLATE", "DAYCOUNT", 0 when absent) against today's local
// date (vx::Device::localDate, which tests override):
//   the installation's first run   today's day and month, position 1;
//   a later day of the month       new day: DAYLATE <- today (the month
//                                  stays), the cycle advances;
//   else a later month             new day: day and month <- today, the
//                                  cycle advances;
//   else                           not a new day (a position 0 becomes 1).
// (So a clock set back is never a new day, and neither is 1 January after
// 31 December.) Advancing: past 6 back to 1, whether or not the previous day
// was claimed. The calendar is written back and flushed; only today's button
// is uncovered, and the window opens (state daily_reward) exactly when
// today's button is not claimed and the menu opens on its home panel (not
// on the level list after a level).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

class ButtonGetCoin;

class DailyManager : public vx::Component, public vx::SceneSingleton<DailyManager> {
public:
    vx::Ref<vx::GameObject> winDaily;
    // Position in the cycle, 1 to 6.
    int dayCount = 0;
    // Day of the month (1..31) and month (1..12) of the last counted visit.
    int DayLate = 0;
    int monthLate = 0;
    int currentDay = 0;
    int currentMonth = 0;
    // Title (and preference key) of each day button.
    std::vector<std::string> nameDay;
    // Button i belongs to position i + 1.
    std::vector<vx::Ref<ButtonGetCoin>> btnGetCoin;
    std::vector<int> Coins;
    // The booster shop's container (the shop work fills it; nothing here reads it).
    vx::Ref<vx::GameObject> booterItem;

    // Only the button of today's position uncovered.
    void setStateButton();
    // Today's button is not claimed (refreshes every button's claim mark).
    bool checkGetAll();
    // Every other day's key (title different from `key`) <- 0; flushed.
    void resetAlldayly(const std::string& key);
    // Hides the window; state home.
    void clickBackDaily();
    // Opens the rating dialog.
    void RateUs();

    void onCreate() override;
    void onStart() override;
};
