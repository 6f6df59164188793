/*
 * Plays the part of an ad network with timers and a simple on-screen card. load starts a countdown
 * for the ad, update turns it into a loaded or failed ad, and show puts up the banner strip or the
 * full-screen card. A card ends by its timer or by one of its buttons, and these endings meet in
 * endCard, which posts the events. refreshScreen redraws from banner_ and fullScreen_, so both
 * must be up to date before it is called.
 */
#include "platform/ads/sim_network.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace vx {

namespace {

// The enum order (Banner 0, Interstitial 1, Rewarded 2) is the index into kKindKeys, placements,
// loadSeconds and failNext_; reordering AdKind would mix up the kinds.
int index(AdKind kind) { return static_cast<int>(kind); }

constexpr const char* kKindKeys[3] = {"banner", "interstitial", "rewarded"};

// A missing key counts as success and leaves `out` as it was, so the caller's default stays. False
// means the key is there but is not a number or lies outside lo to hi, both limits included: a
// failureRate of 1.5 is logged and ignored.
bool readNumber(const nlohmann::json& sim, const char* key, float& out, float lo, float hi) {
    auto it = sim.find(key);
    if (it == sim.end()) return true;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        std::ostringstream msg;
        msg << "ads.json: sim." << key << " must be a number from " << lo << " to " << hi;
        log::error(msg.str());
        return false;
    }
    out = it->get<float>();
    return true;
}

// A UI element under `parent`: anchors, pivot, position and size in layout units.
GameObject* element(World& w, const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                    Vec2 position, Vec2 size) {
    GameObject* o = w.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setPivot(pivot);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    return o;
}

Text* label(World& w, GameObject* parent, const char* name, const std::string& text, int size, Vec2 anchorMin,
            Vec2 anchorMax, Vec2 position, Vec2 boxSize) {
    GameObject* o = element(w, name, parent, anchorMin, anchorMax, {0.5f, 0.5f}, position, boxSize);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

GameObject* button(World& w, GameObject* parent, const char* name, const char* caption, float x, Color colour,
                   std::function<void()> onClick) {
    GameObject* o = element(w, name, parent, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 60}, {220, 70});
    auto* img = o->addComponent<Image>();
    img->color = colour;
    auto* b = o->addComponent<Button>();
    b->onClick.addListener(std::move(onClick));
    label(w, o, "Label", caption, 26, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return o;
}

}  // namespace

// A bad value does not stop the reading: it is logged, keeps its default, and the remaining
// settings are still taken. A file without "sim" gives the defaults silently.
SimAdNetwork::Settings SimAdNetwork::settingsFrom(const nlohmann::json& file) {
    Settings s;
    if (!file.is_object()) return s;
    auto simIt = file.find("sim");
    if (simIt == file.end()) return s;
    const nlohmann::json& sim = *simIt;
    if (!sim.is_object()) {
        log::error("ads.json: sim must be an object");
        return s;
    }
    if (auto p = sim.find("placements"); p != sim.end()) {
        if (!p->is_object()) log::error("ads.json: sim.placements must be an object");
        else
            for (int k = 0; k < 3; ++k)
                if (auto id = p->find(kKindKeys[k]); id != p->end()) {
                    if (id->is_string()) s.placements[k] = id->get<std::string>();
                    else log::error(std::string("ads.json: sim.placements.") + kKindKeys[k] + " must be a string");
                }
    }
    float load = s.loadSeconds[0];
    // The file has one load time for all three kinds; a rejected one leaves the defaults of each
    // kind alone.
    if (readNumber(sim, "loadSeconds", load, 0, 600)) s.loadSeconds = {load, load, load};
    readNumber(sim, "failureRate", s.failureRate, 0, 1);
    readNumber(sim, "videoSeconds", s.videoSeconds, 0.1f, 600);
    readNumber(sim, "interstitialSeconds", s.interstitialSeconds, 0.1f, 600);
    return s;
}

// The random sequence depends on the world's seed alone, so worlds with the same seed start from
// the same rolls.
SimAdNetwork::SimAdNetwork(World& world, Settings s)
    : settings(std::move(s)), world_(world), random_(world.options().seed * 7919u + 17u) {}

SimAdNetwork::~SimAdNetwork() = default;

std::string SimAdNetwork::placementId(AdKind kind) const {
    // The build's own ids win; the sim's test ids stand in for unset ones.
    std::string_view build = AdsService::buildPlacementId(kind);
    return build.empty() ? settings.placements[index(kind)] : std::string(build);
}

bool SimAdNetwork::isLoaded(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.state == State::Loaded;
}

bool SimAdNetwork::isLoading(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.state == State::Loading;
}

void SimAdNetwork::created(AdHandle ad, AdKind kind, const std::string&) { ads_[ad].kind = kind; }

// Only starts the timer; the outcome is posted by update. Loading an ad again restarts its
// countdown and makes it not loaded until that ends, even if it was loaded before.
void SimAdNetwork::load(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    it->second.state = State::Loading;
    it->second.loadLeft = settings.loadSeconds[index(it->second.kind)];
}

void SimAdNetwork::show(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    // Showing uses up the load: the state becomes Shown, so a second show of the same ad is
    // refused until it has been loaded again.
    if (a.state != State::Loaded) {
        log::warning(std::string("ads sim: show of a ") + adKindName(a.kind) + " that is not loaded");
        return;
    }
    if (a.kind == AdKind::Banner) {
        a.state = State::Shown;
        // There is a single strip, so a newer banner takes it over from the one before.
        banner_ = ad;
    } else {
        // Tested before the state changes, so the refused ad stays loaded and can be shown once
        // the current card is gone.
        if (fullScreen_) {
            log::warning("ads sim: a full-screen ad is on screen already");
            return;
        }
        a.state = State::Shown;
        fullScreen_ = ad;
        countdown_ = a.kind == AdKind::Rewarded ? settings.videoSeconds : settings.interstitialSeconds;
        // A value the displayed seconds never take, since they are clamped at 0. It forces
        // refreshScreen to write the number even if the last card stopped on the same one.
        shownSeconds_ = -1;
    }
    refreshScreen();
}

void SimAdNetwork::disposed(AdHandle ad) {
    ads_.erase(ad);
    if (banner_ == ad) banner_ = 0;
    if (fullScreen_ == ad) {
        // A disposed ad takes its card with it, without any callback.
        fullScreen_ = 0;
        countdown_ = 0;
    }
    refreshScreen();
}

// With no card up, fullScreen_ is 0, which is never an ad's handle, so the lookup fails and the
// answer is false.
bool SimAdNetwork::showingVideo() const {
    auto it = ads_.find(fullScreen_);
    return it != ads_.end() && it->second.kind == AdKind::Rewarded;
}

void SimAdNetwork::endCard(std::initializer_list<AdEvent> events) {
    if (!fullScreen_) return;
    // The events are delivered in the order of the list. They must be posted before fullScreen_ is
    // cleared, because it holds the handle they are for. With no card up the function has already
    // returned, so one ending cannot be reported twice.
    for (AdEvent e : events) service_->post(fullScreen_, e);
    fullScreen_ = 0;
    countdown_ = 0;
    refreshScreen();
}

void SimAdNetwork::watchToEnd() {
    // The reward comes before Closed, so the game knows the result by the time it hears that the
    // video is gone.
    if (showingVideo()) endCard({AdEvent::RewardGranted, AdEvent::Closed});
    else endCard({AdEvent::Closed});
}

void SimAdNetwork::skip() {
    if (showingVideo()) endCard({AdEvent::RewardRefused, AdEvent::Closed});
    else endCard({AdEvent::Closed});
}

// On a video this posts neither reward event, unlike skip and watchToEnd.
void SimAdNetwork::close() { endCard({AdEvent::Closed}); }

// HostDestroyed comes alone; no Closed follows it.
void SimAdNetwork::hostGone() { endCard({AdEvent::HostDestroyed}); }

void SimAdNetwork::update(float realDelta) {
    // Posting only queues, and callbacks run after update has returned, so no callback can create
    // or dispose of an ad while this loop walks ads_.
    for (auto& [h, a] : ads_) {
        if (a.state != State::Loading) continue;
        a.loadLeft -= realDelta;
        if (a.loadLeft > 0) continue;
        // A reference, so that the decrement lasts. Forced failures are counted per kind and used
        // up one per finished load: with 2 set for banners, the next two banner loads fail
        // whatever the roll.
        int& forced = failNext_[index(a.kind)];
        bool fail = forced > 0;
        if (fail) --forced;
        // One draw per finished load, whatever the rate: runs with another
        // rate still draw the same sequence.
        const float roll = random_.value();
        fail = fail || roll < settings.failureRate;
        // A failed ad goes back to Idle, so show refuses it until another load succeeds.
        a.state = fail ? State::Idle : State::Loaded;
        if (fail) service_->post(h, AdEvent::Failed, "sim: no fill");
        else service_->post(h, AdEvent::Loaded);
    }
    if (fullScreen_) {
        // The service passes unscaled time, so the card keeps counting while the game's time scale
        // is 0.
        countdown_ -= realDelta;
        if (countdown_ <= 0) watchToEnd();
        else refreshScreen();
    }
}

void SimAdNetwork::buildScreen() {
    World& w = world_;
    GameObject* root = w.createObject("AdsSim");
    // Ads are not tied to a scene, so their screen has to survive scene loads as well.
    w.dontDestroyOnLoad(root);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = kSortOrder;
    root_.reset(root);

    GameObject* strip = element(w, "Banner", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBannerHeight});
    strip->addComponent<Image>()->color = {0.97f, 0.80f, 0.18f, 1};
    Text* bannerText = label(w, strip, "Label", "AD  -  simulated banner", 24, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bannerText->color = {0.12f, 0.1f, 0.05f, 1};
    bannerText->outline = false;
    bannerStrip_.reset(strip);

    GameObject* card = element(w, "Card", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    card->addComponent<Image>()->color = {0.07f, 0.09f, 0.16f, 0.97f};
    cardTitle_.reset(label(w, card, "Title", "", 44, {0.5f, 1}, {0.5f, 1}, {0, -90}, {1100, 70}));
    cardCountdown_.reset(label(w, card, "Countdown", "", 120, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {600, 160}));
    label(w, card, "Hint", "Simulated ad network (--ads sim)", 24, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {1000, 40});
    skipButton_.reset(button(w, card, "Skip", "SKIP", -260, {0.55f, 0.35f, 0.2f, 1}, [this] { skip(); }));
    closeButton_.reset(button(w, card, "Close", "CLOSE", 0, {0.3f, 0.35f, 0.45f, 1}, [this] { close(); }));
    hostButton_.reset(button(w, card, "HostGone", "HOST GONE", 260, {0.45f, 0.2f, 0.25f, 1}, [this] { hostGone(); }));
    card_.reset(card);
}

void SimAdNetwork::refreshScreen() {
    // The objects are built when the first ad is shown; a dispose before that finds nothing to
    // update and returns.
    if (!root_) {
        if (!banner_ && !fullScreen_) return;
        buildScreen();
    }
    if (GameObject* s = bannerStrip_.get()) s->setActive(banner_ != 0);
    GameObject* card = card_.get();
    if (!card) return;
    card->setActive(fullScreen_ != 0);
    // The rest concerns only the card, so a change of banner alone ends here.
    if (!fullScreen_) return;
    const bool video = showingVideo();
    if (GameObject* s = skipButton_.get()) s->setActive(video);
    // Without SKIP (an interstitial) the other two buttons sit centred.
    const float step = video ? 260.0f : 130.0f;
    auto place = [](const Ref<GameObject>& button, float x) {
        // Null while the world tears the card down.
        if (GameObject* b = button.get())
            if (auto* rt = b->getComponent<RectTransform>()) rt->setAnchoredPosition({x, 60});
    };
    // A video has SKIP at -260, CLOSE at 0 and HOST GONE at 260; an interstitial has CLOSE at -130
    // and HOST GONE at 130. Either way neighbours are 260 apart, which leaves 40 between buttons
    // 220 wide.
    place(closeButton_, video ? 0 : -step);
    place(hostButton_, step);
    if (Text* t = cardTitle_.get()) t->text = video ? "REWARDED VIDEO" : "INTERSTITIAL AD";
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction of a second still reads 1.
    const int secs = static_cast<int>(std::ceil(std::max(0.0f, countdown_)));
    // This runs every frame while a card is up; the text is rewritten only when the whole second
    // changes.
    if (secs != shownSeconds_) {
        shownSeconds_ = secs;
        if (Text* t = cardCountdown_.get()) t->text = std::to_string(secs);
    }
}

}  // namespace vx
