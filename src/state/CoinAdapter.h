// A label that shows the coin balance (see CurrencyLabel for when it updates).
#pragma once

#include "state/CurrencyLabel.h"

class CoinAdapter : public CurrencyLabel {
protected:
    int value() override;
    Notifications& changes() override;
};
