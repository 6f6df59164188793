/*
 * Shrinks and tilts a carousel page by its horizontal distance from a pivot, with the spacing and
 * pivot kept per world so that its pages share them.
 */
#include "menu/LayoutAdjuster.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace {
struct Carousel {
    float distance = 0;
    float pivot = 0;
};
}  // namespace

float& LayoutAdjuster::distance(vx::World& world) { return world.state<Carousel>().distance; }
float& LayoutAdjuster::pivot(vx::World& world) { return world.state<Carousel>().pivot; }

void LayoutAdjuster::onUpdate() {
    const float d = distance(world());
    // The spacing starts at 0; leaving here also keeps the division below from dividing by zero.
    if (d <= 0) return;
    curr_distance = std::abs(transform().position().x - pivot(world()));
    // With d = 400, a page 100 away gets r = 0.25, so scale 0.95 and a tilt of 2 degrees.
    const float r = std::min(d, curr_distance) / d;
    const float s = 1 + (0.8f - 1) * r;
    transform().setLocalScale({s, s, 1});
    angle.z = 8 * r;
    transform().setLocalRotation(angle.z);
}

VX_COMPONENT(LayoutAdjuster) {}
