// Labels of a level scene that name the level being played: on first
// activation every label in txtMode shows "<mode title>-<level>" (the title
// looked up with RAMMode::_MODEINFO) and every label in txtLevel "Level <n>".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}

class AutoSetInfoLevel : public vx::Component {
public:
    std::vector<vx::Ref<vx::Text>> txtMode;
    std::vector<vx::Ref<vx::Text>> txtLevel;

    void onStart() override;
};
