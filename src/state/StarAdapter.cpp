/*
 * Binds the inherited label behaviour to the star total and the star subscriber list.
 */
#include "state/StarAdapter.h"

#include "platform/data/registry.h"
#include "state/CurrencyManager.h"

int StarAdapter::value() { return CurrencyManager::stars(world()); }

Notifications& StarAdapter::changes() { return CurrencyManager::onUpdateStar(world()); }

VX_COMPONENT(StarAdapter) {}
