/*
 * Drives the labels, panels and control layouts of a running match, skipping any scene reference
 * that is not set. Control passes from onCreate, which hides the play group, to startCountReady,
 * which shows it and starts a task spread over many frames, and then to GUIManager::offReady,
 * which hands the match over. Meanwhile onUpdate runs on its own and advances the timer only while
 * BadLogic reports neither a result nor a pause. The timer label has two uses, a clock in timed
 * modes and a plain count in the endless one, so onUpdate must leave it alone in the latter.
 */
#include "match/GUIScreenSpace.h"

#include "ads/AdController.h"
#include "fx/SlowMotionScript.h"
#include "match/CountdownReadyEffect.h"
#include "match/GUIManager.h"
#include "match/MusicManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "state/BadLogic.h"

namespace {
void show(const vx::Ref<vx::GameObject>& o, bool active) {
    if (vx::GameObject* g = o.get()) g->setActive(active);
}
}  // namespace

void GUIScreenSpace::setTextOnLose() { setTextOnWin_Lose("LOSE!"); }

void GUIScreenSpace::setTextSoloMode(const std::string& text) { setTextOnWin_Lose("Player " + text + " win !"); }

void GUIScreenSpace::setTextOnWin() { setTextOnWin_Lose("WIN!"); }

void GUIScreenSpace::setTextOnCompletedMode(const std::string& nameMode) { setTextOnWin_Lose(nameMode); }

void GUIScreenSpace::setTextOnWin_Lose(const std::string& text) {
    if (CountdownReadyEffect* title = panelWin_Lose.get()) title->setText(text);
}

void GUIScreenSpace::clearTextWin_Lose() {
    if (CountdownReadyEffect* title = panelWin_Lose.get()) title->clearText();
}

void GUIScreenSpace::clickPause() {
    if (GUIManager* g = GUIManager::Instance(world())) g->click_Pause();
}

void GUIScreenSpace::setTextTime(int time) {
    if (vx::Text* t = txtTime.get()) t->text = ToTime(time);
}

void GUIScreenSpace::setTextCount(int count) {
    if (vx::Text* t = txtTime.get()) t->text = std::to_string(count);
}

// For 125 the quotient is 2 and the remainder 5, so the ":0" separator pads it to "2:05"; 75 needs
// no padding and gives "1:15". Meant for times of zero or more.
std::string GUIScreenSpace::ToTime(int time) {
    const int seconds = time % 60;
    return std::to_string(time / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

// The limit is inclusive but compares fractions: for 15, a timer of 15.0 passes and 15.2 fails,
// although the label reads "0:15" for both.
bool GUIScreenSpace::checkCompleteInSeconds(int value) const { return timer <= static_cast<float>(value); }

void GUIScreenSpace::startCountReady() {
    if (CountdownReadyEffect* c = countdownready.get()) c->gameObject().setActive(true);
    show(GUIPlay, true);
    if (twoPlayer) show(CanvasPlayerSecond, true);
    startTask(delayCountdown());
}

vx::Task GUIScreenSpace::delayCountdown() {
    // Real time: the match stays frozen (time scale 0) until offReady. A
    // second counts only while the countdown is not held, so a pause during
    // "3 2 1" stops it where it stands and the resume goes on from there.
    countingDown = true;
    for (const char* text : {"3", "2", "1", "GO!"}) {
        if (CountdownReadyEffect* c = countdownready.get()) c->setText(text);
        // Each text gets a fresh second and the overshoot is not carried over. With frames of 0.4
        // s, left goes 0.6, 0.2, -0.2, so the text stays for three frames, or 1.2 s. While held,
        // the loop still wakes each frame but subtracts nothing.
        for (double left = 1; left > 0;) {
            co_await vx::nextFrame();
            if (!countdownHeld) left -= world().time().unscaledDeltaTime();
        }
    }
    // Cleared ahead of offReady, so whatever that call runs already sees the countdown as
    // finished.
    countingDown = false;
    if (MusicManager* m = MusicManager::Instance(world())) m->playClipBG();
    if (SlowMotionScript* s = SlowMotionScript::Instance(world())) s->camstart = false;
    if (CountdownReadyEffect* c = countdownready.get()) {
        if (vx::Text* label = c->txtNumber.get()) label->gameObject().setActive(false);
        c->gameObject().setActive(false);
    }
    if (GUIManager* g = GUIManager::Instance(world())) g->offReady();
    show(btnPause, true);
}

void GUIScreenSpace::changeToLeft(bool state) {
    // Without a left layout nothing is switched, which keeps a scene that has only the right one
    // from losing its controls.
    if (!canvasJoyLeft) return;
    show(canvasJoyLeft, state);
    show(canvasJoyRight, !state);
}

void GUIScreenSpace::onCreate() {
    claimInstance(world(), this);
    countingDown = false;
    countdownHeld = false;
    timer = 0;
    show(GUIPlay, false);
    twoPlayer = static_cast<bool>(CanvasPlayerSecond);
    show(btnPause, false);
}

void GUIScreenSpace::onStart() {
    endLessMode = GUIManager::flags(world()).EndlessMode;
    // The endless mode's label is a count from the first frame on.
    if (endLessMode) setTextCount(0);
    // The sense is the reverse of changeToLeft: a stored 1 shows the right layout, while
    // changeToLeft(true) shows the left.
    const bool right = world().service<vx::PrefsService>().store().getInt("JOY_LEFT") == 1;
    show(canvasJoyLeft, !right);
    show(canvasJoyRight, right);
}

void GUIScreenSpace::onUpdate() {
    // Returning this early also keeps the timer from advancing in the endless mode.
    if (endLessMode) return;
    const BadLogic& logic = BadLogic::of(world());
    if (logic.win || logic.lose || logic.pause) return;
    timer += world().time().deltaTime();
    // The cast drops the fraction, so 59.9 still reads "0:59".
    setTextTime(static_cast<int>(timer));
}

void GUIScreenSpace::onDisable() { AdController::ShowInterstitial(world()); }

// Only scene references are registered; twoPlayer, endLessMode, the timer and the countdown flags
// are run-time state that the code sets itself.
VX_COMPONENT(GUIScreenSpace) {
    t.field("txtTime", &GUIScreenSpace::txtTime);
    t.field("countdownready", &GUIScreenSpace::countdownready);
    t.field("panelWin_Lose", &GUIScreenSpace::panelWin_Lose);
    t.field("GUIPlay", &GUIScreenSpace::GUIPlay);
    t.field("btnPause", &GUIScreenSpace::btnPause);
    t.field("CanvasPlayerSecond", &GUIScreenSpace::CanvasPlayerSecond);
    t.field("txtTitleTime", &GUIScreenSpace::txtTitleTime);
    t.field("canvasJoyLeft", &GUIScreenSpace::canvasJoyLeft);
    t.field("canvasJoyRight", &GUIScreenSpace::canvasJoyRight);
}
VX_UI_METHOD(GUIScreenSpace, clickPause);
