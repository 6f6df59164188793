// A stage setting: how strongly the fighters of this level are pulled towards
// the floor or the ceiling. Every fighter's movement controller multiplies the
// gravity it sets on its bodies (on both sides of the gravity line, after
// knock-backs and blocks, and for fighters that spawn later) by `scale`:
// 0.4 is a floaty low-gravity stage, 1 is normal. A stage without one is 1.
#pragma once

#include "platform/core/component.h"

namespace vx {
class World;
}

class StageGravity : public vx::Component {
public:
    float scale = 1;

    // The scale of the world's first enabled StageGravity; 1 without one. A
    // negative or non-finite value counts as 1 (a level cannot turn gravity
    // round: the gravity line already does that).
    static float scaleIn(vx::World& world);
};
