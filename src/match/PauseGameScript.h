// The pause panel. The GUI controller switches it on at scene start so this
// runs its set-up: it copies the endless flag and hides itself; the
// controller shows it on pause and hides it on resume.
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class PauseGameScript : public vx::Component, public vx::SceneSingleton<PauseGameScript> {
public:
    // Instance(world): set at creation.

    // Copy of the GUI controller's EndlessMode, taken at the first activation.
    bool state = false;

    // Called by the boosters when the panel opens; nothing to do here.
    void setStateBlock(bool a, bool b, bool c);

    void onCreate() override;
    void onStart() override;
};
