// How a hand holds a weapon: the weapon's local rotation (degrees) and local
// scale under the hand, by hand and grip kind. The one table of grips; the
// weapon's own frame is drawn with its handle at the origin and its length
// along +x, so the "other" grip (-90 degrees) carries it on along the forearm.
#pragma once

#include <optional>

#include "platform/core/math.h"

namespace grip {

struct Pose {
    float rotation;
    // The scale to set, or none to leave the weapon's own.
    std::optional<vx::Vec3> scale;
};

// A dagger wins over a baton; anything else is held the same way.
inline Pose of(bool isLeft, bool isDagger, bool isBaton) {
    if (isDagger) return {isLeft ? 0.0f : 180.0f, std::nullopt};
    if (isBaton) return {180.0f, isLeft ? vx::Vec3{-1, -1, 1} : vx::Vec3{-1, 1, 1}};
    return {-90.0f, std::nullopt};
}

}  // namespace grip
