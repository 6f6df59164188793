// One mission line of a mission list: the label with the mission's text and
// the mark that shows whether it is met.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}
class CompleteMissionScript;

class MissionScript : public vx::Component {
public:
    // The line's label.
    vx::Ref<vx::Text> txtMission;
    // The line's mark of a met mission.
    vx::Ref<CompleteMissionScript> completedMission;

    // The label shows `mission` (no label: nothing).
    void setInfo(const std::string& mission);
    // Shows or hides the mark (no mark: nothing).
    void setState(bool state);
};
