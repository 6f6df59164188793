// The game's one modal dialog component, kept across scene loads: a yes/no
// question, the not-enough-coins alert, the three dialogs of the
// rewarded-video flow (waiting, failed, closed; AdController drives them
// through AdDialogs, which this implements),
// the rating dialog, and the interface tap sound.
//
// Every dialog saves the screen state (StartManager::gameState) when it
// opens and puts it back when it closes; Request and Alert save the state as
// it is, the rating and video dialogs save GetState(), which looks through a
// dialog state to the one saved under it. One saved state only: a second
// dialog over the first overwrites it.
//
// First activation: the first one becomes me(world), takes its own audio
// source and survives scene loads; a later copy (the next menu load's)
// destroys its object. Every frame: the back key closes the open dialog
// (declines a question, cancels the video wait); then the waiting dialog's
// timer counts real time down and shows the waiting dialog at 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ads/AdDialogs.h"
#include "menu/StartManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
class AudioSource;
}  // namespace vx

class Confirmation : public AdDialogs {
public:
    // The shared dialogs (the AdDialogs slot).
    static Confirmation* me(vx::World& world) { return dynamic_cast<Confirmation*>(Instance(world)); }

    // The question's text.
    vx::Ref<vx::Text> message;
    // Run when the question is accepted.
    std::function<void()> onSuccess;
    vx::Ref<vx::GameObject> dialog;   // yes/no
    vx::Ref<vx::GameObject> dialog2;  // the alert
    vx::Ref<vx::GameObject> loadingVideo;
    vx::Ref<vx::GameObject> videoFailedDialog;
    vx::Ref<vx::GameObject> videoClosedDialog;
    vx::Ref<vx::GameObject> rateUs;
    GameState previous_state = GameState::none;
    vx::Asset<vx::AudioClip> tap;
    // This object's source (taken when it becomes me).
    vx::Ref<vx::AudioSource> asc;
    // Real seconds until the waiting dialog shows (0: not counting).
    float timer = 0;
    // The store's page address up to and including "?id="; the app's
    // identifier and "&hl=en" follow.
    static constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";
    std::string storePage{kStorePage};

    void Request(const std::string& text, std::function<void()> onSuccessHandler) override;
    void Accept();
    void Close();
    void Alert();
    void OK();
    void rateUsOpen();
    void rateUsClose();
    void rateUsRateAndClose();
    GameState GetState() const;
    // The tap sound, when a shared dialog exists and interface sounds are on.
    static void Tap(vx::World& world);

    // The rewarded-video dialogs.
    void loading_video();
    // loading_video, then the waiting dialog's timer set to `panelDelay`.
    void waitForVideo(float panelDelay) override;
    void videoStarted() override;
    void videofailed() override;
    void videoClosed() override;
    void CancelVideo();
    void CloseFailed();
    void CloseCancelded();
    // A scene load: hides the three video dialogs; a video dialog state the
    // new scene did not replace goes back to the state under it.
    void dropVideoDialogs() override;

    // The store page of this app (from `page`, as storePage is written).
    std::string storeUrl() const { return storeUrlFor(storePage); }
    static std::string storeUrlFor(std::string_view page);

    void onStart() override;
    void onUpdate() override;

private:
    GameState& state();
    void hideLoading();
};
