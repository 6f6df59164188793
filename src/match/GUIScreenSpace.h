// The match HUD. Entry point for the HUD work: the instance slot, the two
// scene objects the fighters show and hide, and the result titles, which are
// filled in by the HUD work (no-ops until then).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/object.h"

class GUIScreenSpace : public vx::Component, public vx::SceneSingleton<GUIScreenSpace> {
public:
    // Instance(world): the HUD of the running scene (set at creation unless a live one is registered).

    // The play group, shown while a match is being played.
    vx::Ref<vx::GameObject> GUIPlay;
    // The pause button.
    vx::Ref<vx::GameObject> btnPause;

    // Result title "LOSE!". The titles are virtual so that a stand-in can
    // take them (the fighter tests record them).
    virtual void setTextOnLose();
    // Two-player result title for player `text`.
    virtual void setTextSoloMode(const std::string& text);
    // Result title "WIN!".
    virtual void setTextOnWin();
    // Shows `text` as the result title.
    virtual void setTextOnWin_Lose(const std::string& text);
    // Starts the ready countdown (called by the slow-motion controller).
    void startCountReady();

    void onCreate() override;
};
