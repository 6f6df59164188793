/*
 * Links a booster's stock to its button: setInfo passes a count on to the label, the button's
 * interactable flag and the icon's alpha, and a press goes back to the manager's ActiveBooster
 * with this button's index.
 */
#include "match/BoosterScript.h"

#include <string>

#include "match/BoosterManager.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

void BoosterScript::onCreate() {
    if (vx::Button* b = btn.get()) {
        vx::Ref<BoosterScript> self(this);
        b->onClick.addListener([self] {
            if (BoosterScript* s = self.get()) s->OnClickBtn();
        });
    }
}

void BoosterScript::setInfo(int value) {
    if (vx::Text* t = txtInfo.get()) t->text = std::to_string(value);
    Value = value;
    checkEnable();
}

void BoosterScript::checkEnable() {
    state = Value > 0;
    dim(state);
}

void BoosterScript::dim(bool usable) {
    if (vx::Button* b = btn.get()) b->interactable = usable;
    if (vx::Image* i = img.get()) i->color = vx::Color{1, 1, 1, usable ? kAlphaOn : kAlphaOff};
}

void BoosterScript::OnClickBtn() {
    if (BoosterManager* m = boosterMan.get()) m->ActiveBooster(index);
    // Comes last, so that a setInfo call made during ActiveBooster, which enables the button for a
    // stock above 0, cannot leave it enabled.
    dim(false);
}

VX_COMPONENT(BoosterScript) {
    t.field("boosterMan", &BoosterScript::boosterMan);
    t.field("btn", &BoosterScript::btn);
    t.field("txtInfo", &BoosterScript::txtInfo);
    t.field("index", &BoosterScript::index);
    t.field("img", &BoosterScript::img);
}
