// The carousel look of one page of a ScrollSnapRect2: every frame, with r =
// min(distance, |page x - pivot|) / distance, the page is scaled to
// 1 - 0.2 r and tilted 8 r degrees (1 and 0 at the centre, 0.8 and 8 from
// one page away on). distance (between neighbouring pages) and pivot (the
// view's centre) are world x values shared by the world's carousel, set by
// the scroll view at its start.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {
class World;
}

class LayoutAdjuster : public vx::Component {
public:
    static float& distance(vx::World& world);
    static float& pivot(vx::World& world);

    float curr_distance = 0;
    // Not used.
    float delta = 0;
    // The page's rotation (only z changes).
    vx::Vec3 angle;

    void onUpdate() override;
};
