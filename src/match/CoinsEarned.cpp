#include "match/CoinsEarned.h"

#include <algorithm>
#include <string>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "state/CurrencyManager.h"

void CoinsEarned::refresh() {
    coinsBest = std::max(coinsBest, CurrencyManager::coins(world()));
    if (vx::Text* t = txt.get()) t->text = "+" + std::to_string(earned());
}

void CoinsEarned::onCreate() {
    txt = gameObject().getComponent<vx::Text>();
    coinsAtStart = coinsBest = CurrencyManager::coins(world());
}

void CoinsEarned::onEnable() {
    CurrencyManager::onUpdate(world()).add(this, [this] { refresh(); });
    refresh();
}

void CoinsEarned::onDisable() { CurrencyManager::onUpdate(world()).remove(this); }

VX_COMPONENT(CoinsEarned) {}
