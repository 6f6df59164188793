/*
 * Turns a press on the offer into a question, an accepted question into a video request and a
 * finished video into coins. The steps after the question are static and need only the world.
 */
#include "ads/MoreCoins.h"

#include <string>

#include "ads/AdController.h"
#include "menu/Confirmation.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/ui_event.h"
#include "state/CurrencyManager.h"
#include "state/ShowCoins.h"

void MoreCoins::Add() {
    if (!AdController::rewardedVideosOn(world())) return;
    Confirmation* d = Confirmation::me(world());
    if (!d) return;
    vx::World* w = &world();
    // The question may outlive this button (its scene can go meanwhile): the
    // request needs only the world.
    d->Request(std::string(kMessage), [w] { requestVideo(*w); });
}

void MoreCoins::go() { requestVideo(world()); }

void MoreCoins::requestVideo(vx::World& world) {
    vx::World* w = &world;
    AdController::ShowRewardVideo(world, [w] { reward(*w); });
}

int MoreCoins::reward(vx::World& world) {
    // The upper bound is excluded: the highest draw, 10, pays 100, the most kMessage promises.
    const int amount = 10 * world.random().range(5, 11);
    CurrencyManager::PayCoins(world, amount);
    if (ShowCoins* pop = ShowCoins::me(world)) pop->SetTextCoin("+" + std::to_string(amount), true);
    return amount;
}

void MoreCoins::refresh() {
    vx::GameObject* o = offer.get();
    // An offer that is this very object is left alone: switching it off could stop the updates
    // that would show it again.
    if (!o || o == &gameObject()) return;
    const bool on = AdController::rewardedVideosOn(world());
    if (o->activeSelf() != on) o->setActive(on);
}

void MoreCoins::onStart() { refresh(); }
void MoreCoins::onUpdate() { refresh(); }

VX_COMPONENT(MoreCoins) { t.field("offer", &MoreCoins::offer); }
VX_UI_METHOD(MoreCoins, Add);
