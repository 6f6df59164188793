/*
 * Looks up the worn colour item afresh on each enable and copies its accent to the object's
 * graphic, if there is one.
 */
#include "match/OutfitColour.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "state/Wardrobe.h"

void OutfitColour::onEnable() {
    const wardrobe::Item& c = wardrobe::worn(world(), player, wardrobe::Slot::Colour);
    if (vx::Graphic* g = gameObject().getComponent<vx::Graphic>()) g->color = c.accent;
}

VX_COMPONENT(OutfitColour) { t.field("player", &OutfitColour::player); }
