/*
 * Works out the player's place in the reward cycle from the stored calendar and today's date, then
 * shows it on the day buttons and the window. The buttons get their titles and amounts at
 * creation, before onStart asks them about claims. onStart settles dayCount first, since both the
 * button covers and the decision to open the window compare against it.
 */
#include "menu/DailyManager.h"

#include "menu/ButtonGetCoin.h"
#include "menu/Confirmation.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {
vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }
}  // namespace

// Stops at the shorter of Coins and btnGetCoin, so a button without an amount is not set up; one
// without a title gets an empty one.
void DailyManager::onCreate() {
    for (std::size_t i = 0; i < Coins.size() && i < btnGetCoin.size(); ++i)
        if (ButtonGetCoin* b = btnGetCoin[i].get()) b->_Start(i < nameDay.size() ? nameDay[i] : "", Coins[i]);
}

void DailyManager::onStart() {
    vx::World& w = world();
    setInstance(w, this);
    vx::Prefs& store = prefs(w);
    DayLate = store.getInt(keys::pref::DayLate);
    dayCount = store.getInt(keys::pref::DayCount);
    monthLate = store.getInt(keys::pref::MonthLate);
    const vx::LocalDate today = w.service<vx::Device>().localDate();
    currentDay = today.day;
    currentMonth = today.month;
    // Position 5 becomes 6, and 6 becomes 1. The second line keeps a stored -1 from ending at 0,
    // which matches no button.
    auto advance = [this] {
        dayCount = dayCount > 5 ? 1 : dayCount + 1;
        if (dayCount == 0) dayCount = 1;
    };
    StartManager* menu = StartManager::Instance(w);
    if (menu && menu->firstTimePlayGame) {
        DayLate = currentDay;
        monthLate = currentMonth;
        dayCount = 1;
    } else if (currentDay > DayLate) {
        DayLate = currentDay;
        advance();
    } else if (currentMonth > monthLate) {
        // Reached when the day number has not grown, as from 31 January to 1 February: 1 > 31
        // fails but 2 > 1 holds. Lowering DayLate to 1 lets 2 February count as a later day.
        DayLate = currentDay;
        monthLate = currentMonth;
        advance();
    } else if (dayCount == 0) {
        dayCount = 1;
    }
    store.setInt(keys::pref::DayLate, DayLate);
    store.setInt(keys::pref::DayCount, dayCount);
    store.setInt(keys::pref::MonthLate, monthLate);
    store.save();
    setStateButton();
    // Coming back from a level onto the level list is not the moment for the
    // window: it would stand over the list with the screen state of the list
    // (the back key going to the mode list under it). It opens again on the
    // next menu load on the home panel.
    const bool open = checkGetAll() && !(menu && menu->loadLevel);
    if (vx::GameObject* win = winDaily.get()) win->setActive(open);
    if (open) StartManager::gameState(w) = GameState::daily_reward;
}

void DailyManager::setStateButton() {
    // The argument is true for a button to cover: at dayCount 3 only index 2 receives false.
    for (std::size_t i = 0; i < btnGetCoin.size(); ++i)
        if (ButtonGetCoin* b = btnGetCoin[i].get()) b->_blockButton(dayCount != static_cast<int>(i) + 1);
}

// Runs through the whole list without stopping at a match, and calls check__ before comparing
// positions, so that each button present is refreshed.
bool DailyManager::checkGetAll() {
    bool open = false;
    for (std::size_t i = 0; i < btnGetCoin.size(); ++i) {
        ButtonGetCoin* b = btnGetCoin[i].get();
        if (b && !b->check__() && dayCount == static_cast<int>(i) + 1) open = true;
    }
    return open;
}

// A button's title is also its preference key, so buttons sharing the title `key` are all left
// alone. One save follows the loop.
void DailyManager::resetAlldayly(const std::string& key) {
    vx::Prefs& store = prefs(world());
    for (const vx::Ref<ButtonGetCoin>& r : btnGetCoin)
        if (ButtonGetCoin* b = r.get(); b && b->day != key) store.setInt(b->day, 0);
    store.save();
}

void DailyManager::clickBackDaily() {
    if (vx::GameObject* win = winDaily.get()) win->setActive(false);
    StartManager::gameState(world()) = GameState::home;
}

void DailyManager::RateUs() {
    if (Confirmation* c = Confirmation::me(world())) c->rateUsOpen();
}

VX_COMPONENT(DailyManager) {
    t.field("winDaily", &DailyManager::winDaily);
    t.field("nameDay", &DailyManager::nameDay);
    t.field("btnGetCoin", &DailyManager::btnGetCoin);
    t.field("Coins", &DailyManager::Coins);
    t.field("booterItem", &DailyManager::booterItem);
}
VX_UI_METHOD(DailyManager, clickBackDaily);
VX_UI_METHOD(DailyManager, RateUs);
