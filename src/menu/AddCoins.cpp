/*
 * Registers the AddCoins component type without listing any fields.
 */
#include "menu/AddCoins.h"

#include "platform/data/registry.h"

VX_COMPONENT(AddCoins) {}
