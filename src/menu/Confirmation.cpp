/*
 * Runs the dialogs as states of the screen state shared through StartManager: an opening method
 * keeps the current state in previous_state, writes its own and shows a panel, and the matching
 * close method puts the kept state back and hides the panel. The waiting panel is the exception,
 * since its state is entered at once while onUpdate shows the panel after a countdown. Buttons and
 * the back key end in the same close methods, so both ways out leave the same state behind.
 */
#include "menu/Confirmation.h"

#include "ads/AdController.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace {
// An unset or vanished panel is skipped, while the callers' state changes still happen.
void show(const vx::Ref<vx::GameObject>& o, bool visible) {
    if (vx::GameObject* g = o.get()) g->setActive(visible);
}
}  // namespace

// Returns a reference, so assigning to state() changes the screen state for the whole world.
GameState& Confirmation::state() { return StartManager::gameState(world()); }

void Confirmation::onStart() {
    vx::World& w = world();
    // The early return leaves a second copy without an audio source and without the instance slot;
    // onUpdate makes the same me(w) test, so such a copy never handles the back key.
    if (Confirmation* current = me(w); current && current != this) {
        w.destroy(&gameObject());
        return;
    }
    setInstance(w, this);
    asc = gameObject().getComponent<vx::AudioSource>();
    w.dontDestroyOnLoad(&gameObject());
}

// previous_state must be read before the state is overwritten. Asked from home, it holds home
// while the state is confirmation, and Close brings home back.
void Confirmation::Request(const std::string& text, std::function<void()> onSuccessHandler) {
    if (vx::Text* t = message.get()) t->text = text;
    onSuccess = std::move(onSuccessHandler);
    show(dialog, true);
    previous_state = state();
    state() = GameState::confirmation;
}

// Runs a copy of the handler, because a handler that calls Request replaces onSuccess while it is
// still executing. An empty handler is skipped, and the question then just closes.
void Confirmation::Accept() {
    Close();
    // The handler may open another dialog: it runs after this one is closed.
    if (auto handler = onSuccess) handler();
}

void Confirmation::Close() {
    state() = previous_state;
    show(dialog, false);
}

void Confirmation::Alert() {
    show(dialog2, true);
    previous_state = state();
    state() = GameState::alert;
}

void Confirmation::OK() {
    state() = previous_state;
    show(dialog2, false);
}

void Confirmation::rateUsOpen() {
    previous_state = GetState();
    state() = GameState::rateUs;
    show(rateUs, true);
}

void Confirmation::rateUsClose() {
    state() = previous_state;
    show(rateUs, false);
}

// Plain concatenation: a page "P?id=" with the identifier "a.b" gives "P?id=a.b&hl=en".
std::string Confirmation::storeUrlFor(std::string_view page) {
    return std::string(page) + std::string(vx::Device::appIdentifier()) + "&hl=en";
}

void Confirmation::rateUsRateAndClose() {
    world().service<vx::Device>().openURL(storeUrl());
    state() = previous_state;
    show(rateUs, false);
}

// Keeps chained dialogs from saving each other. If a wait begun at home fails, the state is
// loadingVideo but this returns home, so CloseFailed goes home and not back into the wait. rateUs
// is not looked through and is returned as it is.
GameState Confirmation::GetState() const {
    const GameState s = StartManager::gameState(world());
    switch (s) {
        case GameState::confirmation:
        case GameState::alert:
        case GameState::loadingVideo:
        case GameState::videoClosed:
        case GameState::videoFailed: return previous_state;
        default: return s;
    }
}

void Confirmation::Tap(vx::World& world) {
    Confirmation* c = me(world);
    if (!c || !StartManager::allow_sound(world)) return;
    if (vx::AudioSource* s = c->asc.get()) s->playOneShot(c->tap);
}

// Zeroing the timer also cancels a countdown still running; otherwise onUpdate would show the
// panel after the wait had ended. The state is left to the caller.
void Confirmation::hideLoading() {
    timer = 0;
    show(loadingVideo, false);
}

void Confirmation::loading_video() {
    timer = 0;
    previous_state = GetState();
    state() = GameState::loadingVideo;
}

// The timer is set after loading_video, which clears it. The delay must be above 0, as onUpdate
// does not count from 0 and the panel would stay hidden.
void Confirmation::waitForVideo(float panelDelay) {
    loading_video();
    timer = panelDelay;
}

void Confirmation::videoStarted() {
    hideLoading();
    // Only a wait has a state to give back: a video that was ready at the
    // request never entered it, and previous_state is then some older
    // dialog's.
    if (state() == GameState::loadingVideo) state() = previous_state;
}

void Confirmation::videofailed() {
    hideLoading();
    previous_state = GetState();
    state() = GameState::videoFailed;
    show(videoFailedDialog, true);
}

void Confirmation::videoClosed() {
    hideLoading();
    previous_state = GetState();
    state() = GameState::videoClosed;
    show(videoClosedDialog, true);
}

void Confirmation::CancelVideo() {
    AdController::Cancel(world());
    hideLoading();
    state() = previous_state;
}

void Confirmation::dropVideoDialogs() {
    hideLoading();
    show(videoFailedDialog, false);
    show(videoClosedDialog, false);
    const GameState s = state();
    if (s == GameState::loadingVideo || s == GameState::videoFailed || s == GameState::videoClosed)
        state() = previous_state;
}

void Confirmation::CloseFailed() {
    state() = previous_state;
    show(videoFailedDialog, false);
}

void Confirmation::CloseCancelded() {
    state() = previous_state;
    show(videoClosedDialog, false);
}

void Confirmation::onUpdate() {
    vx::World& w = world();
    if (me(w) != this) return;
    const GameState s = state();
    // Relies on the declaration order of GameState: the six states handled below must lie between
    // confirmation and rateUs. Testing this first means takeBackKey is not called while another
    // screen is showing.
    const bool mine = s >= GameState::confirmation && s <= GameState::rateUs;
    if (mine && StartManager::takeBackKey(w)) {
        switch (s) {
            case GameState::confirmation: Close(); break;
            case GameState::alert: OK(); break;
            case GameState::loadingVideo: CancelVideo(); break;
            case GameState::videoClosed: CloseCancelded(); break;
            case GameState::videoFailed: CloseFailed(); break;
            case GameState::rateUs: rateUsClose(); break;
            default: break;
        }
    }
    // Unscaled time keeps the countdown going when game time is stopped. With 0.5 s and frames of
    // 0.2 s it reaches 0.3, 0.1, then -0.1, and the panel is shown once, on the third frame. A
    // wait cancelled by the back key above has already cleared the timer.
    if (timer > 0) {
        timer -= w.time().unscaledDeltaTime();
        if (timer <= 0) show(loadingVideo, true);
    }
}

VX_COMPONENT(Confirmation) {
    t.field("message", &Confirmation::message);
    t.field("dialog", &Confirmation::dialog);
    t.field("dialog2", &Confirmation::dialog2);
    t.field("loadingVideo", &Confirmation::loadingVideo);
    t.field("videoFailedDialog", &Confirmation::videoFailedDialog);
    t.field("videoClosedDialog", &Confirmation::videoClosedDialog);
    t.field("rateUs", &Confirmation::rateUs);
    t.field("tap", &Confirmation::tap);
    t.field("timer", &Confirmation::timer);
    t.field("storePage", &Confirmation::storePage);
}
VX_UI_METHOD(Confirmation, Accept);
VX_UI_METHOD(Confirmation, Close);
VX_UI_METHOD(Confirmation, OK);
VX_UI_METHOD(Confirmation, rateUsOpen);
VX_UI_METHOD(Confirmation, rateUsClose);
VX_UI_METHOD(Confirmation, rateUsRateAndClose);
VX_UI_METHOD(Confirmation, CancelVideo);
VX_UI_METHOD(Confirmation, CloseFailed);
VX_UI_METHOD(Confirmation, CloseCancelded);
