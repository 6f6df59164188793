/*
 * Records colour and order in lists parallel to the sprites, then writes them back in the late
 * update.
 */
#include "fighter/Constraints.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/render/sprite_renderer.h"

namespace {
// Colours compare equal within a tiny tolerance, as the engine's colours do.
bool sameColor(vx::Color a, vx::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares squared distance: 0.001 off in one channel gives 1e-6, which counts as different.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
}  // namespace

void Constraints::onCreate() {
    spr.clear();
    colors.clear();
    order.clear();
    for (vx::SpriteRenderer* r : gameObject().getComponentsInChildren<vx::SpriteRenderer>()) {
        spr.emplace_back(r);
        colors.push_back(r->color);
        order.push_back(r->sortingOrder);
    }
}

void Constraints::onLateUpdate() {
    for (std::size_t i = 0; i < spr.size(); ++i) {
        vx::SpriteRenderer* r = spr[i].get();
        // A destroyed sprite keeps its slot, so index i still matches the other lists.
        if (!r) continue;
        if (!sameColor(r->color, vx::Color::red())) r->color = colors[i];
        if (order[i] >= 1) r->sortingOrder = order[i];
    }
}

VX_COMPONENT(Constraints) {}
