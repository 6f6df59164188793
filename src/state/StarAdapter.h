// A label that shows the star total (see CurrencyLabel for when it updates).
#pragma once

#include "state/CurrencyLabel.h"

class StarAdapter : public CurrencyLabel {
protected:
    int value() override;
    Notifications& changes() override;
};
