/*
 * Switches the end panel between its win and lose layouts, each of which sets both titles and the
 * next button, so nothing of an earlier result stays visible.
 */
#include "match/EndGameScript.h"

#include "match/GUIScreenSpace.h"
#include "platform/data/registry.h"
#include "state/CurrencyManager.h"

namespace {
void show(const vx::Ref<vx::GameObject>& ref, bool active) {
    if (vx::GameObject* o = ref.get()) o->setActive(active);
}

void hidePlayGroup(vx::World& world) {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world)) {
        show(hud->GUIPlay, false);
        show(hud->btnPause, false);
    }
}
}  // namespace

void EndGameScript::onStart() {
    // CoinsEarned reads this later, when its line is created, so rewards paid before then still
    // count: 100 here and 130 at the end show as +30.
    coinsAtStart = CurrencyManager::coins(world());
    gameObject().setActive(false);
}

void EndGameScript::onWin() {
    hidePlayGroup(world());
    show(titleWin, true);
    show(titleLose, false);
    show(btnNextLevel, true);
    show(endgameNormal, true);
}

void EndGameScript::_onLose(bool) {
    hidePlayGroup(world());
    show(endgameNormal, true);
    show(titleLose, true);
    show(titleWin, false);
    show(btnNextLevel, false);
}

VX_COMPONENT(EndGameScript) {
    t.field("titleLose", &EndGameScript::titleLose);
    t.field("titleWin", &EndGameScript::titleWin);
    t.field("btnNextLevel", &EndGameScript::btnNextLevel);
    t.field("endgameNormal", &EndGameScript::endgameNormal);
}
