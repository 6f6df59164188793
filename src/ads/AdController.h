// The ad controller: a banner at the bottom of the screen while the menu is
// shown, an interstitial offered when a level's HUD goes away, and rewarded
// videos that pay coins, all through the world's ads SDK boundary
// (platform/ads/ads.h).
//
// Creation: me(world) <- this (the controller created last is the shared
// one; an earlier one is retired: its ads are disposed of, the shared
// loading and ready flags that described them are cleared, and its object is
// destroyed); the SDK is initialized unless it already is; each kind is on
// when the SDK's placement id for it has at least 6 characters (dobanner,
// doreward, dofull); loads start in the order rewarded video, banner,
// interstitial; the object survives scene loads.
//
// Every frame (me only): the interstitial check if dofull, then the
// rewarded-video check if doreward, then the banner check if dobanner.
// Clocks: the waits, the interstitial window, the video reload and the
// late-result wait count real (unscaled) seconds, so they run while the game
// is frozen at time scale 0; the retries after failed banner and
// interstitial loads are tasks on scaled time (2 s and 1 s).
//
// SDK callbacks arrive at the start of a frame (phase 1); a callback for an
// ad this controller has disposed of, or for a retired controller, never
// reaches these handlers.
//
// The waiting, video-failed and video-closed dialogs are reached through
// AdDialogs (ads/AdDialogs.h: waitForVideo, videoStarted, videofailed,
// videoClosed), which the menu's Confirmation implements; the coins offer is
// MoreCoins. A scene load ends a running wait and closes a video dialog
// left open (the new scene has its own screen state).
#pragma once

#include <functional>
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

namespace vx {
class World;
}

class AdController : public vx::Component, public vx::SceneSingleton<AdController> {
public:
    // Class-wide values of a world (all false or 0 at its start).
    struct Shared {
        bool banner_ready = false;       // a banner is loaded and can be shown
        bool allow_banner = false;       // some screen wants a banner now
        bool showing_banner = false;     // the banner is on screen
        bool loading_banner = false;     // a banner load is in progress
        bool interstitial_redy = false;  // an interstitial is loaded
        bool loading_interstistial = false;
        bool closed = false;              // the last interstitial was closed normally
        float _interstitialTimer = 0;     // real seconds left in which a loaded interstitial is shown
        bool reward_video_ready = false;  // a rewarded video is loaded and not shown yet
        bool loading_reward_video = false;
        bool is_completed = false;  // the current video's reward was granted
        bool is_canceled = false;   // the current video's reward was refused
        bool sceneHook = false;     // the scene-load handler is installed
    };
    static Shared& shared(vx::World& world);
    static AdController* me(vx::World& world) { return Instance(world); }

    // Seconds of real time a request waits for a video to become ready.
    static constexpr float kVideoWait = 5.0f;
    // Real seconds after a show (or a failed load) before the next video loads.
    static constexpr float kVideoReload = 2.0f;
    // Real seconds to wait for a late result after a close without one.
    static constexpr float kLateResult = 2.0f;
    // The interstitial window opened when a HUD goes away, real seconds.
    static constexpr float kInterstitialWindow = 3.0f;
    // Retries after failed loads, scaled seconds.
    static constexpr float kBannerRetry = 2.0f;
    static constexpr float kInterstitialRetry = 1.0f;
    // Real seconds of a wait before the waiting panel appears (a video that
    // is ready at once never flashes it).
    static constexpr float kWaitingPanelDelay = 0.3f;

    bool _busy = false;  // kept from the design; nothing uses it
    bool dobanner = false;
    bool doreward = false;
    bool dofull = false;
    // The placement ids, from the SDK at creation (build settings).
    std::string bannerId, interstitialId, rewardedId;
    vx::AdHandle adView = 0;
    vx::AdHandle interstitialAd = 0;
    vx::AdHandle rewardedVideoAd = 0;
    // Real seconds left to wait for a requested video to become ready.
    float _videoTimer = 0;
    // Real seconds left until the next rewarded-video load.
    float video_reload_time = 0;
    // Real seconds left to wait for a late result after a close without one.
    float video_succed_time = 0;
    // Do not count video_succed_time down in the next frame.
    bool skip_once = false;
    // The reward step of the current request (cleared once paid).
    std::function<void()> OnComplete;

    // --- For other parts of the game ----------------------------------------------
    static void ShowBanner(vx::World& world);
    static void HideBanner(vx::World& world);
    // Opens the interstitial window (a level's HUD went away).
    static void ShowInterstitial(vx::World& world);
    // Requests a rewarded video; `onComplete` runs once its reward is granted.
    // Dropped without a dialog when there is no controller or videos are off.
    static void ShowRewardVideo(vx::World& world, std::function<void()> onComplete);
    // Stops waiting for a video.
    static void Cancel(vx::World& world);
    // A controller exists and rewarded videos are on (the coins offer shows).
    static bool rewardedVideosOn(vx::World& world);

    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedVideo();

    // SDK callbacks.
    void BannerLoaded();
    void OnFailedLoadBanner(const std::string& error);
    void OnInterstitialLoad();
    void OnInterstitialFailed(const std::string& error);
    void OnInterstitialClose();
    void OnInterstitialDestroyed();
    void OnLoadRewardVideo();
    void OnFailedRewardVideo(const std::string& error);
    void OnCompletedRewardVideo();
    void OnCancelRewardVideo();
    void OnCloseRewardVideo();
    void OnDestroyedRewardVideo();

    // A retry is waiting (the banner check does not load meanwhile).
    bool bannerRetryPending() const { return bannerRetry_ != 0; }

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    vx::AdsService& sdk();
    bool isMe();
    void interstitialCheck();
    void rewardedCheck();
    void bannerCheck();
    void retire();
    // Disposes of `ad` (if any), creates its successor of `kind` for
    // `placement` with `callbacks` and starts loading it.
    void loadNew(vx::AdKind kind, vx::AdHandle& ad, const std::string& placement, vx::AdCallbacks callbacks);
    // A callback that runs `handler` on this controller while it lives.
    std::function<void()> reach(void (AdController::*handler)());
    std::function<void(const std::string&)> reach(void (AdController::*handler)(const std::string&));
    // Disposes of this controller's ads and clears the shared flags about them.
    void dropAds();
    static void onSceneLoaded(vx::World& world);
    vx::Task retryBanner();
    vx::Task retryInterstitial();
    std::uint64_t bannerRetry_ = 0;
    std::uint64_t interstitialRetry_ = 0;
};
