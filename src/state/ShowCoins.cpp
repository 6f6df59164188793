/*
 * Shows a timed pop-up from a single object that survives scene loads. SetTextCoin arms a
 * countdown, and onUpdate runs it down on a clock chosen afresh each frame, then hides the pop-up.
 */
#include "state/ShowCoins.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"

void ShowCoins::onCreate() {
    // An empty slot also leads to the else branch, where this object takes it.
    if (ShowCoins* current = me(world()); current && current != this) {
        world().destroy(&gameObject());
    } else {
        setInstance(world(), this);
        world().dontDestroyOnLoad(&gameObject());
    }
    if (vx::GameObject* o = anim.get()) a = o->getComponent<vx::Animator>();
}

void ShowCoins::SetTextCoin(const std::string& text, bool showCoin) {
    if (vx::GameObject* c = coin.get()) c->setActive(showCoin);
    if (vx::GameObject* o = anim.get()) o->setActive(true);
    if (vx::Text* t = txtTitle.get()) t->text = text;
    _timer = 1.0f;
}

void ShowCoins::onUpdate() {
    if (_timer <= 0) return;
    const vx::Time& time = world().time();
    vx::Animator* animator = a.get();
    // Testing every frame lets a pop-up begun in play finish after the game freezes: at scale 0,
    // deltaTime would never use up the remaining time.
    if (time.timeScale() != 1.0f) {
        if (animator) animator->updateMode = vx::Animator::UpdateMode::UnscaledTime;
        _timer -= time.unscaledDeltaTime();
    } else {
        if (animator) animator->updateMode = vx::Animator::UpdateMode::Normal;
        _timer -= time.deltaTime();
    }
    // This is reached once per showing, since later frames leave at the top.
    if (_timer <= 0)
        if (vx::GameObject* o = anim.get()) o->setActive(false);
}

VX_COMPONENT(ShowCoins) {
    t.field("txtTitle", &ShowCoins::txtTitle);
    t.field("anim", &ShowCoins::anim);
    t.field("coin", &ShowCoins::coin);
}
