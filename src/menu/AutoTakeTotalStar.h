// Recomputes the star total from a group of mode buttons: on first
// activation it sums numStarActive of the ButtonModes in its active
// descendants (as they are at that moment) and stores the sum as the star
// total (CurrencyManager).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class ButtonMode;

class AutoTakeTotalStar : public vx::Component {
public:
    std::vector<vx::Ref<ButtonMode>> bttnMode;

    void onStart() override;
};
