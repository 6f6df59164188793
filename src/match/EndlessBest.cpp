/*
 * Compares the endless spawner's count with the stored best each time the component is enabled,
 * then writes both to the label.
 */
#include "match/EndlessBest.h"

#include <string>

#include "match/EndlessModeManager.h"
#include "state/MatchConductor.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"

void EndlessBest::onCreate() { txt = gameObject().getComponent<vx::Text>(); }

void EndlessBest::onEnable() {
    vx::Text* label = txt.get();
    if (!MatchConductor::flags(world()).EndlessMode) {
        if (label) label->text.clear();
        return;
    }
    if (vx::GameObject* m = missions.get()) m->setActive(false);
    EndlessModeManager* spawner = EndlessModeManager::Instance(world());
    // Without a spawner the score is 0, which cannot beat the default best of 0, so nothing is
    // stored.
    const int score = spawner ? spawner->count : 0;
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    int best = store.getInt(kKey, 0);
    // A tie writes nothing: with 12 stored, 12 leaves the store alone and 13 replaces it, and the
    // label then shows 13 twice.
    if (score > best) {
        best = score;
        store.setInt(kKey, best);
        store.save();
    }
    if (label) label->text = "SCORE " + std::to_string(score) + "\nBEST " + std::to_string(best);
}

VX_COMPONENT(EndlessBest) { t.field("missions", &EndlessBest::missions); }
