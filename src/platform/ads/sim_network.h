// A simulated ads network, for the desktop (`--ads sim`) and for tests.
//
// Loads: each load takes loadSeconds of real time (per kind, changeable) and
// then fails with probability failureRate, drawn from the network's own
// random source seeded from the world's seed (so a run replays); failNext
// forces the next loads of a kind to fail. A load of an ad that is loading
// already restarts it.
//
// On screen (built from the platform's UI pieces in a canvas of its own,
// sort order kSortOrder, kept across scene loads; none of it exists until
// something is shown):
//   banner        a strip kBannerHeight layout units high along the bottom of
//                 the screen, from show until the banner is disposed of;
//   interstitial  a full-screen card with a countdown of interstitialSeconds;
//   rewarded      a full-screen card with a countdown of videoSeconds.
// The card takes every pointer press (it is the topmost canvas). It ends in
// one of four ways, each a button of the card and an operation here:
//   watched to the end (the countdown ran out): rewarded -> reward granted,
//     then closed; interstitial -> closed;
//   skip (rewarded): reward refused, then closed;
//   close: closed without a result;
//   host gone: the host activity was destroyed (host destroyed only).
// Showing an ad that is not loaded does nothing but a warning line: a real
// network refuses it too. Shown ads must be loaded again before the next show.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/ads.h"
#include "platform/core/handle.h"
#include "platform/core/random.h"

namespace vx {

class World;
class GameObject;
class Text;

class SimAdNetwork : public AdNetwork {
public:
    static constexpr int kSortOrder = 30000;
    static constexpr float kBannerHeight = 50;

    struct Settings {
        // The test placement ids the network serves when the build sets none.
        std::array<std::string, 3> placements;
        // Real seconds a load takes, per kind (banner, interstitial, rewarded).
        std::array<float, 3> loadSeconds{1, 1, 1};
        // Chance in [0, 1] that a load fails.
        float failureRate = 0;
        float videoSeconds = 5;
        float interstitialSeconds = 3;
    };
    // The "sim" object of assets/ads.json:
    //   { "sim": { "placements": { "banner": "...", "interstitial": "...", "rewarded": "..." },
    //              "loadSeconds": 1.0, "failureRate": 0.1,
    //              "videoSeconds": 5, "interstitialSeconds": 3 } }
    // Missing values keep their defaults; a wrong one gives one error line.
    static Settings settingsFrom(const nlohmann::json& file);

    SimAdNetwork(World& world, Settings settings);
    ~SimAdNetwork() override;

    Settings settings;
    // The next `count` loads of `kind` fail.
    void failNext(AdKind kind, int count) { failNext_[static_cast<int>(kind)] = count; }

    // --- What is on screen ----------------------------------------------------
    // The full-screen ad being shown (0: none) and its countdown (real seconds).
    AdHandle fullScreen() const { return fullScreen_; }
    float countdown() const { return countdown_; }
    // The banner on screen (0: none).
    AdHandle banner() const { return banner_; }
    bool isLoaded(AdHandle ad) const;
    bool isLoading(AdHandle ad) const;

    // --- The player's choices on the card (no-ops without a card) -------------
    void watchToEnd();
    void skip();
    void close();
    void hostGone();

    // AdNetwork
    std::string_view name() const override { return "sim"; }
    std::string placementId(AdKind kind) const override;
    void created(AdHandle ad, AdKind kind, const std::string& placement) override;
    void load(AdHandle ad) override;
    void show(AdHandle ad) override;
    void disposed(AdHandle ad) override;
    void update(float realDelta) override;

private:
    enum class State { Idle, Loading, Loaded, Shown };
    struct Ad {
        AdKind kind = AdKind::Banner;
        State state = State::Idle;
        float loadLeft = 0;
    };
    // The full-screen ad on screen is a rewarded video.
    bool showingVideo() const;
    // Takes the card off the screen after posting `events` for its ad (none
    // without a card).
    void endCard(std::initializer_list<AdEvent> events);
    void buildScreen();
    void refreshScreen();

    World& world_;
    Random random_;
    std::unordered_map<AdHandle, Ad> ads_;
    std::array<int, 3> failNext_{0, 0, 0};
    AdHandle fullScreen_ = 0;
    AdHandle banner_ = 0;
    float countdown_ = 0;
    // The on-screen pieces.
    Ref<GameObject> root_, bannerStrip_, card_, skipButton_, closeButton_, hostButton_;
    Ref<Text> cardTitle_, cardCountdown_;
    int shownSeconds_ = -1;
};

}  // namespace vx
