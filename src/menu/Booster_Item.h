// The booster shop's container: the panel that holds the Item_Booster
// entries. It carries a coin label and the AddCoins marker for the scene's
// sake; no operation reads them (the label shows the balance through its own
// CoinAdapter).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}
class AddCoins;

class Booster_Item : public vx::Component {
public:
    vx::Ref<vx::Text> txtCoin;
    vx::Ref<AddCoins> eventbuy;
};
