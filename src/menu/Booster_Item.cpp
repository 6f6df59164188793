/*
 * Binds the shop container's two references to their scene field names, nothing more.
 */
#include "menu/Booster_Item.h"

#include "menu/AddCoins.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

VX_COMPONENT(Booster_Item) {
    t.field("txtCoin", &Booster_Item::txtCoin);
    t.field("eventbuy", &Booster_Item::eventbuy);
}
