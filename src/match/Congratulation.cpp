/*
 * Stands between the end panel's buttons and the GUI controller. Retry, Levels and Next go through
 * choose, which keeps their number in id and then either opens the screen and waits for Go, or
 * calls Go at once. The congratulation flag is true while the screen is open, and the controller's
 * back key reads it to call Go as well.
 */
#include "match/Congratulation.h"

#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {
// The value stored under "story-N" once its screen was shown.
constexpr int kShown = 5;
}  // namespace

void Congratulation::onStart() {
    setInstance(world(), this);
    GUIManager::congratulation(world()) = false;
    startTask(markLastLevel());
}

vx::Task Congratulation::markLastLevel() {
    co_await vx::waitSeconds(1);
    // GUIManager::onStart works out endMode itself, so this write waits until that is done.
    if (GUIManager* c = GUIManager::Instance(world())) c->endMode = true;
}

void Congratulation::Retry() { choose(0); }
void Congratulation::Levels() { choose(1); }
void Congratulation::Next() { choose(2); }

void Congratulation::choose(int button) {
    id = button;
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    const std::string key = keys::pref::story(story);
    vx::GameObject* gate = g.get();
    if (store.getInt(key, 0) != kShown && gate && gate->activeInHierarchy()) {
        // Stored as the screen opens, so a later press on the panel goes straight to Go.
        store.setInt(key, kShown);
        GUIManager::congratulation(world()) = true;
        if (auto* canvas = gameObject().getComponent<vx::Canvas>()) canvas->setEnabled(true);
        return;
    }
    Go();
}

void Congratulation::Go() {
    GUIManager::congratulation(world()) = false;
    GUIManager* c = gm.get();
    if (!c) return;
    switch (id) {
    case 0: c->click_Restart(); break;
    case 1: c->click_ToLevels(); break;
    case 2: c->click_NextLevel(); break;
    default: break;
    }
}

VX_COMPONENT(Congratulation) {
    t.field("gm", &Congratulation::gm);
    t.field("g", &Congratulation::g);
    t.field("story", &Congratulation::story);
}
VX_UI_METHOD(Congratulation, Retry);
VX_UI_METHOD(Congratulation, Levels);
VX_UI_METHOD(Congratulation, Next);
VX_UI_METHOD(Congratulation, Go);
