// Pins the colours and draw order of the sprites of its object and below:
// after every frame's updates, any colour but pure red goes back to the one
// the sprite had at creation, and sprites that started at a positive order go
// back to it.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class SpriteRenderer;
}

class Constraints : public vx::Component {
public:
    std::vector<vx::Ref<vx::SpriteRenderer>> spr;
    std::vector<vx::Color> colors;
    std::vector<int> order;

    void onCreate() override;
    void onLateUpdate() override;
};
