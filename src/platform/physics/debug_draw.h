// Debug view of the physics world as plain line and shape primitives, in
// world space. The renderer draws them; nothing here knows how.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace vx {

struct DebugShape {
    enum class Kind {
        Polygon,  // closed outline through `points`
        Circle,   // centre points[0], a point on the rim points[1] (shows the rotation)
        Segment,  // points[0] to points[1]
        Point,    // points[0]
    };
    Kind kind = Kind::Segment;
    std::vector<Vec2> points;
    float radius = 0;  // circles
    Color colour = Color::white();
};

}  // namespace vx
