// The mission panel's start button: the match starts and the panel goes.
#pragma once

#include "platform/core/component.h"

class PanelMission : public vx::Component {
public:
    // GUIManager::SkipMission on the scene's controller, then hides the panel.
    void clickStart();
};
