/*
 * Shows and hides one label, with hasText_ telling the first activation whether a text came before
 * it.
 */
#include "match/CountdownReadyEffect.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"

void CountdownReadyEffect::setText(const std::string& text) {
    // Set even when there is no label, so onStart relies on the call having been made, not on what
    // is visible.
    hasText_ = true;
    vx::Text* label = txtNumber.get();
    if (label) {
        label->text = text;
        label->gameObject().setActive(true);
    }
    if (vx::Animator* a = anim.get()) a->restart();
}

void CountdownReadyEffect::clearText() {
    // An onStart that runs after this hides the label again.
    hasText_ = false;
    if (vx::Text* label = txtNumber.get()) label->gameObject().setActive(false);
}

void CountdownReadyEffect::onStart() {
    if (hasText_) return;
    if (vx::Text* label = txtNumber.get()) label->gameObject().setActive(false);
}

VX_COMPONENT(CountdownReadyEffect) {
    t.field("txtNumber", &CountdownReadyEffect::txtNumber);
    t.field("anim", &CountdownReadyEffect::anim);
}
