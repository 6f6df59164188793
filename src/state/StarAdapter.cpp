#include "state/StarAdapter.h"

#include <string>

#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "state/CurrencyManager.h"

void StarAdapter::refresh() {
    if (vx::Text* t = txt.get()) t->text = std::to_string(CurrencyManager::stars(world()));
}

void StarAdapter::onCreate() { txt = gameObject().getComponent<vx::Text>(); }

void StarAdapter::onEnable() { CurrencyManager::onUpdateStar(world()).add(this, [this] { refresh(); }); }

void StarAdapter::onStart() { refresh(); }

void StarAdapter::onDisable() { CurrencyManager::onUpdateStar(world()).remove(this); }

VX_COMPONENT(StarAdapter) {}
