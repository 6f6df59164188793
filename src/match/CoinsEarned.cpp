#include "match/CoinsEarned.h"

#include <algorithm>
#include <string>

#include "match/EndGameScript.h"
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
    // The end panel took the balance when the scene started; the line itself
    // is made only when the panel's body first shows, at the end.
    const EndGameScript* panel = gameObject().getComponentInParent<EndGameScript>();
    coinsAtStart = panel ? panel->coinsAtStart : CurrencyManager::coins(world());
    coinsBest = coinsAtStart;
}

void CoinsEarned::onEnable() {
    CurrencyManager::onUpdate(world()).add(this, [this] { refresh(); });
    refresh();
}

void CoinsEarned::onDisable() { CurrencyManager::onUpdate(world()).remove(this); }

VX_COMPONENT(CoinsEarned) {}
