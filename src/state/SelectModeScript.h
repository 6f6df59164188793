// The mode screen's marker: whenever enabled it becomes Instance(world) if
// none is registered. Nothing else reads it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
}

class SelectModeScript : public vx::Component, public vx::SceneSingleton<SelectModeScript> {
public:
    // A coin label of the screen (not used).
    vx::Ref<vx::Text> txtCoin;

    void onEnable() override;
};
