/*
 * Each call searches the world afresh, so enabling, disabling or editing a setting takes effect at
 * the next call.
 */
#include "fighter/StageGravity.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/data/registry.h"

float StageGravity::scaleIn(vx::World& world) {
    for (StageGravity* g : world.findObjectsOfType<StageGravity>())
        if (g->enabled()) return std::isfinite(g->scale) && g->scale >= 0 ? g->scale : 1.0f;
    return 1;
}

VX_COMPONENT(StageGravity) { t.field("scale", &StageGravity::scale); }
