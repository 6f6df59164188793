// Ads: the controller's flows against the simulated network on the virtual
// clock (menu banner, the interstitial after a level, rewarded videos that
// pay coins, late and repeated callbacks, the retry timers), and the default
// "none" network, which shows nothing and runs no timer; the endless
// match's revive for a video.
//
// The menu tests play the shipped Start scene and press its buttons; the
// timer tests use a bare world with just the controller.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdController.h"
#include "ads/MoreCoins.h"
#include "fighter/HealthScript.h"
#include "menu/Confirmation.h"
#include "platform/ads/ads.h"
#include "platform/ads/sim_network.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/ShowCoins.h"
#include "support/menu_world.h"

namespace {

using vx::AdEvent;
using vx::AdKind;
using vx::SimAdNetwork;

SimAdNetwork::Settings simSettings() {
    SimAdNetwork::Settings s;
    s.placements = {"test-banner", "test-interstitial", "test-rewarded"};
    s.loadSeconds = {1, 1, 1};
    s.failureRate = 0;
    s.videoSeconds = 5;
    s.interstitialSeconds = 3;
    return s;
}

// Puts a simulated network behind `world`'s ads service; returns it.
SimAdNetwork* installSim(vx::World& world, SimAdNetwork::Settings s) {
    auto net = std::make_unique<SimAdNetwork>(world, std::move(s));
    SimAdNetwork* raw = net.get();
    world.service<vx::AdsService>().useNetwork(std::move(net));
    return raw;
}

// The Start menu of a returning player, with the simulated network (or the
// default one when `sim` is false), past the daily reward.
struct AdsMenu {
    SimAdNetwork* sim = nullptr;
    vxtest::MenuWorld m;

    explicit AdsMenu(SimAdNetwork::Settings s = simSettings(), bool useSim = true)
        : m({2026, 3, 10}, {}, false, [this, s, useSim](vx::World& w) {
              if (useSim) sim = installSim(w, s);
          }) {
        if (m.shown("Daily/Window")) m.click("Daily/Window/Card/Later");
    }
    vx::World& w() { return m.w(); }
    AdController& controller() { return *AdController::me(w()); }
    AdController::Shared& shared() { return AdController::shared(w()); }
    vx::AdsService& ads() { return w().service<vx::AdsService>(); }
    int coins() { return CurrencyManager::coins(w()); }
    GameState state() { return m.state(); }
    // The coins offer, accepted in the question.
    void acceptOffer() {
        m.click("MenuCanvas/MoreCoins/Offer");
        ASSERT_TRUE(m.shown("Dialogs/Question")) << "the offer asks first";
        EXPECT_EQ(m.text("Dialogs/Question/Card/Message"), std::string(MoreCoins::kMessage));
        m.click("Dialogs/Question/Card/Yes");
    }
    std::string popUp() {
        ShowCoins* pop = ShowCoins::me(w());
        return pop && pop->txtTitle ? pop->txtTitle->text : "";
    }
};

bool paidAVideo(int before, int after) {
    const int d = after - before;
    return d >= 50 && d <= 100 && d % 10 == 0;
}

}  // namespace

TEST(Ads, BannerIsShownWithTheMenuAndDisposedWhenItGoes) {
    AdsMenu a;
    // Loaded after its 1 s, shown the frame after.
    ASSERT_NE(a.sim->banner(), 0u);
    EXPECT_TRUE(a.shared().showing_banner);
    vx::GameObject* strip = a.w().find("AdsSim/Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());
    const vx::AdHandle first = a.sim->banner();

    // The menu controller off: the banner goes and its view is disposed of.
    a.m.menu().setEnabled(false);
    a.m.frames(2);
    EXPECT_EQ(a.sim->banner(), 0u);
    EXPECT_FALSE(a.ads().exists(first));
    EXPECT_FALSE(strip->activeInHierarchy());

    // On again: a new banner is loaded before it shows.
    a.m.menu().setEnabled(true);
    a.m.seconds(0.5);
    EXPECT_EQ(a.sim->banner(), 0u) << "the new banner is still loading";
    a.m.seconds(0.7);
    EXPECT_NE(a.sim->banner(), 0u);
    EXPECT_NE(a.sim->banner(), first);
}

TEST(Ads, RewardedVideoEndings) {
    using Step = std::function<void(AdsMenu&, vx::AdHandle)>;
    struct Case {
        const char* name;
        Step end;
        bool paid;
        // The dialog the ending leads to ("" none) and after how many seconds.
        std::string dialog;
        double dialogAfter;
    };
    const Case cases[] = {
        {"watched to the end", [](AdsMenu& a, vx::AdHandle) { a.sim->watchToEnd(); }, true, "", 0},
        {"skipped: refused", [](AdsMenu& a, vx::AdHandle) { a.sim->skip(); }, false, "Dialogs/VideoClosed", 0.05},
        {"closed without a result", [](AdsMenu& a, vx::AdHandle) { a.sim->close(); }, false, "Dialogs/VideoClosed",
         2.0},
        {"host gone without a result", [](AdsMenu& a, vx::AdHandle) { a.sim->hostGone(); }, false,
         "Dialogs/VideoClosed", 2.0},
        {"closed, the reward arrives 1 s late",
         [](AdsMenu& a, vx::AdHandle ad) {
             a.sim->close();
             a.m.seconds(1.0);
             a.ads().post(ad, AdEvent::RewardGranted);
         },
         true, "", 0},
        {"the reward arrives twice",
         [](AdsMenu& a, vx::AdHandle ad) {
             a.ads().post(ad, AdEvent::RewardGranted);
             a.ads().post(ad, AdEvent::RewardGranted);
             a.sim->watchToEnd();
         },
         true, "", 0},
        {"refused, then granted",
         [](AdsMenu& a, vx::AdHandle ad) {
             a.ads().post(ad, AdEvent::RewardRefused);
             a.ads().post(ad, AdEvent::RewardGranted);
             a.sim->close();
         },
         false, "Dialogs/VideoClosed", 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsMenu a;
        const GameState home = a.state();
        ASSERT_TRUE(a.m.shown("MenuCanvas/MoreCoins/Offer")) << "videos are on: the offer shows";
        a.m.seconds(0.5);  // the first video has loaded
        ASSERT_TRUE(a.shared().reward_video_ready);
        const int before = a.coins();
        a.acceptOffer();
        // Ready at the request: shown at once, without the waiting state.
        const vx::AdHandle ad = a.sim->fullScreen();
        ASSERT_NE(ad, 0u);
        EXPECT_EQ(a.ads().kindOf(ad), AdKind::Rewarded);
        EXPECT_EQ(a.state(), home);
        EXPECT_FALSE(a.m.shown("Dialogs/LoadingVideo"));

        c.end(a, ad);
        if (!c.dialog.empty() && c.dialogAfter > 0.5) {
            a.m.seconds(c.dialogAfter - 0.2);
            EXPECT_FALSE(a.m.shown(c.dialog)) << "not before its time";
        }
        a.m.seconds(c.dialog.empty() ? 3.0 : 0.3);
        EXPECT_EQ(a.sim->fullScreen(), 0u);
        for (const char* d : {"Dialogs/VideoClosed", "Dialogs/VideoFailed", "Dialogs/LoadingVideo"})
            EXPECT_EQ(a.m.shown(d), c.dialog == d) << d;
        if (c.paid) {
            EXPECT_TRUE(paidAVideo(before, a.coins())) << a.coins() - before;
            EXPECT_EQ(a.popUp(), "+" + std::to_string(a.coins() - before));
        } else {
            EXPECT_EQ(a.coins(), before);
        }
        if (!c.dialog.empty()) {
            EXPECT_EQ(a.state(), GameState::videoClosed);
            a.m.click(c.dialog + "/Card/OK");
            EXPECT_FALSE(a.m.shown(c.dialog));
        }
        EXPECT_EQ(a.state(), home);
        // The next video is loaded after the showing, ready for the next offer.
        a.m.seconds(3.5);
        EXPECT_TRUE(a.shared().reward_video_ready);
        const int after = a.coins();
        a.m.seconds(5);
        EXPECT_EQ(a.coins(), after) << "nothing pays later";
    }
}

TEST(Ads, WaitingForAVideoThatIsNotReady) {
    struct Case {
        const char* name;
        // The first video's load ends this many seconds after the request.
        double loadEndsAfter;
        bool fails;   // and fails
        bool paused;  // the game at time scale 0
        bool cancel;  // the waiting panel's CANCEL pressed
        // Expected: the video shown, or the failed dialog, after this many seconds.
        bool shown;
        double outcomeAfter;
    };
    const Case cases[] = {
        {"loads 2 s after the request", 2.0, false, false, false, true, 2.0},
        {"nothing loads within 5 s", 60, false, false, false, false, 5.0},
        {"nothing loads within 5 s, game paused", 60, false, true, false, false, 5.0},
        {"the load fails 1.5 s after the request", 1.5, true, false, false, false, 1.5},
        {"cancelled", 60, false, false, true, false, 0},
    };
    // The request lands when acceptOffer is done: the menu's set-up and two
    // taps after the controller started the load (the same on every run).
    double requestAt = 0;
    {
        AdsMenu probe;
        probe.acceptOffer();
        requestAt = probe.w().time().realtimeSinceStartup();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAdNetwork::Settings s = simSettings();
        s.loadSeconds[2] = static_cast<float>(requestAt + c.loadEndsAfter);
        AdsMenu a(s);
        if (c.fails) a.sim->failNext(AdKind::Rewarded, 1);
        ASSERT_FALSE(a.shared().reward_video_ready);
        const GameState home = a.state();
        const int before = a.coins();
        if (c.paused) a.w().time().setTimeScale(0);
        a.acceptOffer();
        ASSERT_NEAR(a.w().time().realtimeSinceStartup(), requestAt, 1e-3);
        EXPECT_EQ(a.state(), GameState::loadingVideo);
        a.m.seconds(0.5);
        EXPECT_TRUE(a.m.shown("Dialogs/LoadingVideo")) << "the waiting panel";
        if (c.cancel) {
            a.m.click("Dialogs/LoadingVideo/Card/Cancel");
            EXPECT_FALSE(a.m.shown("Dialogs/LoadingVideo"));
            EXPECT_EQ(a.state(), home);
            EXPECT_EQ(a.controller()._videoTimer, 0);
            a.m.seconds(6);
            EXPECT_FALSE(a.m.shown("Dialogs/VideoFailed"));
            EXPECT_EQ(a.sim->fullScreen(), 0u);
            continue;
        }
        a.m.seconds(c.outcomeAfter - 0.5 - 0.1);
        EXPECT_EQ(a.sim->fullScreen(), 0u) << "not yet";
        EXPECT_FALSE(a.m.shown("Dialogs/VideoFailed")) << "not yet";
        a.m.seconds(0.2);
        EXPECT_FALSE(a.m.shown("Dialogs/LoadingVideo"));
        if (c.shown) {
            ASSERT_NE(a.sim->fullScreen(), 0u);
            EXPECT_EQ(a.state(), home);
            a.sim->watchToEnd();
            a.m.seconds(0.2);
            EXPECT_TRUE(paidAVideo(before, a.coins()));
        } else {
            EXPECT_EQ(a.sim->fullScreen(), 0u);
            EXPECT_TRUE(a.m.shown("Dialogs/VideoFailed"));
            EXPECT_EQ(a.state(), GameState::videoFailed);
            a.w().time().setTimeScale(1);
            a.m.click("Dialogs/VideoFailed/Card/OK");
            EXPECT_EQ(a.state(), home);
            EXPECT_EQ(a.coins(), before);
        }
    }
}

TEST(Ads, InterstitialAfterALevelsHud) {
    AdsMenu a;
    a.m.seconds(0.5);
    ASSERT_TRUE(a.shared().interstitial_redy);
    // A level: its HUD runs, no interstitial yet.
    a.w().loadScene("Classic_1");
    a.m.seconds(2);
    ASSERT_EQ(a.w().activeSceneName(), "Classic_1");
    EXPECT_EQ(a.sim->fullScreen(), 0u);
    EXPECT_EQ(a.shared()._interstitialTimer, 0);
    // Leaving it takes the HUD away: the loaded interstitial is shown.
    a.w().loadScene("Classic_2");
    a.m.frames(3);
    const vx::AdHandle ad = a.sim->fullScreen();
    ASSERT_NE(ad, 0u);
    EXPECT_EQ(a.ads().kindOf(ad), AdKind::Interstitial);
    a.sim->watchToEnd();
    a.m.frames(2);
    EXPECT_EQ(a.sim->fullScreen(), 0u);
    EXPECT_FALSE(a.shared().interstitial_redy);
    // Back to the menu (a new controller takes over): still shown, once the
    // new controller's interstitial has loaded inside the 3 s window.
    a.w().loadScene("Start");
    a.m.seconds(1.2);
    ASSERT_NE(a.sim->fullScreen(), 0u);
    EXPECT_EQ(a.ads().kindOf(a.sim->fullScreen()), AdKind::Interstitial);
}

// A bare world with the simulated network and a controller (no menu).
struct BareAds {
    vxtest::ScratchDir dir{"ads"};
    std::unique_ptr<vx::World> world;
    SimAdNetwork* sim = nullptr;
    AdController* c = nullptr;

    explicit BareAds(SimAdNetwork::Settings s, std::function<void(SimAdNetwork&)> before = {}) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
        sim = installSim(*world, std::move(s));
        if (before) before(*sim);
        c = world->createObject("Ads")->addComponent<AdController>();
    }
    void seconds(double s) { world->advanceSeconds(s, vxtest::kMenuFrame); }
    AdController::Shared& shared() { return AdController::shared(*world); }
};

TEST(Ads, APlacementIdShorterThanSixCharactersSwitchesItsKindOff) {
    SimAdNetwork::Settings s = simSettings();
    s.placements = {"12345", "123456", ""};
    BareAds b(s);
    EXPECT_FALSE(b.c->dobanner);
    EXPECT_TRUE(b.c->dofull);
    EXPECT_FALSE(b.c->doreward);
    EXPECT_EQ(b.world->service<vx::AdsService>().live(AdKind::Banner).size(), 0u);
    EXPECT_EQ(b.world->service<vx::AdsService>().live(AdKind::Interstitial).size(), 1u);
    EXPECT_EQ(b.world->service<vx::AdsService>().live(AdKind::Rewarded).size(), 0u);
    EXPECT_FALSE(AdController::rewardedVideosOn(*b.world));
}

TEST(Ads, InterstitialWindowOfThreeSeconds) {
    struct Case {
        float loadSeconds;
        bool shown;
    };
    for (const Case c : {Case{2, true}, Case{2.8f, true}, Case{3.3f, false}, Case{4, false}}) {
        SCOPED_TRACE(c.loadSeconds);
        SimAdNetwork::Settings s = simSettings();
        s.loadSeconds[1] = c.loadSeconds;
        BareAds b(s);
        // The request comes as the load starts: nothing is loaded yet.
        ASSERT_TRUE(b.sim->isLoading(b.c->interstitialAd));
        AdController::ShowInterstitial(*b.world);
        b.seconds(5);
        EXPECT_TRUE(b.shared().interstitial_redy || c.shown) << "the load finished anyway";
        EXPECT_EQ(b.sim->fullScreen() != 0, c.shown);
        EXPECT_LE(b.shared()._interstitialTimer, 0) << "the window is closed";
        if (!c.shown) continue;
        // Closed: the next one loads 1 s later and waits for the next window.
        const vx::AdHandle shown = b.sim->fullScreen();
        b.sim->close();
        b.seconds(0.9);
        EXPECT_FALSE(b.sim->isLoading(b.c->interstitialAd));
        b.seconds(0.2);
        EXPECT_NE(b.c->interstitialAd, shown);
        EXPECT_TRUE(b.sim->isLoading(b.c->interstitialAd));
        b.seconds(c.loadSeconds + 1);
        EXPECT_TRUE(b.shared().interstitial_redy);
        EXPECT_EQ(b.sim->fullScreen(), 0u);
    }
}

TEST(Ads, FailedLoadsAreRetriedOnTheirTimers) {
    struct Case {
        AdKind kind;
        vx::AdHandle AdController::*ad;
        // Seconds from the failure to the next load, at time scale 0.5 (the
        // banner and interstitial retries count scaled time, the video's real).
        double realRetry;
    };
    const Case cases[] = {
        {AdKind::Banner, &AdController::adView, 4.0},
        {AdKind::Interstitial, &AdController::interstitialAd, 2.0},
        {AdKind::Rewarded, &AdController::rewardedVideoAd, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vx::adKindName(c.kind));
        SimAdNetwork::Settings s = simSettings();
        s.loadSeconds = {0.5f, 0.5f, 0.5f};
        BareAds b(s, [&](SimAdNetwork& sim) { sim.failNext(c.kind, 1); });
        AdController::ShowBanner(*b.world);
        b.world->time().setTimeScale(0.5f);
        b.seconds(0.55);  // the first load has failed
        const vx::AdHandle failed = b.c->*c.ad;
        EXPECT_FALSE(b.sim->isLoading(failed));
        EXPECT_FALSE(b.sim->isLoaded(failed));
        b.seconds(c.realRetry - 0.15);
        EXPECT_FALSE(b.sim->isLoading(b.c->*c.ad)) << "no load before the retry";
        b.seconds(0.2);
        EXPECT_TRUE(b.sim->isLoading(b.c->*c.ad)) << "the retry loads";
        b.seconds(0.6);
        EXPECT_TRUE(b.sim->isLoaded(b.c->*c.ad) || b.sim->banner() == b.c->*c.ad);
    }
}

TEST(Ads, CallbacksOfAReplacedControllerNeverReachTheGame) {
    AdsMenu a;
    a.m.seconds(0.5);
    const int before = a.coins();
    a.acceptOffer();
    const vx::AdHandle ad = a.sim->fullScreen();
    ASSERT_NE(ad, 0u);
    // The menu loads again while the video plays: a new controller takes
    // over and the old one's ads go with it.
    a.w().loadScene("Start");
    a.m.frames(2);
    EXPECT_FALSE(a.ads().exists(ad));
    EXPECT_EQ(a.sim->fullScreen(), 0u) << "the disposed video took its card with it";
    const int dropped = a.ads().counts().droppedEvents;
    a.ads().post(ad, AdEvent::RewardGranted);
    a.ads().post(ad, AdEvent::Closed);
    a.m.seconds(3);
    EXPECT_EQ(a.ads().counts().droppedEvents, dropped + 2);
    EXPECT_EQ(a.coins(), before);
    EXPECT_FALSE(a.m.shown("Dialogs/VideoClosed"));
    // The new controller offers videos of its own, and they pay.
    a.m.click("Daily/Window/Card/Later");
    a.acceptOffer();
    ASSERT_NE(a.sim->fullScreen(), 0u);
    a.sim->watchToEnd();
    a.m.frames(2);
    EXPECT_TRUE(paidAVideo(before, a.coins()));
}

TEST(Ads, AVideoDialogLeftOpenDoesNotOutliveItsScene) {
    SimAdNetwork::Settings s = simSettings();
    s.loadSeconds[2] = 60;
    AdsMenu a(s);
    a.acceptOffer();
    ASSERT_EQ(a.state(), GameState::loadingVideo);
    // The level starts while the wait runs: its own flow takes the screen.
    a.w().loadScene("Classic_1");
    a.m.seconds(8);
    EXPECT_FALSE(a.m.shown("Dialogs/LoadingVideo"));
    EXPECT_FALSE(a.m.shown("Dialogs/VideoFailed")) << "the wait ended with its scene";
    EXPECT_NE(a.state(), GameState::loadingVideo);
    EXPECT_NE(a.state(), GameState::videoFailed);
    // The level's own panels work: the match starts and runs.
    ASSERT_TRUE(a.m.startMatch());
    EXPECT_GT(a.w().time().timeScale(), 0) << "not frozen";
}

TEST(Ads, NoneNetworkShowsNothingAndRunsNoTimer) {
    AdsMenu a(simSettings(), false);
    AdController& c = a.controller();
    EXPECT_FALSE(c.dobanner || c.doreward || c.dofull);
    EXPECT_EQ(a.ads().counts().created, 0) << "no kind is on, nothing is made";
    EXPECT_FALSE(a.m.shown("MenuCanvas/MoreCoins/Offer")) << "no video offer";
    const int before = a.coins();
    // A request that comes anyway, and a level that ends.
    AdController::ShowRewardVideo(a.w(), [&] { CurrencyManager::AddCoins(a.w(), 1000); });
    a.w().loadScene("Classic_1");
    a.m.seconds(1);
    a.w().loadScene("Start");
    a.m.seconds(7);
    EXPECT_EQ(a.coins(), before);
    for (const char* d : {"Dialogs/LoadingVideo", "Dialogs/VideoFailed", "Dialogs/VideoClosed", "AdsSim"})
        EXPECT_FALSE(a.m.shown(d)) << d;
    AdController& now = a.controller();
    EXPECT_EQ(now._videoTimer, 0);
    EXPECT_EQ(now.video_reload_time, 0);
    EXPECT_EQ(now.video_succed_time, 0);
    EXPECT_FALSE(now.bannerRetryPending());
    EXPECT_EQ(a.ads().counts().created, 0);
    EXPECT_EQ(a.ads().counts().loads, 0);
}

TEST(Ads, SimSettingsFile) {
    const auto good = nlohmann::json::parse(R"({"sim": {"placements": {"banner": "b-123456"},
        "loadSeconds": 2.5, "failureRate": 0.25, "videoSeconds": 7}})");
    SimAdNetwork::Settings s = SimAdNetwork::settingsFrom(good);
    EXPECT_EQ(s.placements[0], "b-123456");
    EXPECT_EQ(s.placements[1], "");
    EXPECT_FLOAT_EQ(s.loadSeconds[2], 2.5f);
    EXPECT_FLOAT_EQ(s.failureRate, 0.25f);
    EXPECT_FLOAT_EQ(s.videoSeconds, 7);
    // Wrong values keep their defaults.
    const auto bad = nlohmann::json::parse(R"({"sim": {"placements": {"banner": 5},
        "loadSeconds": -1, "failureRate": 2, "videoSeconds": "long"}})");
    const SimAdNetwork::Settings d = SimAdNetwork::settingsFrom(bad);
    const SimAdNetwork::Settings def;
    EXPECT_EQ(d.placements[0], "");
    EXPECT_FLOAT_EQ(d.loadSeconds[0], def.loadSeconds[0]);
    EXPECT_FLOAT_EQ(d.failureRate, def.failureRate);
    EXPECT_FLOAT_EQ(d.videoSeconds, def.videoSeconds);
}

// The endless match's revive: offered on its end panel while videos are on;
// the watched video brings the player back into the fight (the back key then
// pauses). Without ads there is no offer.
TEST(Ads, EndlessReviveForAVideo) {
    for (const bool useSim : {true, false}) {
        SCOPED_TRACE(useSim ? "sim" : "none");
        AdsMenu a(simSettings(), useSim);
        a.m.click("MenuCanvas/Home/Endless");
        a.m.seconds(1);
        ASSERT_EQ(a.w().activeSceneName(), "Endless");
        a.m.seconds(5);
        ASSERT_EQ(a.state(), GameState::game_play);
        auto* player = a.w().findWithTag("Player")->getComponent<HealthScript>();
        player->changeHealth(player->health);
        a.m.seconds(5.5);
        ASSERT_EQ(a.state(), GameState::game_over);
        if (!useSim) {
            EXPECT_FALSE(a.m.shown("Revive/Offer"));
            continue;
        }
        ASSERT_TRUE(a.m.shown("Revive/Offer"));
        EXPECT_TRUE(a.m.shown("Match/GUI/HUD/Title/Label")) << "the death shows LOSE!";
        a.m.click("Revive/Offer");
        ASSERT_NE(a.sim->fullScreen(), 0u);
        EXPECT_EQ(a.state(), GameState::game_over) << "nothing before the video ends";
        a.sim->watchToEnd();
        a.m.frames(2);
        EXPECT_EQ(a.state(), GameState::game_play);
        EXPECT_FALSE(a.m.shown("Match/GUI/Panels/EndPanel"));
        EXPECT_FALSE(a.m.shown("Revive/Offer"));
        EXPECT_FALSE(a.m.shown("Match/GUI/HUD/Title/Label")) << "the LOSE! title goes with the revive";
        EXPECT_FALSE(BadLogic::of(a.w()).lose);
        a.m.seconds(7.5);
        EXPECT_FALSE(player->deathed);
        EXPECT_TRUE(a.m.shown("Match/GUI/HUD/Pause"));
        a.m.back();
        EXPECT_EQ(a.state(), GameState::game_paused);
    }
}
