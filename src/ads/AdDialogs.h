// The dialogs the ad pieces open: the yes/no question of the coins offer and
// the three dialogs of the rewarded-video flow (waiting, failed, closed).
// The menu's shared dialog component (Confirmation) implements them and holds
// the one slot; the ad controller reports the video's progress here and never
// calls the menu itself.
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class AdDialogs : public vx::Component, public vx::SceneSingleton<AdDialogs> {
public:
    // The yes/no question; `onYes` runs when it is accepted.
    virtual void Request(const std::string& text, std::function<void()> onYes) = 0;
    // A video was asked for and is not ready: the wait begins, and its dialog
    // shows after `panelDelay` real seconds unless the video starts first.
    virtual void waitForVideo(float panelDelay) = 0;
    // The video started (the waiting dialog goes).
    virtual void videoStarted() = 0;
    // No video came in time, or it failed to load while waited for.
    virtual void videofailed() = 0;
    // The video was closed without its reward.
    virtual void videoClosed() = 0;
    // A scene load: the video dialogs go.
    virtual void dropVideoDialogs() = 0;
};
