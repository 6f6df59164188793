#include "state/CoinAdapter.h"

#include <string>

#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "state/CurrencyManager.h"

void CoinAdapter::refresh() {
    if (vx::Text* t = txt.get()) t->text = std::to_string(CurrencyManager::coins(world()));
}

void CoinAdapter::onCreate() { txt = gameObject().getComponent<vx::Text>(); }

void CoinAdapter::onEnable() { CurrencyManager::onUpdate(world()).add(this, [this] { refresh(); }); }

void CoinAdapter::onStart() { refresh(); }

void CoinAdapter::onDisable() { CurrencyManager::onUpdate(world()).remove(this); }

VX_COMPONENT(CoinAdapter) {}
