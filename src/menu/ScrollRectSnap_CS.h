// A horizontal strip of buttons that settles on the button nearest a centre
// marker: every frame each button's distance to the marker (world x, times
// 100) is measured, the nearest (the last of equals) is minButtonNum, and
// while not dragged the strip's anchored x eases (scaled frame time x 10)
// towards -(minButtonNum x bttnDistance). bttnDistance, the spacing of the
// first two buttons, is measured at start and logged.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class RectTransform;
}

class ScrollRectSnap_CS : public vx::Component {
public:
    vx::Ref<vx::RectTransform> panel;
    std::vector<vx::Ref<vx::RectTransform>> bttn;
    vx::Ref<vx::RectTransform> center;
    std::vector<float> distance;
    bool dragging = false;
    int bttnDistance = 0;
    int minButtonNum = 0;

    void StartDrag() { dragging = true; }
    void EndDrag() { dragging = false; }

    void onStart() override;
    void onUpdate() override;
};
