/*
 * Counts the stars that the mode buttons below this object hold at start, so a button that _SETUP
 * has not reached yet adds 0.
 */
#include "menu/AutoTakeTotalStar.h"

#include "menu/ButtonMode.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "state/CurrencyManager.h"

void AutoTakeTotalStar::onStart() {
    bttnMode.clear();
    int total = 0;
    for (ButtonMode* b : gameObject().getComponentsInChildren<ButtonMode>()) {
        bttnMode.emplace_back(b);
        total += b->numStarActive;
    }
    CurrencyManager::setStars(world(), total);
}

VX_COMPONENT(AutoTakeTotalStar) {}
