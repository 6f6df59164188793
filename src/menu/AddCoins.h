// Marker on the booster shop's container (Booster_Item::eventbuy); it has no
// fields and no behaviour.
#pragma once

#include "platform/core/component.h"

class AddCoins : public vx::Component {};
