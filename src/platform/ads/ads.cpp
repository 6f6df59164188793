/*
 * Stands between the game and a replaceable ad network, holding a table of live ads and a queue of
 * events. Requests go straight to the network, while its answers wait in queue_ until beginFrame
 * hands them to the callbacks. The handle ties both directions together: once it has left ads_,
 * requests for it are ignored and its events are dropped.
 */
#include "platform/ads/ads.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

#ifndef VORLIX_AD_BANNER_ID
#define VORLIX_AD_BANNER_ID ""
#endif
#ifndef VORLIX_AD_INTERSTITIAL_ID
#define VORLIX_AD_INTERSTITIAL_ID ""
#endif
#ifndef VORLIX_AD_REWARDED_ID
#define VORLIX_AD_REWARDED_ID ""
#endif

namespace vx {

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enum. The switch has no default case, so a compiler with
    // switch warnings can report a kind added without a name.
    return "?";
}

const char* adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded: return "loaded";
        case AdEvent::Failed: return "failed";
        case AdEvent::Closed: return "closed";
        case AdEvent::RewardGranted: return "reward granted";
        case AdEvent::RewardRefused: return "reward refused";
        case AdEvent::HostDestroyed: return "host destroyed";
    }
    return "?";
}

void NoAdNetwork::load(AdHandle ad) {
    // service_ is null until useNetwork installs this network. The failure is queued, so the
    // failed callback never runs inside load.
    if (service_) service_->post(ad, AdEvent::Failed, "ads are off in this build");
}

// Going through useNetwork also sets the network's service_, and from here on network_ is not null
// until the destructor.
AdsService::AdsService(World& world) : Service(world) { useNetwork(std::make_unique<NoAdNetwork>()); }

AdsService::~AdsService() {
    // The network may hold objects of the world; it goes first, without
    // callbacks into the game.
    ads_.clear();
    queue_.clear();
    network_.reset();
}

void AdsService::useNetwork(std::unique_ptr<AdNetwork> network) {
    // The handles are copied first because dispose erases from ads_, which would invalidate the
    // loop's iterator. The old network is still installed at this point, so it is told about each
    // of its ads.
    std::vector<AdHandle> all;
    for (const auto& [h, ad] : ads_) all.push_back(h);
    for (AdHandle h : all) dispose(h);
    // What is left belongs to handles that are no longer live; it goes without being counted in
    // droppedEvents.
    queue_.clear();
    network_ = network ? std::move(network) : std::make_unique<NoAdNetwork>();
    network_->service_ = this;
}

std::string_view AdsService::buildPlacementId(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return VORLIX_AD_BANNER_ID;
        case AdKind::Interstitial: return VORLIX_AD_INTERSTITIAL_ID;
        case AdKind::Rewarded: return VORLIX_AD_REWARDED_ID;
    }
    return {};
}

AdHandle AdsService::create(AdKind kind, std::string placement) {
    // Handles count up from 1 and are not reused, so a late event for an old ad cannot reach a
    // newer one.
    const AdHandle h = next_++;
    Ad& ad = ads_[h];
    ad.kind = kind;
    ad.placement = std::move(placement);
    ++counts_.created;
    network_->created(h, kind, ad.placement);
    return h;
}

void AdsService::setCallbacks(AdHandle ad, AdCallbacks callbacks) {
    auto it = ads_.find(ad);
    if (it != ads_.end()) it->second.callbacks = std::move(callbacks);
}

void AdsService::load(AdHandle ad) {
    if (!exists(ad)) return;
    ++counts_.loads;
    network_->load(ad);
}

void AdsService::show(AdHandle ad) {
    if (!exists(ad)) return;
    ++counts_.shows;
    network_->show(ad);
}

void AdsService::dispose(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    // The record goes before the network is told, so an event posted from within disposed() is
    // dropped at delivery.
    ads_.erase(it);
    ++counts_.disposed;
    std::erase_if(queue_, [ad](const Queued& q) { return q.ad == ad; });
    network_->disposed(ad);
}

// An unknown handle reads as Banner; use exists to tell the two apart.
AdKind AdsService::kindOf(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it == ads_.end() ? AdKind::Banner : it->second.kind;
}

const std::string& AdsService::placementOf(AdHandle ad) const {
    static const std::string none;
    auto it = ads_.find(ad);
    return it == ads_.end() ? none : it->second.placement;
}

std::vector<AdHandle> AdsService::live(AdKind kind) const {
    std::vector<AdHandle> out;
    for (const auto& [h, ad] : ads_)
        if (ad.kind == kind) out.push_back(h);
    return out;
}

void AdsService::post(AdHandle ad, AdEvent event, std::string error) {
    queue_.push_back({ad, event, std::move(error)});
}

void AdsService::deliver(const Queued& q) {
    auto it = ads_.find(q.ad);
    // An earlier callback of the same batch may have disposed of this ad. Its events have then
    // already left queue_, where dispose could have removed them, so they are caught here.
    if (it == ads_.end()) {
        ++counts_.droppedEvents;
        return;
    }
    // A copy: the callback may dispose of its own ad.
    const AdCallbacks cb = it->second.callbacks;
    // Counts the event even when no callback is registered for it.
    ++counts_.delivered;
    switch (q.event) {
        case AdEvent::Loaded:
            if (cb.loaded) cb.loaded();
            break;
        case AdEvent::Failed:
            if (cb.failed) cb.failed(q.error);
            break;
        case AdEvent::Closed:
            if (cb.closed) cb.closed();
            break;
        case AdEvent::RewardGranted:
            if (cb.rewardGranted) cb.rewardGranted();
            break;
        case AdEvent::RewardRefused:
            if (cb.rewardRefused) cb.rewardRefused();
            break;
        case AdEvent::HostDestroyed:
            if (cb.hostDestroyed) cb.hostDestroyed();
            break;
    }
}

void AdsService::beginFrame() {
    // The network runs before the queue is taken, so a load that finishes in this update is
    // reported in the same frame.
    network_->update(world().time().unscaledDeltaTime());
    // Only what was queued before this point: events the callbacks post wait
    // for the next frame.
    std::vector<Queued> batch;
    batch.swap(queue_);
    for (const Queued& q : batch) deliver(q);
}

}  // namespace vx
