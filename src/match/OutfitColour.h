// Colours the text or image on its object in the accent of the body colour
// that `player` wears (state/Wardrobe.h), each time it is enabled: the
// versus match's player labels match the fighters they name.
#pragma once

#include "platform/core/component.h"

class OutfitColour : public vx::Component {
public:
    int player = 1;

    void onEnable() override;
};
