// The mark of a met mission on one mission line: a scene object that is shown
// while the mission counts as met and hidden otherwise.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class CompleteMissionScript : public vx::Component {
public:
    // The mark (a tick, a star) shown when the mission is met.
    vx::Ref<vx::GameObject> done;

    // Shows `done` when `status`, hides it otherwise (no mark: nothing).
    void changeStatus(bool status);
};
