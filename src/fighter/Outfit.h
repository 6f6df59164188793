// Dresses a fighter in what its player wears (state/Wardrobe.h): the body
// colour (the parts' tint, SetupScript.colorNormal, and the head's and
// chest stripe's accent, which the hit handlers and the damage shades read
// as the side's colour), the head wear (shapes drawn over the head, under a
// "Headwear" child of the head; tagged BLOCKCOLOR so hits never repaint
// them) and the spark colour of the hits the fighter lands.
//
// At creation (before any part's set-up reads the colours) it reads the
// look of `player` from the store and wears it. A fighter with a SetupScript
// registers its spark colour for the hits that land on the other side
// (wardrobe::sparkOn) and takes it back when it goes. The wardrobe's
// preview calls wear() whenever the chosen look changes.
#pragma once

#include "platform/core/component.h"
#include "state/Wardrobe.h"

class Outfit : public vx::Component {
public:
    // Whose look: 1 the one-player game's fighter, 2 the versus match's other.
    int player = 1;
    // The look last worn.
    wardrobe::Look look;

    void wear(const wardrobe::Look& look);
    // The Headwear object under the head (null before wear() or without a head).
    vx::GameObject* headwear() const;

    void onCreate() override;
    void onDestroy() override;

private:
    bool registered_ = false;
    bool playerSide_ = false;
};
