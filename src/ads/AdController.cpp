/*
 * Keeps one ad of each enabled kind loaded and shows it when the game asks. The static calls
 * mostly leave a request in the world's shared flags or in the current controller's timers, and
 * onUpdate acts on it in a later check. SDK callbacks report back through the same flags, so
 * loading, ready and showing must change together with the ad handle they describe. Failed banner
 * and interstitial loads come back through retry tasks, while rewarded videos reload through a
 * countdown in rewardedCheck. When a newer controller takes over, the older one has to drop its
 * ads before the newer one starts loading.
 */
#include "ads/AdController.h"

#include "ads/AdDialogs.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace {

// A placement id that is empty or too short switches its kind off: with the minimum of 6, a
// 5-character id gives false and a 6-character id gives true.
bool enabledId(const std::string& id) { return id.size() >= vx::AdsService::kMinPlacementLength; }

}  // namespace

AdController::Shared& AdController::shared(vx::World& world) { return world.state<Shared>(); }

vx::AdsService& AdController::sdk() { return world().service<vx::AdsService>(); }

// An older controller can still get an update after a newer one has taken over; this test keeps it
// from acting on the flags they share.
bool AdController::isMe() { return me(world()) == this && !isDestroying(); }

// --- Creation ----------------------------------------------------------------------

void AdController::onCreate() {
    vx::World& w = world();
    AdController* previous = me(w);
    // The instance changes before the old controller retires, so that controller's onDestroy finds
    // it is no longer current and leaves the flags alone. Retiring must also come before the loads
    // below, because it clears the loading flags they set.
    setInstance(w, this);
    if (previous && previous != this) previous->retire();
    Shared& s = shared(w);
    // The flag belongs to the world, so later controllers do not install the handler again. The
    // handler captures the world and looks up the current controller on each call, so it does not
    // depend on the one that installed it.
    if (!s.sceneHook) {
        s.sceneHook = true;
        vx::World* wp = &w;
        w.sceneLoaded.push_back([wp](const std::string&) { onSceneLoaded(*wp); });
    }
    vx::AdsService& ads = sdk();
    if (!ads.isInitialized()) ads.initialize();
    bannerId = ads.placementId(vx::AdKind::Banner);
    interstitialId = ads.placementId(vx::AdKind::Interstitial);
    rewardedId = ads.placementId(vx::AdKind::Rewarded);
    dobanner = enabledId(bannerId);
    doreward = enabledId(rewardedId);
    dofull = enabledId(interstitialId);
    if (doreward) LoadRewardedVideo();
    if (dobanner) LoadBanner();
    if (dofull) LoadInterstitial();
    w.dontDestroyOnLoad(&gameObject());
}

void AdController::dropAds() {
    vx::AdsService* ads = world().findService<vx::AdsService>();
    for (vx::AdHandle* h : {&adView, &interstitialAd, &rewardedVideoAd}) {
        // The handle is zeroed even when the ads service can no longer be found, so a second call
        // has nothing left to dispose of.
        if (ads && *h) ads->dispose(*h);
        *h = 0;
    }
    // The shared flags describe the ads just disposed of: left set, a
    // "loading" flag with no load behind it would never clear and keep the
    // next controller from loading its own.
    Shared& s = shared(world());
    // Only flags about the ads themselves are reset. allow_banner and the interstitial window are
    // requests from the game, so they stay in force for the next controller.
    s.banner_ready = s.showing_banner = s.loading_banner = false;
    s.interstitial_redy = s.loading_interstistial = false;
    s.reward_video_ready = s.loading_reward_video = false;
}

void AdController::retire() {
    // The newer controller takes over; this one's ads, retries and waits end.
    dropAds();
    stopAllTasks();
    bannerRetry_ = interstitialRetry_ = 0;
    _videoTimer = video_succed_time = video_reload_time = 0;
    OnComplete = nullptr;
    world().destroy(&gameObject());
}

void AdController::onDestroy() {
    // A retired controller dropped its ads already (and the flags are the
    // newer one's now).
    if (me(world()) == this) dropAds();
}

void AdController::onSceneLoaded(vx::World& world) {
    // A wait or a video dialog does not outlive its scene: the new scene has
    // set its own screen state, and a dialog state left over from the old
    // one would hold the new scene's back key and flow (a frozen match
    // waits for a state that never comes).
    if (AdController* c = me(world)) {
        c->_videoTimer = 0;
        c->video_succed_time = 0;
        c->skip_once = false;
    }
    if (AdDialogs* d = AdDialogs::Instance(world)) d->dropVideoDialogs();
}

// --- Static operations -------------------------------------------------------------

void AdController::ShowBanner(vx::World& world) { shared(world).allow_banner = true; }
void AdController::HideBanner(vx::World& world) { shared(world).allow_banner = false; }
// Sets the window to its full 3 seconds; a second call restarts it rather than adding to it.
// interstitialCheck does the showing.
void AdController::ShowInterstitial(vx::World& world) { shared(world)._interstitialTimer = kInterstitialWindow; }

void AdController::Cancel(vx::World& world) {
    // Zero means no wait is running, so rewardedCheck neither shows a video nor reports a failure.
    // A video that is already loaded stays ready for the next request.
    if (AdController* c = me(world)) c->_videoTimer = 0;
}

bool AdController::rewardedVideosOn(vx::World& world) {
    AdController* c = me(world);
    return c && c->doreward;
}

void AdController::ShowRewardVideo(vx::World& world, std::function<void()> onComplete) {
    AdController* c = me(world);
    if (!c) return;
    // With videos off nothing would ever count the wait down: the request
    // would sit in the waiting state for good. It is dropped instead.
    if (!c->doreward) return;
    // A video that is already loaded is shown by the next rewardedCheck, so no waiting panel is
    // asked for.
    if (!shared(world).reward_video_ready)
        if (AdDialogs* d = AdDialogs::Instance(world)) d->waitForVideo(kWaitingPanelDelay);
    // A second request during a wait restarts the 5 seconds and replaces the stored reward step.
    c->_videoTimer = kVideoWait;
    c->OnComplete = std::move(onComplete);
}

// --- Every frame ---------------------------------------------------------------------

void AdController::onUpdate() {
    if (!isMe()) return;
    if (dofull) interstitialCheck();
    if (doreward) rewardedCheck();
    if (dobanner) bannerCheck();
}

// --- SDK callbacks -------------------------------------------------------------------

std::function<void()> AdController::reach(void (AdController::*handler)()) {
    // The callback holds a handle instead of a raw pointer, so one that arrives after this
    // controller is gone does nothing.
    vx::Ref<AdController> self(this);
    return [self, handler] {
        if (AdController* c = self.get()) (c->*handler)();
    };
}

std::function<void(const std::string&)> AdController::reach(void (AdController::*handler)(const std::string&)) {
    vx::Ref<AdController> self(this);
    return [self, handler](const std::string& error) {
        if (AdController* c = self.get()) (c->*handler)(error);
    };
}

void AdController::loadNew(vx::AdKind kind, vx::AdHandle& ad, const std::string& placement, vx::AdCallbacks callbacks) {
    vx::AdsService& ads = sdk();
    if (ad) ads.dispose(ad);
    ad = ads.create(kind, placement);
    // The callbacks are attached before the load starts, so its result has handlers to reach.
    ads.setCallbacks(ad, std::move(callbacks));
    ads.load(ad);
}

// --- Banner --------------------------------------------------------------------------

void AdController::LoadBanner() {
    Shared& s = shared(world());
    if (s.loading_banner) return;
    s.loading_banner = true;
    // loadNew is about to dispose of the current banner, so it must not count as ready while its
    // successor loads.
    if (adView) s.banner_ready = false;
    vx::AdCallbacks cb;
    cb.loaded = reach(&AdController::BannerLoaded);
    cb.failed = reach(&AdController::OnFailedLoadBanner);
    loadNew(vx::AdKind::Banner, adView, bannerId, std::move(cb));
}

void AdController::BannerLoaded() {
    Shared& s = shared(world());
    s.loading_banner = false;
    s.banner_ready = true;
}

vx::Task AdController::retryBanner() {
    co_await vx::waitSeconds(kBannerRetry);
    // Cleared before loading, so that a failure of this load can start the next retry; a leftover
    // id would block it.
    bannerRetry_ = 0;
    LoadBanner();
}

void AdController::OnFailedLoadBanner(const std::string&) {
    Shared& s = shared(world());
    s.loading_banner = false;
    s.banner_ready = false;
    // A nonzero id marks a pending retry, so repeated failures do not stack up several tasks.
    if (!bannerRetry_) bannerRetry_ = startTask(retryBanner());
}

void AdController::bannerCheck() {
    Shared& s = shared(world());
    if (s.allow_banner) {
        if (s.showing_banner) return;
        if (!s.banner_ready) {
            // A failed load is retried by its timer, not every frame.
            if (!bannerRetry_) LoadBanner();
            return;
        }
        s.showing_banner = true;
        sdk().show(adView);
    } else if (s.showing_banner) {
        s.showing_banner = false;
        // Hiding uses the banner up, so the next ShowBanner goes through a fresh load. A banner
        // that is still loading or not yet shown is kept when the wish is withdrawn.
        s.banner_ready = false;
        if (adView) sdk().dispose(adView);
        adView = 0;
    }
}

// --- Interstitial ------------------------------------------------------------------------

void AdController::LoadInterstitial() {
    Shared& s = shared(world());
    if (s.loading_interstistial) return;
    s.loading_interstistial = true;
    vx::AdCallbacks cb;
    cb.loaded = reach(&AdController::OnInterstitialLoad);
    cb.failed = reach(&AdController::OnInterstitialFailed);
    cb.closed = reach(&AdController::OnInterstitialClose);
    cb.hostDestroyed = reach(&AdController::OnInterstitialDestroyed);
    loadNew(vx::AdKind::Interstitial, interstitialAd, interstitialId, std::move(cb));
}

vx::Task AdController::retryInterstitial() {
    co_await vx::waitSeconds(kInterstitialRetry);
    interstitialRetry_ = 0;
    LoadInterstitial();
}

void AdController::OnInterstitialLoad() {
    Shared& s = shared(world());
    s.loading_interstistial = false;
    s.interstitial_redy = true;
}

void AdController::OnInterstitialFailed(const std::string&) {
    Shared& s = shared(world());
    s.loading_interstistial = false;
    s.interstitial_redy = false;
    if (!interstitialRetry_) interstitialRetry_ = startTask(retryInterstitial());
}

void AdController::OnInterstitialClose() {
    // Tells a following destroyed callback that this ad ended normally. The closed ad's handle
    // stays until the retry's loadNew disposes of it.
    shared(world()).closed = true;
    if (!interstitialRetry_) interstitialRetry_ = startTask(retryInterstitial());
}

void AdController::OnInterstitialDestroyed() {
    Shared& s = shared(world());
    // Without a close before it, the ad is disposed of here and the loading flag cleared, as
    // LoadInterstitial would otherwise return at once when the retry calls it.
    if (!s.closed) {
        s.loading_interstistial = false;
        if (interstitialAd) sdk().dispose(interstitialAd);
        interstitialAd = 0;
        if (!interstitialRetry_) interstitialRetry_ = startTask(retryInterstitial());
    }
    s.closed = false;
}

void AdController::interstitialCheck() {
    Shared& s = shared(world());
    if (s._interstitialTimer <= 0) return;
    s._interstitialTimer -= world().time().unscaledDeltaTime();
    // The test follows the subtraction, so an ad that is ready in the frame where the window runs
    // out is still shown. If none is ready within the 3 seconds the request lapses, and an ad
    // loaded later waits for the next one.
    if (!s.interstitial_redy) return;
    s._interstitialTimer = 0;
    s.closed = false;
    s.loading_interstistial = false;
    // The ad is used up by showing it; clearing the flag first keeps a new window from showing the
    // same one again.
    s.interstitial_redy = false;
    sdk().show(interstitialAd);
}

// --- Rewarded video ------------------------------------------------------------------------

void AdController::LoadRewardedVideo() {
    Shared& s = shared(world());
    if (s.loading_reward_video) return;
    s.loading_reward_video = true;
    vx::AdCallbacks cb;
    cb.loaded = reach(&AdController::OnLoadRewardVideo);
    cb.failed = reach(&AdController::OnFailedRewardVideo);
    cb.rewardGranted = reach(&AdController::OnCompletedRewardVideo);
    cb.rewardRefused = reach(&AdController::OnCancelRewardVideo);
    cb.closed = reach(&AdController::OnCloseRewardVideo);
    cb.hostDestroyed = reach(&AdController::OnDestroyedRewardVideo);
    loadNew(vx::AdKind::Rewarded, rewardedVideoAd, rewardedId, std::move(cb));
}

void AdController::OnLoadRewardVideo() {
    Shared& s = shared(world());
    s.loading_reward_video = false;
    s.reward_video_ready = true;
}

void AdController::OnFailedRewardVideo(const std::string&) {
    Shared& s = shared(world());
    // A failed load ends a running wait at once instead of letting the rest of the 5 seconds pass.
    if (_videoTimer > 0) {
        _videoTimer = 0;
        if (AdDialogs* d = AdDialogs::Instance(world())) d->videofailed();
    }
    s.loading_reward_video = false;
    s.reward_video_ready = false;
    video_reload_time = kVideoReload;
}

void AdController::OnCompletedRewardVideo() {
    Shared& s = shared(world());
    // Once per video: a refused one never pays, and a second "granted" for
    // the same video (a network that repeats itself) pays nothing more.
    if (s.is_canceled || s.is_completed) return;
    video_succed_time = 0;
    s.is_completed = true;
    // The step is moved out and the member cleared before the call, because the step may itself
    // request another video; clearing afterwards would erase that new request's reward.
    std::function<void()> pay = std::move(OnComplete);
    OnComplete = nullptr;
    if (pay) pay();
    video_reload_time = kVideoReload;
}

void AdController::OnCancelRewardVideo() {
    Shared& s = shared(world());
    // The first outcome counts: a refusal after a granted reward changes nothing and opens no
    // dialog.
    if (s.is_completed || s.is_canceled) return;
    s.is_canceled = true;
    video_reload_time = kVideoReload;
    video_succed_time = 0;
    if (AdDialogs* d = AdDialogs::Instance(world())) d->videoClosed();
}

void AdController::OnCloseRewardVideo() {
    Shared& s = shared(world());
    if (!s.is_canceled && !s.is_completed) {
        // The video closed before its result was known, so the verdict is put off for 2 seconds.
        // skip_once keeps the next check from subtracting its frame time: a long frame of 3
        // seconds would otherwise end the wait before a late result could arrive.
        video_succed_time = kLateResult;
        skip_once = true;
    }
    // Each outcome or close sets the countdown back to 2 seconds, so a close 0.5 seconds after the
    // reward puts the load 2.5 seconds after the reward.
    video_reload_time = kVideoReload;
}

void AdController::OnDestroyedRewardVideo() { OnCloseRewardVideo(); }

void AdController::rewardedCheck() {
    Shared& s = shared(world());
    const float dt = world().time().unscaledDeltaTime();
    // 1. Waiting for a requested video.
    if (_videoTimer > 0) {
        _videoTimer -= dt;
        // Readiness is tested before expiry: with 0.01 left and a frame of 0.016 the timer falls
        // to -0.006, yet a ready video is still shown.
        if (s.reward_video_ready) {
            _videoTimer = 0;
            // The previous video's outcome must be cleared before the show, or
            // OnCompletedRewardVideo would take the new reward for a repeat and not pay it.
            s.is_completed = false;
            s.is_canceled = false;
            video_succed_time = 0;
            // A shown video is used up: the next request waits for the next load.
            s.reward_video_ready = false;
            if (AdDialogs* d = AdDialogs::Instance(world())) d->videoStarted();
            sdk().show(rewardedVideoAd);
        } else if (_videoTimer <= 0) {
            if (AdDialogs* d = AdDialogs::Instance(world())) d->videofailed();
        }
    }
    // 2. The next load.
    if (video_reload_time > 0) {
        video_reload_time -= dt;
        // The load starts once, in the frame where the countdown crosses zero; after that the
        // value stays at or below zero and this step is idle until a callback sets it again.
        if (video_reload_time <= 0) LoadRewardedVideo();
    }
    // 3. A late result after a close without one.
    if (video_succed_time > 0) {
        // A result that came in during the wait has already been handled by its own callback, so
        // the wait ends without the closed dialog.
        if (s.is_completed || s.is_canceled) {
            video_succed_time = 0;
        } else if (skip_once) {
            skip_once = false;
        } else {
            video_succed_time -= dt;
            if (video_succed_time <= 0)
                if (AdDialogs* d = AdDialogs::Instance(world())) d->videoClosed();
        }
    }
}

VX_COMPONENT(AdController) {}
