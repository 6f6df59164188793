// The two-player versus match's manager. Entry point for the versus work:
// the instance slot and the two calls the GUI controller makes in the
// two-player scene (its end of match and its pause panel); the versus
// panels are filled in by that work (no-ops until then).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class SoloModeManager : public vx::Component, public vx::SceneSingleton<SoloModeManager> {
public:
    // Instance(world): set at creation.

    // The match ended; `winner` is "1" or "2".
    void _OnEndGame(const std::string& winner);
    // The pause of the two-player scene.
    void clickPause();

    void onCreate() override;
};
