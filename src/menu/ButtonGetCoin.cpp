/*
 * Fills a day button, tracks whether its reward was taken and pays it out on a click. _Start must
 * run first, since check__ and the claim both use `day` as the preference key. A claim then goes
 * through the preference store, DailyManager, the coin balance and the pop-up before a delayed
 * task closes the window.
 */
#include "menu/ButtonGetCoin.h"

#include <charconv>

#include "menu/DailyManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "state/ShowCoins.h"

void ButtonGetCoin::_Start(const std::string& nameDay, int _coin) {
    day = nameDay;
    coin = std::to_string(_coin);
    if (vx::Button* b = btn.get()) b->onClick.addListener([this] { onClickBtn(); });
    if (vx::Text* t = txtCoin.get()) t->text = coin;
    if (vx::Text* t = txtTitle.get()) t->text = day;
}

void ButtonGetCoin::_blockButton(bool state) {
    if (vx::GameObject* b = block.get()) b->setActive(state);
    if (vx::Button* b = btn.get()) b->interactable = !state;
}

bool ButtonGetCoin::covered() const {
    const vx::GameObject* b = block.get();
    return b && b->activeSelf();
}

bool ButtonGetCoin::check__() {
    coinGeted = world().service<vx::PrefsService>().store().getInt(day) == 1;
    return coinGeted;
}

void ButtonGetCoin::onClickBtn() {
    // The cover is a child of the button, so a tap on it reaches the button:
    // a covered day (not today's) pays nothing.
    if (coinGeted || covered()) return;
    vx::World& w = world();
    // Set before the payout, so another click during the 1.5 s before closing stops at the guard
    // above.
    coinGeted = true;
    vx::Prefs& store = w.service<vx::PrefsService>().store();
    store.setInt(day, 1);
    store.save();
    if (DailyManager* daily = DailyManager::Instance(w)) daily->resetAlldayly(day);
    int amount = 0;
    // Text that does not start with a number leaves `amount` at 0; "50" gives 50.
    std::from_chars(coin.data(), coin.data() + coin.size(), amount);
    CurrencyManager::PayCoins(w, amount);
    if (ShowCoins* pop = ShowCoins::me(w)) pop->SetTextCoin("+" + coin, true);
    _blockButton(true);
    startTask(closeLater());
}

vx::Task ButtonGetCoin::closeLater() {
    co_await vx::waitRealSeconds(1.5);
    // Looked up again after the wait, because the manager may have gone meanwhile.
    if (DailyManager* daily = DailyManager::Instance(world())) daily->clickBackDaily();
}

VX_COMPONENT(ButtonGetCoin) {
    t.field("txtTitle", &ButtonGetCoin::txtTitle);
    t.field("txtCoin", &ButtonGetCoin::txtCoin);
    t.field("btn", &ButtonGetCoin::btn);
    t.field("block", &ButtonGetCoin::block);
}
