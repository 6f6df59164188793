#include "fx/OldTVScript.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/render/alpha_tween.h"

void OldTVScript::onCreate() { listen(); }

void OldTVScript::listen() {
    vx::AlphaTween* tween = tweenAlpha.get();
    if (!tween || listening_) return;
    listening_ = true;
    vx::Ref<OldTVScript> self(this);
    tween->onFinished.push_back([self] {
        if (OldTVScript* s = self.get()) s->OffOldTV();
    });
}

void OldTVScript::PlayOldTV() {
    vx::AlphaTween* tween = tweenAlpha.get();
    if (!tween) return;
    ++plays_;
    // The script may sit on the overlay itself, which starts switched off.
    listen();
    // The overlay was switched off at the end of the previous flicker.
    if (!tween->gameObject().activeSelf()) tween->gameObject().setActive(true);
    tween->setEnabled(true);
    tween->resetToStart();
    tween->playForward();
}

void OldTVScript::OffOldTV() {
    if (vx::AlphaTween* tween = tweenAlpha.get()) tween->gameObject().setActive(false);
}

VX_COMPONENT(OldTVScript) { t.field("tweenAlpha", &OldTVScript::tweenAlpha); }
