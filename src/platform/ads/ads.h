// The ads SDK boundary of a world: banners, interstitials and rewarded
// videos, as the game asks for them, and the callbacks it gets back.
// Reach it with world.service<vx::AdsService>().
//
// Operations (the SDK's): create an ad of a kind for a placement id (an
// AdHandle; 0 is "none"), register its callbacks, load it, show it, dispose
// of it. Callbacks: loaded, load failed (error text), closed, reward granted,
// reward refused, host activity destroyed; which ones an ad kind sends is the
// network's business (banners only load and fail).
//
// Delivery: a network never calls the game directly. It posts events, and
// the service hands them to the registered callbacks at one point of the
// frame: phase 1 (beginFrame), after the network has advanced its own clock
// by the frame's real duration. So every callback runs on the main thread
// between the previous frame's drawing and this frame's steps, like input.
// An event posted during a frame (also from inside load or show) waits for
// the next frame.
//
// Disposed ads: dispose drops the ad's callbacks and every event still
// queued for it; an event posted later for a disposed or unknown handle is
// dropped (droppedEvents counts them). A callback for an ad that the game has
// replaced can therefore never reach the game.
//
// Networks (AdNetwork): chosen once per world with useNetwork, before the
// game creates its first ad; the default is the "none" network, which turns
// every kind off (placementId is "" for all kinds), never shows anything and
// answers a load, should one come, with a quiet failure.
//
// Placement ids: build settings (CMake cache variables VORLIX_AD_BANNER_ID,
// VORLIX_AD_INTERSTITIAL_ID, VORLIX_AD_REWARDED_ID, empty by default), read
// through buildPlacementId; a network decides what it serves for each kind
// (placementId). An id shorter than kMinPlacementLength turns its kind off
// (the game's decision, documented here because every caller needs it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/service.h"

namespace vx {

enum class AdKind : std::uint8_t { Banner, Interstitial, Rewarded };
const char* adKindName(AdKind kind);

enum class AdEvent : std::uint8_t { Loaded, Failed, Closed, RewardGranted, RewardRefused, HostDestroyed };
const char* adEventName(AdEvent event);

using AdHandle = std::uint64_t;

struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> closed;
    std::function<void()> rewardGranted;
    std::function<void()> rewardRefused;
    std::function<void()> hostDestroyed;
};

class AdsService;

// An ads network behind the boundary. The service calls it; it answers by
// AdsService::post.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::string_view name() const = 0;
    // The placement id this network serves for `kind` ("" turns it off).
    virtual std::string placementId(AdKind kind) const = 0;
    virtual void created(AdHandle /*ad*/, AdKind /*kind*/, const std::string& /*placement*/) {}
    virtual void load(AdHandle ad) = 0;
    virtual void show(AdHandle ad) = 0;
    // The ad is gone: forget it, take it off the screen.
    virtual void disposed(AdHandle /*ad*/) {}
    // Phase 1 of every frame, before the queued events are delivered;
    // `realDelta` is the frame's real (unscaled) duration in seconds.
    virtual void update(float /*realDelta*/) {}

protected:
    friend class AdsService;
    AdsService* service_ = nullptr;
};

// The default network: every kind off; a load fails quietly, show does nothing.
class NoAdNetwork : public AdNetwork {
public:
    std::string_view name() const override { return "none"; }
    std::string placementId(AdKind) const override { return {}; }
    void load(AdHandle ad) override;
    void show(AdHandle) override {}
};

class AdsService : public Service {
public:
    static constexpr std::size_t kMinPlacementLength = 6;

    explicit AdsService(World& world);
    ~AdsService() override;

    // Replaces the network (the ads made so far are disposed of first).
    void useNetwork(std::unique_ptr<AdNetwork> network);
    AdNetwork& network() { return *network_; }
    template <class N>
    N* networkAs() {
        return dynamic_cast<N*>(network_.get());
    }

    // The build's placement id for `kind` (the CMake setting; "" when unset).
    static std::string_view buildPlacementId(AdKind kind);
    // What the current network serves for `kind`.
    std::string placementId(AdKind kind) const { return network_->placementId(kind); }

    // --- The SDK's operations --------------------------------------------------
    bool isInitialized() const { return initialized_; }
    void initialize() { initialized_ = true; }
    AdHandle create(AdKind kind, std::string placement);
    void setCallbacks(AdHandle ad, AdCallbacks callbacks);
    void load(AdHandle ad);
    void show(AdHandle ad);
    void dispose(AdHandle ad);
    // The ad exists (created and not disposed of).
    bool exists(AdHandle ad) const { return ads_.count(ad) != 0; }
    AdKind kindOf(AdHandle ad) const;
    const std::string& placementOf(AdHandle ad) const;

    // --- For networks (and tests standing in for one) ---------------------------
    // Queues `event` for `ad`; delivered at the next phase 1.
    void post(AdHandle ad, AdEvent event, std::string error = {});
    std::size_t queuedEvents() const { return queue_.size(); }

    // --- Records -------------------------------------------------------------------
    struct Counts {
        int created = 0, loads = 0, shows = 0, disposed = 0;
        int delivered = 0, droppedEvents = 0;
    };
    const Counts& counts() const { return counts_; }
    // Live ads of `kind`.
    std::vector<AdHandle> live(AdKind kind) const;

    void beginFrame() override;

private:
    struct Ad {
        AdKind kind = AdKind::Banner;
        std::string placement;
        AdCallbacks callbacks;
    };
    struct Queued {
        AdHandle ad = 0;
        AdEvent event = AdEvent::Loaded;
        std::string error;
    };
    void deliver(const Queued& q);

    std::unique_ptr<AdNetwork> network_;
    bool initialized_ = false;
    AdHandle next_ = 1;
    std::unordered_map<AdHandle, Ad> ads_;
    std::vector<Queued> queue_;
    Counts counts_;
};

}  // namespace vx
