/*
 * Binds the inherited label behaviour to the coin balance and the coin subscriber list.
 */
#include "state/CoinAdapter.h"

#include "platform/data/registry.h"
#include "state/CurrencyManager.h"

int CoinAdapter::value() { return CurrencyManager::coins(world()); }

Notifications& CoinAdapter::changes() { return CurrencyManager::onUpdate(world()); }

VX_COMPONENT(CoinAdapter) {}
