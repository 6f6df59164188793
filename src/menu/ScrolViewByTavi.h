// A vertical list that springs back to its rest position (distance[0]) and
// stays inside limits: every frame, with y the list's anchored y, when y is
// more than 240 from the rest position it eases towards minY + 1 below minY
// or maxY - 1 above maxY (also while held); otherwise, when not held, it
// eases back to the rest. Easing: scaled frame time x 20 of the way.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class RectTransform;
}

class ScrolViewByTavi : public vx::Component {
public:
    vx::Ref<vx::RectTransform> rectContainer;
    bool dragging = false;
    float maxY = 0;
    float minY = 0;
    // Entry 0: the rest position (the others are not used).
    std::vector<float> distance;

    void StartDrag() { dragging = true; }
    void UnDrag() { dragging = false; }

    void onUpdate() override;
};
